#pragma once
// Little-endian binary reading and writing over a byte buffer; a reader can
// also read a file forward through a window of it.
//
// Every read is bounds-checked: reading past the end throws StreamError and
// leaves the position where it was, so a damaged file can never make the
// program read outside its data.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file itself could not be opened or read (missing, no permission, a
// folder, an I/O error); what() is the system's description of the cause.
// Damaged contents throw a plain StreamError instead.
class FileReadError : public StreamError {
public:
    using StreamError::StreamError;
};

// The name is a pipe, a device or a socket: something that is not a file
// with an end and could keep a reader waiting for good or feed it without
// end. Thrown before anything is read.
class NotRegularFileError : public FileReadError {
public:
    using FileReadError::FileReadError;
};

// True when the name (after symbolic links) exists and is neither a regular
// file nor a folder. Opens nothing, so a pipe without a writer cannot block.
// Missing names and folders are left to the reader, whose own errors
// describe them.
bool isSpecialFile(const std::string& path);

// Where a reader takes the next bytes of its whole from when the bytes at
// hand run out: read(out, n) reads up to n bytes, fewer only at the end, and
// throws FileReadError when the bytes cannot be read.
class ByteSource {
public:
    virtual std::size_t read(void* out, std::size_t n) = 0;

protected:
    ~ByteSource() = default;
};

class BinaryReader {
public:
    // What a reader from a source holds at once, unless a single read needs
    // more.
    static constexpr std::size_t WindowBytes = 256 * 1024;

    BinaryReader() = default;
    BinaryReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), total_(size) {}
    explicit BinaryReader(const std::vector<std::uint8_t>& buf)
        : data_(buf.data()), size_(buf.size()), total_(buf.size())
    {
    }
    // A reader over a whole of `total` bytes that starts with the `headSize`
    // bytes at head (copied) and goes on with what source gives, read forward
    // through a window: only the unread tail of the window and the next chunk
    // are held, never the whole. Positions, sizes and the errors for reads
    // past the end are those of a reader over the whole; a source that ends
    // before total is a damaged whole (StreamError), and the source's own
    // errors pass through. seek() cannot go back before the window.
    BinaryReader(ByteSource& source, std::size_t total, const std::uint8_t* head = nullptr, std::size_t headSize = 0,
                 std::size_t windowBytes = WindowBytes);

    std::size_t size() const { return base_ + total_; }
    std::size_t position() const { return base_ + pos_; }
    std::size_t remaining() const { return total_ - pos_; }
    bool atEnd() const { return pos_ >= total_; }
    void seek(std::size_t pos);
    void skip(std::size_t n);

    std::uint8_t u8();
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16();
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64();
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    float f32();
    double f64();
    // Reads n raw bytes.
    void bytes(void* out, std::size_t n);
    std::vector<std::uint8_t> bytes(std::size_t n);
    // Reads n raw bytes as a string (no conversion).
    std::string raw(std::size_t n);

    // Throws unless at least n bytes remain. They are then at hand: a
    // reader from a source reads them in.
    void require(std::size_t n)
    {
        if (n > size_ - pos_) [[unlikely]]
            more(n);
    }

private:
    // The slow half of require(): the whole's end, or the next window.
    void more(std::size_t n);
    // Slides the window so that at least n bytes from the position are at
    // hand.
    void refill(std::size_t n);

    // Window-relative: data_[0] is the byte at base_ of the whole.
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;   // bytes at hand
    std::size_t total_ = 0;  // bytes from data_ to the end of the whole
    std::size_t pos_ = 0;
    std::size_t base_ = 0;   // where the window starts in the whole
    ByteSource* source_ = nullptr;
    std::unique_ptr<std::uint8_t[]> window_;
    std::size_t capacity_ = 0;
    std::size_t windowBytes_ = 0;
};

class BinaryWriter {
public:
    const std::vector<std::uint8_t>& data() const { return buf_; }
    std::vector<std::uint8_t>& data() { return buf_; }
    std::vector<std::uint8_t> take() { return std::move(buf_); }
    std::size_t size() const { return buf_.size(); }
    // Room for n bytes in all, so that writing up to them moves nothing.
    void reserve(std::size_t n) { buf_.reserve(n); }

    void u8(std::uint8_t v) { buf_.push_back(v); }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void u16(std::uint16_t v);
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u64(std::uint64_t v);
    void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
    void f32(float v);
    void f64(double v);
    void bytes(const void* p, std::size_t n);
    void raw(std::string_view s) { bytes(s.data(), s.size()); }
    void zeros(std::size_t n) { buf_.insert(buf_.end(), n, 0); }

    // Overwrites 4 bytes at an earlier position (for counts known later).
    void patchU32(std::size_t pos, std::uint32_t v);

private:
    std::vector<std::uint8_t> buf_;
};

// A file opened once for reading, so that a caller can look at its first
// bytes before it decides to read the rest. Every failure throws
// FileReadError with the cause; anything but a regular file (or a folder,
// which fails as one) throws NotRegularFileError without waiting for a pipe's
// writer.
class InputFile final : public ByteSource {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to n bytes; fewer only at the end of the file.
    std::size_t read(void* out, std::size_t n) override;
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    // Appends the rest of the file to buf; throws StreamError when buf would
    // grow beyond maxBytes.
    void readRest(std::vector<std::uint8_t>& buf, std::size_t maxBytes);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t done_ = 0;  // bytes read so far
    std::string path_;
};

// Whole-file helpers. readFileBytes throws FileReadError when the file
// cannot be read and StreamError when it is larger than maxBytes.
std::vector<std::uint8_t> readFileBytes(const std::string& path, std::size_t maxBytes = 512u * 1024u * 1024u);
// Writes to a fresh temporary file beside the target (created exclusively,
// never through a symbolic link), flushes it and renames it over the target,
// so a failed write never destroys the old file. A name that is a symbolic
// link is saved through: the target is the file the link leads to, and the
// link stays as it is. The new file keeps the
// permissions of the file it replaces; a file without write permission is
// not replaced. Returns false on any failure, with the cause in *error when
// given, and leaves the old file as it was.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error = nullptr);
inline bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                std::string* error = nullptr)
{
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}
