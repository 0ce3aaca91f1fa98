#include "dialogs/update_dialog.h"

#include "model/common.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Turns the text LanguagePick chooses from UTF-8 into a QString.
QString pick(const char* de, const char* en, const char* fr)
{
    return QString::fromUtf8(LanguagePick(de, en, fr));
}

// A Windows colour value ($BBGGRR) as a Qt colour name.
QString ColorName(unsigned c)
{
    // Reverses the byte order: 0x8080FF has red FF, green 80 and blue 80, so it becomes "#ff8080".
    // Each part is padded to two hex digits.
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// Returns the same pointer, so a widget can be created, named and stored in one assignment.
template <typename W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Uses the system locale's short date format for both the program date and the update date.
QString ShortDate(const QDate& date) { return QLocale::system().toString(date, QLocale::ShortFormat); }

constexpr unsigned kLightRed = 0x8080FF;
constexpr unsigned kLightGreen = 0xB3FFB3;
// The byte count handed to FTP.Fetch along with the signature file.
constexpr std::int64_t kSignatureBytes = 64;

}  // namespace

// Missing keys give empty strings and PlainFTP false.
TFtpServer ReadUpdateServer(const IniFile& ini)
{
    TFtpServer s;
    s.Host = ini.ReadString("Update", "Server", "");
    s.User = ini.ReadString("Update", "User", "");
    s.Password = ini.ReadString("Update", "Password", "");
    s.AllowPlainFtp = ini.ReadBool("Update", "PlainFTP", false);
    return s;
}

// The default branch covers 3 and any other value.
QString UpdateStatusText(int state)
{
    switch (state) {
    case 0:
        return pick("Aktualisierung empfohlen!", "Update recommended!", "Mise à jour recommandé!");
    case 1:
        return pick("+++ aktuell +++", "+++ up-to-date +++", "+++ à jour +++");
    case 2:
        return pick("- kein Update verfügbar-", "- no update available -", "- no update available -");
    default:
        return pick("- kein Update-Server eingerichtet -", "- no update server configured -",
                    "- aucun serveur de mise à jour -");
    }
}

// Widgets are built first, because SetLanguageCaptions and the date label need them. The Close
// button goes through reject and so through done(). Without SettingsIni the server stays at its
// default value.
TIUpdater::TIUpdater(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IUpdater"));
    setWindowTitle(QStringLiteral("Internet update"));
    auto* layout = new QVBoxLayout(this);

    Panel1 = Named(new QFrame(this), "Panel1");
    Panel1->setAutoFillBackground(true);
    // A black panel whose labels are drawn in light grey (#c0c0c0).
    Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: black; } QLabel { color: %1; }")
                              .arg(ColorName(0xC0C0C0)));
    auto* grid = new QGridLayout(Panel1);
    Label2 = Named(new QLabel(QStringLiteral("Current version from:"), Panel1), "Label2");
    L_PrgDatum = Named(new QLabel(Panel1), "L_PrgDatum");
    Label3 = Named(new QLabel(QStringLiteral("Available update from:"), Panel1), "Label3");
    L_UpdateDatum = Named(new QLabel(QStringLiteral("???"), Panel1), "L_UpdateDatum");
    Label1 = Named(new QLabel(QStringLiteral("Filesize:"), Panel1), "Label1");
    L_UpdateSize = Named(new QLabel(QStringLiteral("???"), Panel1), "L_UpdateSize");
    L_Status = Named(new QLabel(Panel1), "L_Status");
    L_Status->setAlignment(Qt::AlignCenter);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(L_PrgDatum, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(L_UpdateDatum, 1, 1);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(L_UpdateSize, 2, 1);
    grid->addWidget(L_Status, 3, 0, 1, 2);
    layout->addWidget(Panel1);

    B_SucheUpdates = Named(new QPushButton(QStringLiteral("&Search for update..."), this), "B_SucheUpdates");
    layout->addWidget(B_SucheUpdates);
    auto* row = new QHBoxLayout;
    B_Download = Named(new QPushButton(QStringLiteral("Start &update..."), this), "B_Download");
    B_Download->setEnabled(false);
    ProgressBar = Named(new QProgressBar(this), "ProgressBar");
    // A placeholder range; B_DownloadClick sets the real one before each transfer.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    B_DownloadAbbruch = Named(new QPushButton(QStringLiteral("C&ancel"), this), "B_DownloadAbbruch");
    B_DownloadAbbruch->setEnabled(false);
    row->addWidget(B_Download);
    row->addWidget(ProgressBar, 1);
    row->addWidget(B_DownloadAbbruch);
    layout->addLayout(row);
    auto* bottom = new QHBoxLayout;
    cb_Auto = Named(new QCheckBox(QStringLiteral("Au&tomatic notification"), this), "cb_Auto");
    // The box is created and captioned but stays hidden.
    cb_Auto->hide();
    B_Beenden = Named(new QPushButton(QStringLiteral("&Close"), this), "B_Beenden");
    bottom->addWidget(cb_Auto);
    bottom->addStretch(1);
    bottom->addWidget(B_Beenden);
    layout->addLayout(bottom);

    connect(B_SucheUpdates, &QPushButton::clicked, this, &TIUpdater::B_SucheUpdatesClick);
    connect(B_Download, &QPushButton::clicked, this, &TIUpdater::B_DownloadClick);
    connect(B_DownloadAbbruch, &QPushButton::clicked, this, &TIUpdater::B_DownloadAbbruchClick);
    connect(B_Beenden, &QPushButton::clicked, this, &QDialog::reject);

    UpdateFileName = kUpdateFileName;
    TempFolder = QDir::tempPath().toStdString();
    SetLanguageCaptions();
    ProgramDate = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    L_PrgDatum->setText(ShortDate(ProgramDate.date()));
    if (SettingsIni)
        SetServer(ReadUpdateServer(*SettingsIni));

    // Default hooks. CloseProgram is left empty, so B_DownloadClick skips the close query unless
    // the owner sets it.
    OpenFolder = [](const std::string& folder) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
    };
    QuitProgram = [](int code) { QCoreApplication::exit(code); };
}

// Removes a download folder the dialog still owns. A handed-over folder was already cleared from
// folder_, so it survives.
TIUpdater::~TIUpdater() { DiscardDownload(); }

void TIUpdater::SetLanguageCaptions()
{
    // With LanguageState 0 the English captions from the constructor stay; 2 selects French, any
    // other value English.
    if (LanguageState == 0)
        return;
    const bool fr = LanguageState == 2;
    auto t = [fr](const char* en, const char* f) { return QString::fromUtf8(fr ? f : en); };
    setWindowTitle(t("Internet update", "Mise à jour Internet"));
    Label2->setText(t("Current version from:", "Version courante du:"));
    Label3->setText(t("Available update from:", "Version disponible:"));
    Label1->setText(t("Filesize:", "Taille du fichier:"));
    B_SucheUpdates->setText(t("&Search for update...", "&Recherche d´une mise à jour..."));
    B_Download->setText(t("Start &update...", "&Début de la mise à jour..."));
    B_DownloadAbbruch->setText(t("C&ancel", "&Annuler"));
    B_Beenden->setText(t("&Close", "&Fermer"));
    cb_Auto->setText(t("Au&tomatic notification", "&Information automatique"));
}

// The copy in server_ answers the Configured checks; FTP gets the same entry for its connection.
void TIUpdater::SetServer(const TFtpServer& server)
{
    server_ = server;
    FTP.SetServer(server, "UPDATE");
}

void TIUpdater::SetStatus(const QString& text, unsigned windowsColor)
{
    L_Status->setText(text);
    L_Status->setStyleSheet(QStringLiteral("color: %1;").arg(ColorName(windowsColor)));
}

// Shows no message when no server is configured; only a failed connection shows the error box.
bool TIUpdater::ConnectServer()
{
    if (!server_.Configured())
        return false;
    if (FTP.Connect())
        return true;
    ShowMessageBox(pick("Es kann keine Verbindung zum Server aufgebaut werden.", "Can´t connect to the server.",
                        "Can´t connect to the server.")
                       .toStdString(),
                   "Update", MsgIcon::Error, MsgButtons::Ok, 0, false, this);
    return false;
}

// Connects on first use. Today's year and month go to FindListingEntry together with the file
// name; without a matching entry, the stored date and size stay unchanged.
bool TIUpdater::FindUpdateFile()
{
    if (!FTP.Connected() && !ConnectServer())
        return false;
    std::vector<std::string> lines;
    FTP.List(lines);  // a listing that cannot be read finds nothing
    const QDate today = QDate::currentDate();
    const auto entry = FindListingEntry(lines, UpdateFileName, today.year(), today.month());
    if (!entry)
        return false;
    UpdateDate = QDate(entry->Year, entry->Month, entry->Day);
    UpdateSize = entry->Size;
    return true;
}

// False both when no file is found and when its date is not later than the program file's date.
bool TIUpdater::IsNewerUpdate()
{
    return FindUpdateFile() && UpdateDate > ProgramDate.date();
}

// Both buttons stay disabled during the lookup. B_Download is enabled only after a file was found.
void TIUpdater::B_SucheUpdatesClick()
{
    B_SucheUpdates->setEnabled(false);
    B_Download->setEnabled(false);
    if (!server_.Configured()) {
        L_UpdateDatum->setText(QStringLiteral("???"));
        L_UpdateSize->setText(QStringLiteral("???"));
        SetStatus(UpdateStatusText(3), kLightGreen);
        B_SucheUpdates->setEnabled(true);
        return;
    }
    const bool found = FindUpdateFile();
    if (found) {
        L_UpdateDatum->setText(ShortDate(UpdateDate));
        // 1,536,000 bytes / 1024 gives 1500, shown as "1500 kB"; llround rounds halves away from
        // zero.
        L_UpdateSize->setText(QString::number(std::llround(double(UpdateSize) / 1024.0)) + QStringLiteral(" kB"));
    } else {
        L_UpdateDatum->setText(QStringLiteral("???"));
        L_UpdateSize->setText(QStringLiteral("???"));
    }
    B_Download->setEnabled(found);
    B_SucheUpdates->setEnabled(true);
    // Only a newer update gets the light red status. "Up to date" and "none" are light green.
    if (!found)
        SetStatus(UpdateStatusText(2), kLightGreen);
    else if (UpdateDate > ProgramDate.date())
        SetStatus(UpdateStatusText(0), kLightRed);
    else
        SetStatus(UpdateStatusText(1), kLightGreen);
}

// Uses the same scale as B_DownloadClick: above INT_MAX bytes the bar counts in KiB, e.g.
// 3,000,000,000 bytes gives a maximum of 2,929,687. Bytes are clamped to UpdateSize. processEvents
// lets a Cancel click be handled, and the return value turns false once it was.
bool TIUpdater::FTPWork(std::int64_t bytes)
{
    const std::int64_t scale = UpdateSize > 0x7FFFFFFF ? 1024 : 1;
    ProgressBar->setValue(static_cast<int>(std::min<std::int64_t>(bytes, UpdateSize) / scale));
    QCoreApplication::processEvents();
    return !AbortRequested;
}

// Deletes the folder with everything in it and forgets it, so a second call does nothing.
void TIUpdater::DiscardDownload()
{
    if (!folder_.empty()) {
        QDir(QString::fromStdString(folder_)).removeRecursively();
        folder_.clear();
    }
}

// The Close button and the search are locked while downloading_ is set. Every exit path calls
// finish to undo this.
void TIUpdater::B_DownloadClick()
{
    AbortRequested = false;
    VerifiedFile.clear();
    B_SucheUpdates->setEnabled(false);
    B_Download->setEnabled(false);
    B_Beenden->setEnabled(false);
    B_DownloadAbbruch->setEnabled(true);
    downloading_ = true;

    // Re-enables B_Download even after a failure, so the same file can be tried again.
    auto finish = [this] {
        downloading_ = false;
        AbortRequested = false;
        B_SucheUpdates->setEnabled(true);
        B_Download->setEnabled(true);
        B_Beenden->setEnabled(true);
        B_DownloadAbbruch->setEnabled(false);
    };
    auto fail = [this](const QString& text) {
        ShowMessageBox(text.toStdString(), "Update", MsgIcon::Error, MsgButtons::Ok, 0, false, this);
    };

    if (!FTP.Connected() && !ConnectServer()) {
        finish();
        return;
    }
    // Any folder from an earlier attempt is removed before a new one is made.
    DiscardDownload();
    folder_ = MakePrivateFolder(TempFolder);
    if (folder_.empty()) {
        fail(pick("Der temporäre Ordner kann nicht angelegt werden.", "The temporary folder cannot be created.",
                  "Le dossier temporaire ne peut pas être créé."));
        finish();
        return;
    }
    const std::int64_t scale = UpdateSize > 0x7FFFFFFF ? 1024 : 1;
    // The maximum is at least 1, because a 0..0 range would turn QProgressBar into a busy
    // indicator.
    ProgressBar->setRange(0, static_cast<int>(std::max<std::int64_t>(UpdateSize / scale, 1)));
    ProgressBar->setValue(0);

    const std::string path = folder_ + "/" + UpdateFileName;
    const TFtpResult result =
        FTP.Download(UpdateFileName, path, [this](std::int64_t bytes) { return FTPWork(bytes); }, UpdateSize);
    // Cancel is checked before the error case, so a cancelled transfer shows no message.
    if (result == TFtpResult::Cancelled || AbortRequested) {
        DiscardDownload();
        ProgressBar->setValue(0);
        finish();
        return;
    }
    std::string signature;
    // The signature is fetched only after a successful download.
    const bool fetched = result == TFtpResult::Ok && FTP.Fetch(UpdateFileName + ".sig", signature, kSignatureBytes);
    if (result != TFtpResult::Ok) {
        DiscardDownload();
        fail(pick("Das Update konnte nicht geladen werden.", "The update could not be downloaded.",
                  "La mise à jour n'a pas pu être téléchargée."));
        finish();
        return;
    }
    // A missing or failing signature deletes the downloaded file along with its folder.
    if (!fetched || !VerifyFileSignature(path, signature, TrustedKey)) {
        DiscardDownload();
        fail(pick("Die geladene Datei trägt keine gültige Signatur und wurde gelöscht.",
                  "The downloaded file has no valid signature and was deleted.",
                  "Le fichier téléchargé n'a pas de signature valide et a été supprimé."));
        finish();
        return;
    }
    // VerifiedFile is set even if the user declines; the folder then stays owned and is removed by
    // the next download or by the destructor.
    VerifiedFile = path;
    const int answer = ShowMessageBox(
        pick("Programm beenden und den Ordner mit dem geprüften Update öffnen?",
             "Exit program and open the folder holding the verified update?",
             "Voulez-vous quitter le programme et ouvrir le dossier de la mise à jour vérifiée ?")
            .toStdString(),
        LanguageState == 2 ? "Mise à jour" : "Update", MsgIcon::Question, MsgButtons::OkCancel, 0, false, this);
    // Called before the close query, so that closing is not blocked by downloading_.
    finish();
    if (answer != IDOK)
        return;
    if (CloseProgram && !CloseProgram())
        return;  // the user stopped the close: nothing is opened
    const std::string folder = folder_;
    // Cleared before opening, so neither the destructor nor a later download deletes the
    // handed-over file.
    folder_.clear();  // the verified file stays for the user
    if (OpenFolder)
        OpenFolder(folder);
    if (QuitProgram)
        QuitProgram(18);
}

// Only sets the flag; the transfer stops at its next FTPWork callback.
void TIUpdater::B_DownloadAbbruchClick()
{
    ProgressBar->setValue(0);
    AbortRequested = true;
}

// The window's close button is ignored while a transfer runs.
void TIUpdater::closeEvent(QCloseEvent* event)
{
    if (downloading_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Also catches Escape and the Close button while downloading. Otherwise it disconnects before the
// dialog closes.
void TIUpdater::done(int result)
{
    if (downloading_)
        return;  // the transfer ends through its cancel button
    if (FTP.Connected())
        FTP.Disconnect();
    QDialog::done(result);
}
