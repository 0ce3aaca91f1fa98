#include "platform/binstream.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void BinaryReader::require(std::size_t n) const
{
    if (n > size_ - pos_)
        throw StreamError("unexpected end of data at offset " + std::to_string(pos_) + " (need " +
                          std::to_string(n) + " bytes, " + std::to_string(size_ - pos_) + " left)");
}

void BinaryReader::seek(std::size_t pos)
{
    if (pos > size_)
        throw StreamError("seek past end of data");
    pos_ = pos;
}

void BinaryReader::skip(std::size_t n)
{
    require(n);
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

void BinaryWriter::u16(std::uint16_t v)
{
    buf_.push_back(static_cast<std::uint8_t>(v));
    buf_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void BinaryWriter::u32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        buf_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void BinaryWriter::u64(std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        buf_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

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

std::vector<std::uint8_t> readFileBytes(const std::string& path, std::size_t maxBytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw StreamError("cannot open " + path);
    std::vector<std::uint8_t> buf;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (buf.size() + n > maxBytes) {
            std::fclose(f);
            throw StreamError("file too large: " + path);
        }
        buf.insert(buf.end(), chunk, chunk + n);
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        throw StreamError("cannot read " + path);
    return buf;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    std::string tmp = path + ".tmp~";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const auto* p = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}
