// The update check against a tiny FTP server of the test on 127.0.0.1: the
// read-out and status lines, signed downloads, cancelling, and the check at
// start-up and from the Info menu.

#include "tests/support/qt_app.h"
#include "tests/support/tiny_ftp.h"
#include "tests/app/modal_answer.h"
#include "dialogs/update_dialog.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "model/closesave.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>

namespace {

// The listing line holds date, time, size and name. The search reads the date as 15 April 2013 and
// 204800 bytes as "200 kB". The name is lower case, yet the first search case still finds it.
constexpr const char* kListing = "04-15-13  10:30AM             204800 brenvale60(update).exe";

// Runs a local event loop for ms milliseconds, so timers and socket traffic are handled while the
// test waits.
void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Server entry with fixed test credentials; its last field is the value Preset stores as PlainFTP.
TFtpServer Local(const TinyFtpServer& server) { return TFtpServer{server.Host(), "tester", "QWERTZ12", true}; }

// Makes a detached libsodium signature of crypto_sign_BYTES bytes over content. The length
// out-pointer is null because that size is fixed.
std::string Sign(const std::string& content, const unsigned char* secret)
{
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(content.data()), content.size(), secret);
    return sig;
}

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ASSERT_GE(sodium_init(), 0);
        // Runs only after sodium_init succeeded. A new key pair per test: key_ is the trusted
        // public key given to each dialog, and secret_ signs what the server offers.
        crypto_sign_keypair(key_.data(), secret_);
    }

    // A dialog looking at the server, with the program file dated programDate.
    std::unique_ptr<TIUpdater> Dialog(TinyFtpServer& server, QDate programDate = QDate(2013, 4, 14))
    {
        // OpenFolder and QuitProgram only record into opened_ and quitCode_, so a hand-over is
        // observable without opening anything or ending the process. The default program date of
        // 14 April 2013 is one day before the listing date, so the offered file counts as newer.
        auto dlg = std::make_unique<TIUpdater>();
        dlg->SetServer(Local(server));
        dlg->ProgramDate = QDateTime(programDate, QTime(12, 0));
        dlg->TrustedKey = key_;
        dlg->TempFolder = temp_.path().toStdString();
        dlg->OpenFolder = [this](const std::string& folder) { opened_.push_back(folder); };
        dlg->QuitProgram = [this](int code) { quitCode_ = code; };
        return dlg;
    }
    void Offer(TinyFtpServer& server, const std::string& content, const std::string& signature)
    {
        // The listing line carries the real content size, so the size the search shows matches
        // what is downloaded.
        const std::string line = "04-15-13  10:30AM " + std::to_string(content.size()) + " Brenvale60(Update).exe";
        server.Add("Brenvale60(Update).exe", {content, line});
        server.Add("Brenvale60(Update).exe.sig", {signature, ""});
    }

    QTemporaryDir temp_;
    TSigningKey key_{};
    unsigned char secret_[crypto_sign_SECRETKEYBYTES]{};
    std::vector<std::string> opened_;
    // -1 means QuitProgram was never called.
    int quitCode_ = -1;
};

TEST_F(UpdaterTest, SearchShowsDateSizeAndStatus)
{
    struct Case {
        const char* Listing;
        QDate ProgramDate;
        const char* Status;
        bool Found;
    };
    const Case cases[] = {
        {kListing, QDate(2013, 4, 14), "Update recommended!", true},
        {kListing, QDate(2013, 4, 15), "+++ up-to-date +++", true},
        {kListing, QDate(2014, 1, 1), "+++ up-to-date +++", true},
        {"04-15-13  10:30AM  204800 other.exe", QDate(2013, 4, 14), "- no update available -", false},
        // the name without a readable date and size counts as absent
        {"xx-15-13  10:30AM  204800 Brenvale60(Update).exe", QDate(2013, 4, 14), "- no update available -", false},
    };
    // Language 1 makes the status lines compare against the English texts.
    LanguageState = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Listing);
        TinyFtpServer server;
        // The entry "x" only supplies the listing line; its content is empty.
        server.Add("x", {"", c.Listing});
        server.Start();
        auto dlg = Dialog(server, c.ProgramDate);
        dlg->B_SucheUpdatesClick();
        EXPECT_EQ(dlg->L_Status->text(), QString::fromUtf8(c.Status));
        EXPECT_EQ(dlg->B_Download->isEnabled(), c.Found);
        EXPECT_TRUE(dlg->B_SucheUpdates->isEnabled());
        if (c.Found) {
            // The expected date uses the system locale's short format, so the check holds under
            // any locale.
            EXPECT_EQ(dlg->L_UpdateDatum->text(), QLocale::system().toString(QDate(2013, 4, 15), QLocale::ShortFormat));
            // 204800 / 1024 = 200, shown as "200 kB".
            EXPECT_EQ(dlg->L_UpdateSize->text(), QStringLiteral("200 kB"));
        } else {
            EXPECT_EQ(dlg->L_UpdateDatum->text(), QStringLiteral("???"));
            EXPECT_EQ(dlg->L_UpdateSize->text(), QStringLiteral("???"));
        }
    }
}

TEST_F(UpdaterTest, WithoutServerOrConnectionNothingIsFound)
{
    LanguageState = 1;
    TIUpdater none;
    none.SetServer({});
    none.B_SucheUpdatesClick();
    // With no server set, the search reports that and Download stays disabled.
    EXPECT_EQ(none.L_Status->text(), QStringLiteral("- no update server configured -"));
    EXPECT_FALSE(none.B_Download->isEnabled());

    // a server that is not there: the error box, then not found
    int port = 0;
    { TinyFtpServer gone; port = gone.Port(); }
    ScopedMessageBoxHook boxes(IDOK);
    TIUpdater dlg;
    dlg.SetServer(TFtpServer{"127.0.0.1:" + std::to_string(port), "u", "p", true});
    dlg.B_SucheUpdatesClick();
    ASSERT_EQ(boxes.requests().size(), 1u);
    // The acute accent in "Can´t" must match exactly; an apostrophe would fail.
    EXPECT_EQ(boxes.requests()[0].text, "Can´t connect to the server.");
    EXPECT_EQ(dlg.L_Status->text(), QStringLiteral("- no update available -"));
}

TEST_F(UpdaterTest, DownloadHandsOverOnlyASignedFile)
{
    const std::string content(300000, 'i');
    struct Case {
        const char* What;
        std::string Signature;
        bool Verified;
    };
    // Only otherSecret is used, to make a signature that the trusted key must reject.
    unsigned char otherPublic[32], otherSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherPublic, otherSecret);
    // Only a signature from the trusted key over the exact content is accepted. Another key, one
    // extra byte of content, or a missing .sig file are all refused.
    const Case cases[] = {
        {"signed", Sign(content, secret_), true},
        {"signed by another key", Sign(content, otherSecret), false},
        {"signature of other content", Sign(content + "x", secret_), false},
        {"no signature", "", false},
    };
    LanguageState = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        opened_.clear();
        quitCode_ = -1;
        TinyFtpServer server;
        const std::string line = "04-15-13  10:30AM " + std::to_string(content.size()) + " Brenvale60(Update).exe";
        server.Add("Brenvale60(Update).exe", {content, line});
        // The unsigned case adds no .sig file at all, not an empty one.
        if (!c.Signature.empty())
            server.Add("Brenvale60(Update).exe.sig", {c.Signature, ""});
        server.Start();
        auto dlg = Dialog(server);
        bool closeAsked = false;
        // The lambda returns the assigned true, so the hand-over goes on past the close question;
        // closeAsked records that it was reached.
        dlg->CloseProgram = [&] { return closeAsked = true; };
        ScopedMessageBoxHook boxes(IDOK);
        dlg->B_SucheUpdatesClick();
        ASSERT_TRUE(dlg->B_Download->isEnabled());
        dlg->B_DownloadClick();
        ASSERT_EQ(boxes.requests().size(), 1u);
        // Each download shows exactly one box: OkCancel when the file verified, a plain Ok when it
        // was refused.
        EXPECT_EQ(boxes.requests()[0].buttons, c.Verified ? MsgButtons::OkCancel : MsgButtons::Ok);
        EXPECT_EQ(closeAsked, c.Verified);
        if (c.Verified) {
            ASSERT_EQ(opened_.size(), 1u);
            // The handed-over folder holds the file under its server name at full size. The
            // folder's permission bits are exactly owner_all (0700). QuitProgram gets 18.
            const std::string file = opened_[0] + "/Brenvale60(Update).exe";
            EXPECT_EQ(std::filesystem::file_size(file), content.size());
            EXPECT_EQ(std::filesystem::status(opened_[0]).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_all);
            EXPECT_EQ(quitCode_, 18);
            // The test removes the folder itself so the cases share no files.
            std::filesystem::remove_all(opened_[0]);
        } else {
            EXPECT_TRUE(opened_.empty());
            EXPECT_EQ(quitCode_, -1);
            // After a refusal there is no open, no quit and no VerifiedFile.
            EXPECT_TRUE(dlg->VerifiedFile.empty());
        }
        // idle again
        EXPECT_TRUE(dlg->B_SucheUpdates->isEnabled());
        EXPECT_TRUE(dlg->B_Beenden->isEnabled());
        EXPECT_FALSE(dlg->B_DownloadAbbruch->isEnabled());
    }
}

TEST_F(UpdaterTest, RefusedFileIsDeleted)
{
    const std::string content(1000, 'i');
    TinyFtpServer server;
    Offer(server, content, std::string(crypto_sign_BYTES, '\0'));
    server.Start();
    auto dlg = Dialog(server);
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    dlg->TempFolder = temp.path().toStdString();
    int filesWhenReported = -1;
    // look into the temporary folder at the moment the refusal is reported
    ScopedMessageBoxHook boxes([&](const MessageBoxRequest&) {
        filesWhenReported = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dlg->TempFolder))
            filesWhenReported += entry.is_regular_file() ? 1 : 0;
        return IDOK;
    });
    dlg->B_SucheUpdatesClick();
    dlg->B_DownloadClick();
    EXPECT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(filesWhenReported, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dlg->TempFolder));
}

// 4 << 20 is 4194304 bytes. The throttle keeps the transfer running long enough for the click at
// 100 ms to land mid-download.
TEST_F(UpdaterTest, CancelDuringDownloadReturnsToIdle)
{
    const std::string content(4 << 20, 'i');
    TinyFtpServer server;
    Offer(server, content, Sign(content, secret_));
    server.Throttle(4096, std::chrono::milliseconds(2));
    server.Start();
    auto dlg = Dialog(server);
    ScopedMessageBoxHook boxes(IDOK);
    dlg->B_SucheUpdatesClick();
    bool cancelWasEnabled = false;
    // The timer must fire while B_DownloadClick is still running, because the download runs inside
    // that call. At that point only Cancel is enabled and Beenden is not.
    QTimer::singleShot(100, [&] {
        cancelWasEnabled = dlg->B_DownloadAbbruch->isEnabled() && !dlg->B_Beenden->isEnabled();
        dlg->B_DownloadAbbruch->click();
    });
    dlg->B_DownloadClick();
    EXPECT_TRUE(cancelWasEnabled);
    // A cancel shows no box and hands nothing over. It zeroes the progress bar, clears
    // AbortRequested and leaves Download enabled for a retry.
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(dlg->ProgressBar->value(), 0);
    EXPECT_FALSE(dlg->AbortRequested);
    EXPECT_TRUE(dlg->B_SucheUpdates->isEnabled());
    EXPECT_TRUE(dlg->B_Download->isEnabled());
    EXPECT_TRUE(dlg->B_Beenden->isEnabled());
    EXPECT_FALSE(dlg->B_DownloadAbbruch->isEnabled());
}

TEST_F(UpdaterTest, FrenchCaptions)
{
    LanguageState = 2;
    TIUpdater dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Mise à jour Internet"));
    EXPECT_EQ(dlg.B_SucheUpdates->text(), QStringLiteral("&Recherche d´une mise à jour..."));
    EXPECT_EQ(dlg.cb_Auto->text(), QStringLiteral("&Information automatique"));
    // UpdateStatusText(1) is the up-to-date line and 0 the recommendation, matching the English
    // statuses above.
    EXPECT_EQ(UpdateStatusText(1), QStringLiteral("+++ à jour +++"));
    LanguageState = 0;
    EXPECT_EQ(UpdateStatusText(0), QStringLiteral("Aktualisierung empfohlen!"));
    // Restores the language the other tests in this fixture use.
    LanguageState = 1;
}

// The main window with a settings file naming the local server.
class UpdaterWindowTest : public ::testing::Test {
protected:
    // Settings globals, close-saves and the document name are reset, so each window starts with no
    // document and no settings left by earlier tests.
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetSettingsGlobals();
        ResetCloseSaves();
        DocumentFileName.clear();
    }
    void TearDown() override
    {
        // The window is destroyed before ResetCloseSaves, so whatever it saves on closing is
        // cleared afterwards.
        form_.reset();
        ResetCloseSaves();
    }
    // The settings file under dir_: Preset writes it before Start, and a test reads it back after
    // the window closes.
    std::string settingsPath() const { return dir_.path().toStdString() + "/Brenvale60/BRENVALE60.INI"; }
    void Preset(const TinyFtpServer& server, bool autoUpdate)
    {
        IniFile ini(settingsPath());
        ini.WriteString("Update", "Server", server.Host());
        ini.WriteString("Update", "User", "tester");
        ini.WriteString("Update", "Password", "QWERTZ12");
        ini.WriteBool("Update", "PlainFTP", true);
        ini.WriteBool("Optionen", "AutoUpdate", autoUpdate);
        // The file must be written before Start, because the window reads it while starting.
        ASSERT_TRUE(ini.UpdateFile());
    }
    void Start()
    {
        ResetCommonState();
        form_ = std::make_unique<TForm1>();
        form_->show();
        // The 150 ms of events let the shown window finish its start-up work, including any
        // automatic check.
        runEvents(150);
    }

    ScopedConfigHome dir_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(UpdaterWindowTest, StartUpCheckFollowsAutoUpdate)
{
    // AutoUpdate only decides whether the server is contacted at start-up, giving 1 or 0
    // connections. Because the listing is not newer, no updater dialog opens either way.
    for (bool autoUpdate : {false, true}) {
        SCOPED_TRACE(autoUpdate);
        TinyFtpServer server;
        server.Add("x", {"", kListing});  // dated before this program
        server.Start();
        Preset(server, autoUpdate);
        bool shown = false;
        // The timer fires during Start's event run and rejects any modal updater, so a wrongly
        // opened dialog is recorded instead of blocking the test.
        QTimer::singleShot(100, [&] {
            if (auto* dlg = qobject_cast<TIUpdater*>(QApplication::activeModalWidget())) {
                shown = true;
                dlg->reject();
            }
        });
        Start();
        runEvents(200);
        EXPECT_EQ(server.Connections(), autoUpdate ? 1 : 0);
        EXPECT_FALSE(shown);
        // The window is destroyed in each pass, so the next pass starts from its own settings
        // file.
        form_.reset();
    }
}

TEST_F(UpdaterWindowTest, MenuCommandKeepsTheAutomaticCheckBox)
{
    TinyFtpServer server;
    server.Start();
    Preset(server, true);
    Start();
    ASSERT_TRUE(form_->AutoUpdate);
    // before already includes the start-up check's connection.
    const int before = server.Connections();
    EXPECT_TRUE(RunMenuAndAnswer<TIUpdater>(form_.get(), "InternetUpdate1", [](TIUpdater& dlg) {
        // The menu dialog shows cb_Auto checked as set by AutoUpdate. Unchecking it and leaving
        // with B_Beenden turns the window's AutoUpdate off.
        EXPECT_TRUE(dlg.cb_Auto->isVisible());
        EXPECT_TRUE(dlg.cb_Auto->isChecked());
        dlg.cb_Auto->setChecked(false);
        dlg.B_Beenden->click();
    }));
    EXPECT_FALSE(form_->AutoUpdate);
    EXPECT_EQ(server.Connections(), before);  // the search waits for its button
    form_->close();
    form_.reset();
    IniFile ini(settingsPath());
    // The default true means a missing key would also fail, so false must really have been written
    // on close.
    EXPECT_FALSE(ini.ReadBool("Optionen", "AutoUpdate", true));
}

TEST_F(UpdaterWindowTest, CancelAtTheClosePromptStartsNothing)
{
    TinyFtpServer server;
    server.Start();
    Preset(server, false);
    Start();
    // One pad and the modified flag make the hand-over's close step ask about saving.
    ObjectList->Add()->InitPad(FloatPoint(50000, -50000), LayerC1, 15000, 5000, FormRound);
    DocumentModified = 1;
    std::vector<MsgButtons> asked;
    // OK goes to the hand-over question and Cancel to any other box, here the save prompt.
    ScopedMessageBoxHook boxes([&](const MessageBoxRequest& r) {
        asked.push_back(r.buttons);
        return r.buttons == MsgButtons::OkCancel ? IDOK : IDCANCEL;
    });
    const std::string content = "installer";
    unsigned char pk[32], sk[crypto_sign_SECRETKEYBYTES];
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk, sk);
    // The listed size 9 is the length of "installer".
    server.Add("Brenvale60(Update).exe", {content, "04-15-13  10:30AM 9 Brenvale60(Update).exe"});
    server.Add("Brenvale60(Update).exe.sig", {Sign(content, sk), ""});
    std::vector<std::string> opened;
    int quit = -1;
    EXPECT_TRUE(RunMenuAndAnswer<TIUpdater>(form_.get(), "InternetUpdate1", [&](TIUpdater& dlg) {
        // The menu dialog does not know this test's key, so TrustedKey and both recording hooks
        // are set inside the answer before searching.
        std::copy(pk, pk + 32, dlg.TrustedKey.begin());
        dlg.OpenFolder = [&](const std::string& f) { opened.push_back(f); };
        dlg.QuitProgram = [&](int code) { quit = code; };
        dlg.B_SucheUpdatesClick();
        dlg.B_DownloadClick();
    }));
    ASSERT_EQ(asked.size(), 2u);  // the hand-over question, then the save prompt
    EXPECT_EQ(asked[0], MsgButtons::OkCancel);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(quit, -1);
    EXPECT_TRUE(form_->isVisible());
    // Cancelling the save prompt stops everything: nothing is opened, no quit, the window stays
    // and the document is still modified.
    EXPECT_EQ(DocumentModified, 1);
}

}  // namespace
