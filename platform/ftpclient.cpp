/*
 * Wraps one libcurl easy handle for FTP. SetServer and SetTimeouts only store settings. Each of
 * Connect, Fetch and Download first runs Prepare, which resets the options these requests change,
 * then adds its own. Reusing the same handle lets libcurl keep the logged-in connection, and
 * Disconnect replaces the handle to drop it. Received bytes flow through Write into a TSink, which
 * holds either a string or an open file; Download also reports progress through Progress into a
 * TProgress.
 */
#include "platform/ftpclient.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

CURL* Handle(void* p) { return static_cast<CURL*>(p); }

// curl_global_init must run once before any handle is made, so a once_flag guards it.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// When Max is above 0 it caps the bytes accepted; Received counts every byte offered, including
// refused ones.
struct TSink {
    std::string* Text = nullptr;
    std::FILE* File = nullptr;
    std::int64_t Max = 0;
    std::int64_t Received = 0;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<TSink*>(user);
    const std::size_t n = size * count;
    sink->Received += static_cast<std::int64_t>(n);
    // Returning fewer bytes than offered makes libcurl abort with a write error, which is how a
    // file over Max fails.
    if (sink->Max > 0 && sink->Received > sink->Max)
        return 0;
    if (sink->Text) {
        sink->Text->append(data, n);
        return n;
    }
    return std::fwrite(data, 1, n, sink->File);
}

struct TProgress {
    const std::function<bool(std::int64_t)>* Report = nullptr;
    bool Cancelled = false;
};

// A nonzero return aborts the transfer, and Cancelled lets Download tell a user's cancel from
// other failures. An empty std::function means carry on.
int Progress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* p = static_cast<TProgress*>(user);
    if (p->Report && *p->Report && !(*p->Report)(static_cast<std::int64_t>(now))) {
        p->Cancelled = true;
        return 1;
    }
    return 0;
}

std::string Escaped(CURL* curl, const std::string& s)
{
    // Percent-encodes the name for the URL; a null result gives "".
    char* e = curl_easy_escape(curl, s.c_str(), static_cast<int>(s.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

}  // namespace

TFtpClient::TFtpClient()
{
    GlobalInit();
    curl_ = curl_easy_init();
}

TFtpClient::~TFtpClient()
{
    if (curl_)
        curl_easy_cleanup(Handle(curl_));
}

void TFtpClient::SetServer(const TFtpServer& server, const std::string& folder)
{
    // Dropping the connection first keeps a new server from reusing the old login.
    Disconnect();
    server_ = server;
    folder_ = folder;
}

void TFtpClient::SetTimeouts(int connectMs, int readMs)
{
    connectMs_ = connectMs;
    readMs_ = readMs;
}

std::string TFtpClient::FolderUrl() const
{
    std::string url = "ftp://" + server_.Host + "/";
    if (!folder_.empty())
        url += Escaped(Handle(curl_), folder_) + "/";
    return url;
}

void TFtpClient::Prepare(const std::string& url)
{
    CURL* c = Handle(curl_);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, server_.User.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server_.Password.c_str());
    // CURLUSESSL_ALL fails when the server will not do TLS; CURLUSESSL_TRY falls back to plain
    // FTP.
    curl_easy_setopt(c, CURLOPT_USE_SSL, server_.AllowPlainFtp ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);  // passive only
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs_));
    // libcurl takes seconds here, so milliseconds are rounded up: 10000 gives 10 and 1500 gives 2.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((readMs_ + 999) / 1000));
    // A transfer that moves less than one byte a second for the read time
    // is given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long((readMs_ + 999) / 1000));
    // These undo what Connect, Fetch and Download set, since options persist on the handle between
    // transfers.
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(0));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
}

bool TFtpClient::Connect()
{
    if (!curl_ || !server_.Configured())
        return false;
    Prepare(FolderUrl());
    // NOBODY makes perform log in and change folder without transferring any data.
    curl_easy_setopt(Handle(curl_), CURLOPT_NOBODY, 1L);
    connected_ = curl_easy_perform(Handle(curl_)) == CURLE_OK;
    return connected_;
}

void TFtpClient::Disconnect()
{
    if (curl_) {
        // A fresh handle drops the kept connection.
        curl_easy_cleanup(Handle(curl_));
        curl_ = curl_easy_init();
    }
    connected_ = false;
}

bool TFtpClient::List(std::vector<std::string>& lines)
{
    lines.clear();
    std::string text;
    // An empty name gives a URL ending in '/', which libcurl answers with the folder listing. The
    // listing is capped at 4 MiB (4 << 20).
    if (!Fetch({}, text, 4 << 20))
        return false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Lines may end in CRLF; the CR is dropped and empty lines are skipped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool TFtpClient::Fetch(const std::string& name, std::string& content, std::int64_t maxBytes)
{
    content.clear();
    if (!curl_ || !server_.Configured())
        return false;
    Prepare(FolderUrl() + (name.empty() ? std::string() : Escaped(Handle(curl_), name)));
    TSink sink;
    sink.Text = &content;
    sink.Max = maxBytes;
    curl_easy_setopt(Handle(curl_), CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(Handle(curl_), CURLOPT_WRITEDATA, &sink);
    const bool ok = curl_easy_perform(Handle(curl_)) == CURLE_OK;
    // A successful fetch proves the connection works, so it also marks the client connected; a
    // failure leaves the flag as it was.
    connected_ = connected_ || ok;
    return ok;
}

TFtpResult TFtpClient::Download(const std::string& name, const std::string& localPath,
                                const std::function<bool(std::int64_t)>& progress, std::int64_t maxBytes)
{
    if (!curl_ || !server_.Configured() || name.empty())
        return TFtpResult::Failed;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(localPath.c_str(), "wb"), &std::fclose);
    if (!file)
        return TFtpResult::Failed;
    CURL* c = Handle(curl_);
    Prepare(FolderUrl() + Escaped(c, name));
    TSink sink;
    sink.File = file.get();
    sink.Max = maxBytes;
    TProgress report;
    report.Report = &progress;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &report);
    const CURLcode code = curl_easy_perform(c);
    // release hands the FILE to fclose here so the unique_ptr does not close it again. A failed
    // close, where buffered data was not written, counts as a failure.
    const bool closed = std::fclose(file.release()) == 0;
    // Cancel is checked before the curl code, which is an abort error in that case.
    if (report.Cancelled)
        return TFtpResult::Cancelled;
    if (code != CURLE_OK || !closed)
        return TFtpResult::Failed;
    connected_ = true;
    return TFtpResult::Ok;
}
