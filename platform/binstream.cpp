#include "platform/binstream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

BinaryReader::BinaryReader(ByteSource& source, std::size_t total, const std::uint8_t* head, std::size_t headSize,
                           std::size_t windowBytes)
    : total_(total < headSize ? headSize : total), source_(&source), windowBytes_(windowBytes ? windowBytes : 1)
{
    capacity_ = std::max(headSize, std::min(windowBytes_, total_));
    window_.reset(new std::uint8_t[capacity_]);
    if (headSize)
        std::memcpy(window_.get(), head, headSize);
    data_ = window_.get();
    size_ = headSize;
}

void BinaryReader::more(std::size_t n)
{
    // A reader over a buffer holds all of its whole; only one from a source
    // has more to read in.
    if (n > total_ - pos_ || !source_)
        throw StreamError("unexpected end of data at offset " + std::to_string(position()) + " (need " +
                          std::to_string(n) + " bytes, " + std::to_string(total_ - pos_) + " left)");
    refill(n);
}

void BinaryReader::refill(std::size_t n)
{
    // The unread tail moves to the front, and the window fills up to its
    // size (more when this read needs more) or to the end of the whole.
    const std::size_t keep = size_ - pos_;
    const std::size_t want = std::min(std::max(n, windowBytes_), total_ - pos_);
    if (want > capacity_) {
        std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[want]);
        std::memcpy(bigger.get(), data_ + pos_, keep);
        window_ = std::move(bigger);
        capacity_ = want;
    } else if (keep) {
        std::memmove(window_.get(), data_ + pos_, keep);
    }
    data_ = window_.get();
    base_ += pos_;
    total_ -= pos_;
    pos_ = 0;
    size_ = keep;
    size_ += source_->read(window_.get() + keep, want - keep);
    if (size_ < want) {
        // The source ended before the size it was said to have: the whole
        // ends here.
        total_ = size_;
        if (n > size_)
            throw StreamError("data ends at offset " + std::to_string(base_ + size_) + " before its size");
    }
}

void BinaryReader::seek(std::size_t pos)
{
    if (pos > size())
        throw StreamError("seek past end of data");
    if (pos < base_)
        throw StreamError("seek back before the window at offset " + std::to_string(base_));
    if (pos - base_ > size_) {
        skip(pos - position());
        return;
    }
    pos_ = pos - base_;
}

void BinaryReader::skip(std::size_t n)
{
    if (n > size_ - pos_) [[unlikely]] {
        if (n > total_ - pos_ || !source_)
            more(n);
        // Across windows: what lies between is read and dropped.
        while (n > size_ - pos_) {
            n -= size_ - pos_;
            pos_ = size_;
            refill(std::min(n, windowBytes_));
        }
    }
    pos_ += n;
}

std::uint8_t BinaryReader::u8()
{
    require(1);
    return data_[pos_++];
}

std::uint16_t BinaryReader::u16()
{
    require(2);
    std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t BinaryReader::u32()
{
    require(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | data_[pos_ + i];
    pos_ += 4;
    return v;
}

std::uint64_t BinaryReader::u64()
{
    require(8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | data_[pos_ + i];
    pos_ += 8;
    return v;
}

float BinaryReader::f32()
{
    std::uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double BinaryReader::f64()
{
    std::uint64_t bits = u64();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void BinaryReader::bytes(void* out, std::size_t n)
{
    require(n);
    if (n)
        std::memcpy(out, data_ + pos_, n);
    pos_ += n;
}

std::vector<std::uint8_t> BinaryReader::bytes(std::size_t n)
{
    require(n);
    std::vector<std::uint8_t> v(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return v;
}

std::string BinaryReader::raw(std::size_t n)
{
    require(n);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
}

namespace {

// The N low bytes of v, little-endian, appended in one step.
template <std::size_t N>
void appendLittleEndian(std::vector<std::uint8_t>& buf, std::uint64_t v)
{
    std::uint8_t b[N];
    for (std::size_t i = 0; i < N; ++i)
        b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    buf.insert(buf.end(), b, b + N);
}

}  // namespace

void BinaryWriter::u16(std::uint16_t v) { appendLittleEndian<2>(buf_, v); }

void BinaryWriter::u32(std::uint32_t v) { appendLittleEndian<4>(buf_, v); }

void BinaryWriter::u64(std::uint64_t v) { appendLittleEndian<8>(buf_, v); }

void BinaryWriter::f32(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void BinaryWriter::f64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u64(bits);
}

void BinaryWriter::bytes(const void* p, std::size_t n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    buf_.insert(buf_.end(), b, b + n);
}

void BinaryWriter::patchU32(std::size_t pos, std::uint32_t v)
{
    if (pos + 4 > buf_.size())
        throw StreamError("patch past end of buffer");
    for (int i = 0; i < 4; ++i)
        buf_[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

namespace {

constexpr const char* kNotRegular = "not a regular file (a pipe, a device or a socket)";

bool isSpecialMode(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }

} // namespace

bool isSpecialFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && isSpecialMode(st.st_mode);
}

InputFile::InputFile(const std::string& path) : path_(path)
{
    // Opened without waiting (a pipe would wait for a writer) and looked at
    // before the first read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        const int code = errno;
        // A socket cannot be opened at all.
        if (code == ENXIO && isSpecialFile(path))
            throw NotRegularFileError(kNotRegular);
        throw FileReadError(std::strerror(code));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int code = errno;
        ::close(fd_);
        fd_ = -1;
        throw FileReadError(std::strerror(code));
    }
    if (isSpecialMode(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw NotRegularFileError(kNotRegular);
    }
    size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t InputFile::read(void* out, std::size_t n)
{
    auto* p = static_cast<std::uint8_t*>(out);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd_, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw FileReadError(std::strerror(errno));
        }
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    done_ += got;
    return got;
}

void InputFile::readRest(std::vector<std::uint8_t>& buf, std::size_t maxBytes)
{
    // Room for the rest as large as the file was when it was opened; only a
    // file that grew since makes buf grow on.
    const std::uint64_t left = size_ > done_ ? size_ - done_ : 0;
    if (left > maxBytes - std::min(buf.size(), maxBytes))
        throw StreamError("file too large: " + path_);
    buf.reserve(buf.size() + static_cast<std::size_t>(left));
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t n = read(chunk, sizeof chunk);
        if (n == 0)
            return;
        if (buf.size() + n > maxBytes)
            throw StreamError("file too large: " + path_);
        buf.insert(buf.end(), chunk, chunk + n);
    }
}

std::vector<std::uint8_t> readFileBytes(const std::string& path, std::size_t maxBytes)
{
    InputFile f(path);
    std::vector<std::uint8_t> buf;
    f.readRest(buf, maxBytes);
    return buf;
}

namespace {

bool fail(std::string* error, int code)
{
    if (error)
        *error = std::strerror(code);
    return false;
}

// Permissions of a file created now: what the process's mask leaves of 0666.
mode_t newFileMode()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a name stands for: the name itself, or where its symbolic links
// lead (a link's relative target counts from the link's folder). A link to
// a name that does not exist yet gives that name. Fails with ELOOP on a
// circle of links.
bool followLinks(std::string& path, int& code)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string target(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            code = errno;
            return false;
        }
        target.resize(std::size_t(n));
        const auto slash = path.find_last_of('/');
        if (target.empty() || target[0] == '/' || slash == std::string::npos)
            path = target;
        else
            path = path.substr(0, slash + 1) + target;
    }
    code = ELOOP;
    return false;
}

} // namespace

bool writeFileAtomically(const std::string& requested, const void* data, std::size_t size, std::string* error)
{
    // A symbolic link stays: the file it leads to gets the new content.
    std::string path = requested;
    if (int code = 0; !followLinks(path, code))
        return fail(error, code);
    mode_t mode = newFileMode();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fail(error, EISDIR);
        // The permission bits count also where the user could override them
        // (the superuser): a read-only document stays as it is.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
            return fail(error, EACCES);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return fail(error, errno);
    }

    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // mkstemp creates a new name exclusively, so a planted file or link of
    // any name is never opened.
    std::string tmp = folder + "." + name + ".XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, errno);
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(error, code);
    };
    if (::fchmod(fd, mode) != 0)
        return abandon(errno);
    const auto* p = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return abandon(w < 0 ? errno : EIO);
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(tmp.c_str());
        return fail(error, code);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(tmp.c_str());
        return fail(error, code);
    }
    return true;
}
