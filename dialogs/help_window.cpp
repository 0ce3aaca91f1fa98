/*
 * Serves the built-in HTML help pages from Qt resources and shows them in a separate top-level
 * window with back, forward and contents buttons. The free functions turn a topic number into a
 * resource URL and fall back to the contents page when that topic has no page. In THelpWindow the
 * browser follows links between pages, and its history decides whether the navigation buttons are
 * enabled.
 */
#include "dialogs/help_window.h"

#include "model/common.h"

#include <QFile>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

// The pages are resources of this library, which a static library has to
// register itself.
static void registerHelpResources()
{
    // A function-local static runs its initializer once, so Q_INIT_RESOURCE executes on the first
    // call only; every entry point calls this before it touches a resource path.
    static const bool done = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    (void)done;
}

const std::vector<int>& HelpTopics()
{
    // Built once and returned by reference, so every caller shares the same list.
    static const std::vector<int> topics = {6,  7,  8,  17, 18, 25, 29, 32, 33, 40, 41,
                                            42, 43, 45, 46, 47, 51, 54, 56, 61, 65, 66};
    return topics;
}

QUrl HelpContentsPage()
{
    registerHelpResources();
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}

QUrl HelpPageForTopic(int topic)
{
    registerHelpResources();
    // The number is padded to two digits: topic 6 gives "/help/topic06.html" and topic 40 gives
    // "/help/topic40.html". The ':' prefix below checks that same path among the resources.
    const QString name = QStringLiteral("/help/topic%1.html").arg(topic, 2, 10, QLatin1Char('0'));
    if (!QFile::exists(QLatin1Char(':') + name))
        return HelpContentsPage();
    return QUrl(QStringLiteral("qrc:") + name);
}

namespace {

QString pick(const char* de, const char* en, const char* fr)
{
    return QString::fromUtf8(LanguagePick(de, en, fr));
}

QToolButton* button(QWidget* parent, QLayout* layout, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

}  // namespace

// Qt::Window keeps this a top-level window of its own even when it has a parent.
THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    registerHelpResources();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(pick("Brenvale \xE2\x80\x93 Hilfe", "Brenvale \xE2\x80\x93 Help", "Brenvale \xE2\x80\x93 Aide"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    column->addLayout(bar);
    SB_Back = button(this, bar, "SB_Back", pick("\xE2\x97\x80 Zur\xC3\xBC" "ck", "\xE2\x97\x80 Back", "\xE2\x97\x80 Retour"));
    SB_Forward = button(this, bar, "SB_Forward", pick("Vor \xE2\x96\xB6", "Forward \xE2\x96\xB6", "Suivant \xE2\x96\xB6"));
    SB_Contents = button(this, bar, "SB_Contents", pick("Inhalt", "Contents", "Sommaire"));
    bar->addStretch(1);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(false);
    column->addWidget(Browser, 1);
    // Both buttons start disabled; the browser's backwardAvailable and forwardAvailable signals
    // enable them once it has history.
    SB_Back->setEnabled(false);
    SB_Forward->setEnabled(false);
    connect(SB_Back, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(SB_Forward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(SB_Contents, &QToolButton::clicked, this, [this] { Browser->setSource(HelpContentsPage()); });
    connect(Browser, &QTextBrowser::backwardAvailable, SB_Back, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, SB_Forward, &QToolButton::setEnabled);
    // After each page change the title follows the page's HTML title, or only the program name
    // when the page has none.
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Brenvale") : QString::fromUtf8("Brenvale \xE2\x80\x93 ") + title);
    });
    resize(640, 520);
}

void THelpWindow::ShowPage(const QUrl& page)
{
    Browser->setSource(page);
    show();
    raise();
    activateWindow();
}
