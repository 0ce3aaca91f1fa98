#pragma once
// The help of the program: short HTML pages built into the program, one per
// dialog and a contents page, shown in a help window of its own.

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

// Every topic number that has a page of its own.
const std::vector<int>& HelpTopics();
// The contents page, and the page of a topic (the contents page for a topic
// without a page).
QUrl HelpContentsPage();
QUrl HelpPageForTopic(int topic);

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);
    // Shows the page, raises the window.
    void ShowPage(const QUrl& page);

    QTextBrowser* Browser = nullptr;
    QToolButton* SB_Back = nullptr;
    QToolButton* SB_Forward = nullptr;
    QToolButton* SB_Contents = nullptr;
};
