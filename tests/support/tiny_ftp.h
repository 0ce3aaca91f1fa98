/*
 * Serves FTP control sessions one at a time, from a thread that Start launches. The constructor
 * binds the listening socket and learns its port, and the time limit counts from construction. Add
 * and Throttle belong before Start, because the server thread reads files_, chunk_ and pause_
 * without the lock. Run accepts a connection and hands it to Session, which records each command
 * line under mutex_ and answers it. LIST and RETR send their bytes over a data socket that an
 * earlier EPSV or PASV opened.
 */
#pragma once
// A tiny FTP server for tests: one listening socket on 127.0.0.1, passive
// data connections, one folder "UPDATE" with files held in memory. It
// serves from its own thread and stops when destroyed or after a time
// limit, whichever comes first.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TinyFtpServer {
public:
    struct File {
        std::string Content;
        std::string ListingLine;  // empty: not listed
    };

    explicit TinyFtpServer(std::chrono::seconds limit = std::chrono::seconds(30))
        : deadline_(std::chrono::steady_clock::now() + limit)
    {
        listen_ = Listen(port_);
    }
    // Setting stop_ makes Alive false, so every polling loop of the thread ends within one 50 ms
    // poll. A pause that has already begun in SendData still runs to its end before join returns.
    ~TinyFtpServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listen_ >= 0)
            ::close(listen_);
    }

    void Add(const std::string& name, File file) { files_[name] = std::move(file); }
    // Bytes per data chunk and the pause after each (a slow transfer).
    void Throttle(std::size_t chunk, std::chrono::milliseconds pause)
    {
        chunk_ = chunk;
        pause_ = pause;
    }
    void Start()
    {
        thread_ = std::thread([this] { Run(); });
    }
    int Port() const { return port_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    int Connections() const { return connections_; }
    std::vector<std::string> Commands()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }

private:
    // Port 0 lets the kernel choose a free loopback port, which getsockname reads back. On failure
    // the result is -1 and port keeps its old value, so Port() then reads 0.
    static int Listen(int& port)
    {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 4) != 0) {
            ::close(s);
            return -1;
        }
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        return s;
    }

    bool Alive() const { return !stop_ && std::chrono::steady_clock::now() < deadline_; }

    // Waits for a connection on s; -1 when the server stops first.
    int Accept(int s)
    {
        while (Alive()) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                return ::accept(s, nullptr, nullptr);
        }
        return -1;
    }

    // Reads one byte per recv, so nothing past the newline is consumed. Returns false when the
    // peer closes, recv fails or the server stops, and any partial line is then dropped.
    bool ReadLine(int s, std::string& line)
    {
        line.clear();
        while (Alive()) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char c = 0;
            if (::recv(s, &c, 1, 0) != 1)
                return false;
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return true;
            }
            line += c;
        }
        return false;
    }

    static void Send(int s, const std::string& text) { ::send(s, text.data(), text.size(), MSG_NOSIGNAL); }

    // A pause follows every chunk, the last one too: chunk 1000 on 2500 bytes sends 1000, 1000 and
    // 500 with three pauses. Returns true only if every byte went out before the server stopped.
    bool SendData(int s, const std::string& data)
    {
        std::size_t at = 0;
        while (at < data.size() && Alive()) {
            const std::size_t n = std::min(chunk_, data.size() - at);
            if (::send(s, data.data() + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n))
                return false;
            at += n;
            if (pause_.count() > 0)
                std::this_thread::sleep_for(pause_);
        }
        return at == data.size();
    }

    // Only one client is served at a time; a second connection waits in the backlog until the
    // current session ends.
    void Run()
    {
        while (Alive()) {
            int c = Accept(listen_);
            if (c < 0)
                return;
            ++connections_;
            Session(c);
            ::close(c);
        }
    }

    void Session(int c)
    {
        Send(c, "220 tiny\r\n");
        std::string cwd = "/";
        int pasv = -1;
        int pasvPort = 0;
        std::string line;
        while (ReadLine(c, line)) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                commands_.push_back(line);
            }
            // With no space, verb is the whole line and arg is empty. "RETR a b" gives arg "a b".
            const std::string verb = line.substr(0, line.find(' '));
            const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
            if (verb == "USER")
                Send(c, "331 password\r\n");
            else if (verb == "PASS")
                Send(c, "230 in\r\n");
            else if (verb == "PWD")
                Send(c, "257 \"/\"\r\n");
            else if (verb == "CWD")
                Send(c, arg == "UPDATE" ? "250 ok\r\n" : "550 no\r\n");
            else if (verb == "TYPE")
                Send(c, "200 ok\r\n");
            else if (verb == "EPSV" || verb == "PASV") {
                // A new passive command replaces any listener left from an earlier one.
                if (pasv >= 0)
                    ::close(pasv);
                pasv = Listen(pasvPort);
                // PASV gives the port as high and low bytes: port 40000 becomes 156,64, since
                // 156*256+64 = 40000.
                if (verb == "EPSV")
                    Send(c, "229 passive (|||" + std::to_string(pasvPort) + "|)\r\n");
                else
                    Send(c, "227 passive (127,0,0,1," + std::to_string(pasvPort / 256) + "," +
                                std::to_string(pasvPort % 256) + ")\r\n");
            } else if (verb == "SIZE") {
                // Files are found by their exact name, whatever CWD was sent.
                auto f = files_.find(arg);
                Send(c, f == files_.end() ? "550 no\r\n" : "213 " + std::to_string(f->second.Content.size()) + "\r\n");
            } else if (verb == "LIST" || verb == "RETR") {
                std::string data;
                bool ok = true;
                if (verb == "LIST") {
                    // The listing follows the map's name order and leaves out files with an empty
                    // ListingLine.
                    for (const auto& [name, file] : files_)
                        if (!file.ListingLine.empty())
                            data += file.ListingLine + "\r\n";
                } else {
                    auto f = files_.find(arg);
                    ok = f != files_.end();
                    if (ok)
                        data = f->second.Content;
                }
                // A transfer needs a passive listener, and that listener serves only one accept,
                // so each LIST or RETR needs a fresh EPSV or PASV.
                if (!ok || pasv < 0) {
                    Send(c, "550 no\r\n");
                    continue;
                }
                Send(c, "150 data\r\n");
                int d = Accept(pasv);
                ::close(pasv);
                pasv = -1;
                // Answers 426 when no data connection arrived before the stop, or when a send came
                // up short.
                const bool sent = d >= 0 && SendData(d, data);
                if (d >= 0)
                    ::close(d);
                Send(c, sent ? "226 done\r\n" : "426 broken\r\n");
            } else if (verb == "QUIT") {
                Send(c, "221 bye\r\n");
                break;
            } else
                Send(c, "502 not here\r\n");
        }
        if (pasv >= 0)
            ::close(pasv);
    }

    std::chrono::steady_clock::time_point deadline_;
    // stop_ and connections_ are atomic because the test thread and the server thread both touch
    // them. commands_ is read only through mutex_.
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    int listen_ = -1;
    int port_ = 0;
    // By default data goes out in 64 KiB chunks with no pause.
    std::size_t chunk_ = 1 << 16;
    std::chrono::milliseconds pause_{0};
    std::map<std::string, File> files_;
    std::mutex mutex_;
    std::vector<std::string> commands_;
    std::thread thread_;
};
