#pragma once
// The pieces of the update check that need no network: reading a line of an
// FTP directory listing, the private download folder and the signature check
// of a downloaded file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One file of a directory listing.
struct TListingEntry {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    std::int64_t Size = 0;
    std::string Name;
};

// Reads one line of a detailed listing in the DOS form
// ("04-15-13  10:30AM   204800 name") or the Unix form
// ("-rw-r--r-- 1 ftp ftp 204800 Apr 15  2013 name"). Every field is checked;
// a line that is neither form, a directory, an impossible date or a size
// that is not a number gives nothing. A Unix line with a time instead of a
// year is dated in currentYear, or in the year before when that date would
// lie more than a month ahead of today (currentMonth).
std::optional<TListingEntry> ParseListingLine(std::string_view line, int currentYear, int currentMonth);

// The first line that reads as a file whose name equals fileName, ignoring
// the case of the letters.
std::optional<TListingEntry> FindListingEntry(const std::vector<std::string>& lines, std::string_view fileName,
                                              int currentYear, int currentMonth);

// Creates a fresh folder only the user can enter (mode 0700) below base;
// empty on failure.
std::string MakePrivateFolder(const std::string& base);

using TSigningKey = std::array<unsigned char, 32>;

// The key the update files are signed with.
const TSigningKey& BuiltInUpdateKey();

// Whether signature (64 bytes, Ed25519, detached) signs the whole content
// of the file with the key. A file that cannot be read, is larger than
// maxBytes, or a signature of the wrong length does not verify.
bool VerifyFileSignature(const std::string& filePath, const std::string& signature, const TSigningKey& key,
                         std::int64_t maxBytes = std::int64_t(1) << 30);
