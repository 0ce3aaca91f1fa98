#pragma once
// The project information of the document (title, author, company and a
// comment): the dialog "Project info" shows and edits the document's
// ProjectInfo; only OK changes it.

#include <QDialog>
#include <QString>

#include "model/layoutfile.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The comment may hold this many characters, a line break counting two.
constexpr int ProjectCommentMaxChars = 1900;
// The characters a comment counts (each line break as two).
int ProjectCommentChars(const QString& text);
// The comment cut to the limit.
QString LimitProjectComment(const QString& text);

// Dialog "Project info" (objectName "ProjektInfoDlg"): E_Titel, E_Autor,
// E_Firma in GroupBox1, Memo1 (comment), Label1..Label4, Button1 (OK,
// default), Button2 (Cancel), HelpBtn.
class TProjektInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TProjektInfoDlg(QWidget* parent = nullptr);
    void SetLanguageCaptions();
    // Fills the controls from the values.
    void Load(const TProjectInfo& info);
    // The values of the controls (comment lines joined by CR LF).
    TProjectInfo Values() const;

    QLineEdit* E_Titel = nullptr;
    QLineEdit* E_Autor = nullptr;
    QLineEdit* E_Firma = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    void Memo1Change();
    QString lastComment_;
};

// Shows the dialog modally over ProjectInfo; true (and ProjectInfo taken
// from the dialog) when it closes with OK.
bool EditProjectInfo(TProjektInfoDlg& dialog);
