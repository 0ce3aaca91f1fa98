#pragma once
// The update check: looks for a newer release on the update server named in
// the settings ([Update] "Server", "User", "Password", "PlainFTP"), shows its
// date and size, downloads it on request into a private folder and hands it
// over only when its signature ("<file>.sig" next to it on the server)
// verifies against the key built into the program. Nothing downloaded is
// run: after the normal close query the folder holding the file is opened.

#include <QDateTime>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ftpclient.h"
#include "platform/updatecheck.h"

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class IniFile;

// The file the check looks for.
inline constexpr const char* kUpdateFileName = "Brenvale60(Update).exe";

// The server entry of the settings; empty Host when none is set.
TFtpServer ReadUpdateServer(const IniFile& ini);

class TIUpdater : public QDialog {
    Q_OBJECT
public:
    explicit TIUpdater(QWidget* parent = nullptr);
    ~TIUpdater() override;

    void SetLanguageCaptions();
    void SetServer(const TFtpServer& server);

    bool FindUpdateFile();
    bool IsNewerUpdate();
    bool ConnectServer();

    void B_SucheUpdatesClick();
    void B_DownloadClick();
    void B_DownloadAbbruchClick();

    std::string UpdateFileName;
    QDateTime ProgramDate;
    QDate UpdateDate;
    std::int64_t UpdateSize = 0;
    bool AbortRequested = false;
    // Where the last verified file lies (empty when none).
    std::string VerifiedFile;
    // Where the private download folders are made (the system's temporary
    // folder).
    std::string TempFolder;

    TSigningKey TrustedKey = BuiltInUpdateKey();
    // Closing the program through its close query (false when the user
    // stopped it), opening a folder for the user, and ending the program.
    std::function<bool()> CloseProgram;
    std::function<void(const std::string&)> OpenFolder;
    std::function<void(int)> QuitProgram;

    TFtpClient FTP;

    QFrame* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* L_PrgDatum = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* L_UpdateDatum = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* L_UpdateSize = nullptr;
    QLabel* L_Status = nullptr;
    QPushButton* B_SucheUpdates = nullptr;
    QPushButton* B_Download = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* B_DownloadAbbruch = nullptr;
    QPushButton* B_Beenden = nullptr;
    QCheckBox* cb_Auto = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void SetStatus(const QString& text, unsigned windowsColor);
    void DiscardDownload();
    bool FTPWork(std::int64_t bytes);

    TFtpServer server_;
    std::string folder_;
    bool downloading_ = false;
};

// The status line texts, for LanguageState.
QString UpdateStatusText(int state);  // 0 newer, 1 up to date, 2 none, 3 no server
