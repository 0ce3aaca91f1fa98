#pragma once
// A small FTP client over libcurl for the update check: it logs in to one
// server, changes to one folder, lists it and downloads files from it. The
// connection, once made, is kept for the next requests until Disconnect.
//
// TLS is required (explicit FTPS with certificate checks) unless the server
// entry allows plain FTP. Passive mode only. Nothing is logged: the password
// never leaves this class except towards the server.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TFtpServer {
    std::string Host;  // "name" or "name:port"
    std::string User;
    std::string Password;
    bool AllowPlainFtp = false;

    bool Configured() const { return !Host.empty(); }
};

enum class TFtpResult { Ok, Failed, Cancelled };

class TFtpClient {
public:
    TFtpClient();
    ~TFtpClient();
    TFtpClient(const TFtpClient&) = delete;
    TFtpClient& operator=(const TFtpClient&) = delete;

    void SetServer(const TFtpServer& server, const std::string& folder);
    // Time-outs of making the connection and of a transfer that stalls.
    void SetTimeouts(int connectMs, int readMs);

    // Logs in and changes to the folder.
    bool Connect();
    bool Connected() const { return connected_; }
    void Disconnect();

    // The detailed listing of the folder, one line each.
    bool List(std::vector<std::string>& lines);

    // Downloads a file of the folder to localPath, overwriting it. progress
    // gets the bytes received so far and returns false to cancel. A file
    // larger than maxBytes (when positive) is cut off and fails.
    TFtpResult Download(const std::string& name, const std::string& localPath,
                        const std::function<bool(std::int64_t)>& progress, std::int64_t maxBytes = 0);
    // Downloads a small file into memory.
    bool Fetch(const std::string& name, std::string& content, std::int64_t maxBytes);

private:
    void Prepare(const std::string& url);
    std::string FolderUrl() const;

    void* curl_ = nullptr;
    TFtpServer server_;
    std::string folder_;
    int connectMs_ = 15000;
    int readMs_ = 10000;
    bool connected_ = false;
};
