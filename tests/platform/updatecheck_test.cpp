/*
 * Tests the parts of the update check. It parses DOS and Unix FTP listing lines into date, size
 * and name, finds one file in a listing, and makes private temporary folders. It verifies detached
 * libsodium signatures over whole files. It drives TFtpClient against a local TinyFtpServer for
 * listing, downloading, size limits, demanding TLS and cancelling. Listing tests pass a fixed year
 * and month so results do not depend on the clock.
 */
#include "platform/ftpclient.h"
#include "platform/updatecheck.h"
#include "tests/support/tiny_ftp.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace std::string_literals;

namespace {

struct ListingCase {
    const char* Line;
    bool Parses;
    int Year, Month, Day;
    std::int64_t Size;
    const char* Name;
};

TEST(ListingLine, ReadsDosAndUnixFormsAndRefusesTheRest)
{
    // Traced with today as April 2026: the DOS year "13" becomes 2013. A Unix time in place of the
    // year means 2026 for March but 2025 for December, which lies after April. Folders, February
    // 30, month 13, a non-numeric or overflowing size, an unknown month, a missing name and lines
    // in neither form are refused.
    const ListingCase cases[] = {
        {"04-15-13  10:30AM             204800 brenvale60(update).exe", true, 2013, 4, 15, 204800,
         "brenvale60(update).exe"},
        {"12-31-2024  11:59PM  7 a b.exe", true, 2024, 12, 31, 7, "a b.exe"},
        {"-rw-r--r--    1 ftp      ftp        204800 Apr 15  2013 Brenvale60(Update).exe", true, 2013, 4, 15,
         204800, "Brenvale60(Update).exe"},
        // a time instead of a year: this year, or last year for a month ahead
        {"-rw-r--r-- 1 u g 10 Mar  3 09:15 f.exe", true, 2026, 3, 3, 10, "f.exe"},
        {"-rw-r--r-- 1 u g 10 Dec  3 09:15 f.exe", true, 2025, 12, 3, 10, "f.exe"},
        {"04-15-13  10:30AM       <DIR>          UPDATE", false, 0, 0, 0, 0, ""},
        {"drwxr-xr-x 2 u g 4096 Apr 15  2013 dir", false, 0, 0, 0, 0, ""},
        {"02-30-13  10:30AM  100 f.exe", false, 0, 0, 0, 0, ""},
        {"13-01-13  10:30AM  100 f.exe", false, 0, 0, 0, 0, ""},
        {"04-15-13  10:30AM  12x4 f.exe", false, 0, 0, 0, 0, ""},
        {"04-15-13  10:30AM  100", false, 0, 0, 0, 0, ""},
        {"-rw-r--r-- 1 u g 10 Foo 15  2013 f.exe", false, 0, 0, 0, 0, ""},
        {"-rw-r--r-- 1 u g 99999999999999999999999 Apr 15 2013 f.exe", false, 0, 0, 0, 0, ""},
        {"Brenvale60(Update).exe", false, 0, 0, 0, 0, ""},
        {"", false, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const auto e = ParseListingLine(c.Line, 2026, 4);
        ASSERT_EQ(e.has_value(), c.Parses);
        if (!e)
            continue;
        EXPECT_EQ(e->Year, c.Year);
        EXPECT_EQ(e->Month, c.Month);
        EXPECT_EQ(e->Day, c.Day);
        EXPECT_EQ(e->Size, c.Size);
        EXPECT_EQ(e->Name, c.Name);
    }
}

TEST(ListingLine, FindsTheFileByItsWholeNameIgnoringCase)
{
    // The first line names a ".sig" file, so it does not match the whole name. The second does not
    // parse. The third matches ignoring case.
    const std::vector<std::string> lines = {
        "04-15-13  10:30AM  64 Brenvale60(Update).exe.sig",
        "garbage Brenvale60(Update).exe",
        "04-16-13  10:30AM  204800 BRENVALE60(UPDATE).EXE",
    };
    const auto e = FindListingEntry(lines, "Brenvale60(Update).exe", 2026, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Day, 16);
    EXPECT_EQ(e->Size, 204800);
    // Without the third line, no entry matches.
    EXPECT_FALSE(FindListingEntry({lines[0], lines[1]}, "Brenvale60(Update).exe", 2026, 1));
}

TEST(PrivateFolder, IsFreshAndOnlyTheUsersEach)
{
    // Two calls on one base must give two distinct folders, each with mode 0700.
    const std::string base = testing::TempDir();
    const std::string a = MakePrivateFolder(base);
    const std::string b = MakePrivateFolder(base);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
    // A base that does not exist gives an empty string.
    EXPECT_TRUE(MakePrivateFolder("/nonexistent-folder/x").empty());
}

struct KeyPair {
    TSigningKey Public{};
    unsigned char Secret[crypto_sign_SECRETKEYBYTES]{};
    KeyPair()
    {
        // sodium_init returns 1 when already initialised and -1 on failure, so only negative
        // fails.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(Public.data(), Secret);
    }
    std::string Sign(const std::string& content) const
    {
        // A detached signature is exactly crypto_sign_BYTES long.
        std::string sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(content.data()), content.size(), Secret);
        return sig;
    }
};

TEST(FileSignature, VerifiesOnlyTheSignedContentWithItsKey)
{
    const KeyPair keys;
    const KeyPair other;
    const std::string path = testing::TempDir() + "/signed.bin";
    // The "s" literal keeps the embedded zero and the bytes after it, so a verifier that stopped
    // at the zero would not match.
    const std::string content = "installer bytes\0with a zero"s;
    std::ofstream(path, std::ios::binary) << content;
    const std::string sig = keys.Sign(content);

    EXPECT_TRUE(VerifyFileSignature(path, sig, keys.Public));
    EXPECT_FALSE(VerifyFileSignature(path, sig, other.Public));
    // The built-in update key did not sign this content.
    EXPECT_FALSE(VerifyFileSignature(path, sig, BuiltInUpdateKey()));
    EXPECT_FALSE(VerifyFileSignature(path, keys.Sign(content + "!"), keys.Public));
    // A signature one byte short must be refused.
    EXPECT_FALSE(VerifyFileSignature(path, sig.substr(1), keys.Public));
    // The fourth argument is a byte limit, and the content is longer than 4 bytes.
    EXPECT_FALSE(VerifyFileSignature(path, sig, keys.Public, 4));  // larger than allowed
    EXPECT_FALSE(VerifyFileSignature(path + ".missing", sig, keys.Public));
    std::filesystem::remove(path);
}

TFtpServer LocalServer(const TinyFtpServer& server, bool plain = true)
{
    // plain allows FTP without TLS against the test server, which offers none.
    return TFtpServer{server.Host(), "tester", "QWERTZ12", plain};
}

TEST(FtpClient, ListsAndDownloadsOverOneConnection)
{
    TinyFtpServer server;
    // Each file is added with its content and the listing line the server reports for it.
    server.Add("a.exe", {"0123456789", "04-15-13  10:30AM  10 a.exe"});
    server.Start();
    TFtpClient ftp;
    ftp.SetServer(LocalServer(server), "UPDATE");
    ASSERT_TRUE(ftp.Connect());
    std::vector<std::string> lines;
    ASSERT_TRUE(ftp.List(lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "04-15-13  10:30AM  10 a.exe");
    const std::string path = testing::TempDir() + "/a.exe";
    std::int64_t last = -1;
    // The progress callback records the last byte count and returns true to continue.
    EXPECT_EQ(ftp.Download("a.exe", path, [&](std::int64_t n) { return last = n, true; }), TFtpResult::Ok);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0123456789");
    EXPECT_EQ(last, 10);
    // List and Download reuse the one connection opened by Connect.
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(ftp.Download("missing.exe", path, {}), TFtpResult::Failed);
    // a file longer than its listed size is cut off and fails
    EXPECT_EQ(ftp.Download("a.exe", path, {}, 5), TFtpResult::Failed);
    std::filesystem::remove(path);
}

TEST(FtpClient, NeedsTlsUnlessPlainFtpIsAllowed)
{
    TinyFtpServer server;  // offers no TLS
    server.Start();
    TFtpClient ftp;
    ftp.SetServer(LocalServer(server, false), "UPDATE");
    EXPECT_FALSE(ftp.Connect());
    // After the refused connection no USER or PASS command may have reached the server.
    for (const std::string& c : server.Commands()) {
        EXPECT_NE(c.rfind("PASS", 0), 0u) << "password sent in the clear";
        EXPECT_NE(c.rfind("USER", 0), 0u);
    }
    TFtpClient wrongFolder;
    // A folder the server lacks makes Connect fail.
    wrongFolder.SetServer(LocalServer(server), "ELSEWHERE");
    EXPECT_FALSE(wrongFolder.Connect());
    TFtpClient none;
    // An empty server description fails without connecting.
    none.SetServer({}, "UPDATE");
    EXPECT_FALSE(none.Connect());
}

TEST(FtpClient, CancelEndsTheDownload)
{
    TinyFtpServer server;
    server.Add("big.exe", {std::string(4 << 20, 'x'), ""});
    server.Throttle(4096, std::chrono::milliseconds(2));
    server.Start();
    TFtpClient ftp;
    ftp.SetServer(LocalServer(server), "UPDATE");
    const std::string path = testing::TempDir() + "/big.exe";
    const auto started = std::chrono::steady_clock::now();
    // The callback continues only for a count of 0, so the first progress after data arrives
    // cancels. Throttling keeps the transfer slow enough for that, and the five-second bound shows
    // the download stopped early.
    EXPECT_EQ(ftp.Download("big.exe", path, [](std::int64_t n) { return n == 0; }), TFtpResult::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    std::filesystem::remove(path);
}

}  // namespace
