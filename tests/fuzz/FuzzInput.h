#pragma once
// The input format every harness reads and the seed generator writes: fields taken
// from the front of the fuzzer's bytes, each as short as it can be. Reading past
// the end gives zeros and empty texts, so every byte string is a valid input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lanvero::fuzz {

class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    std::size_t Remaining() const { return at_ < size_ ? size_ - at_ : 0; }

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool Flag() { return (Byte() & 1) != 0; }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t{Byte()} << (8 * i);
        return v;
    }
    // A length byte (up to maxLength), then that many bytes.
    std::vector<uint8_t> Bytes(std::size_t maxLength = 255) {
        std::size_t n = Byte();
        if (n > maxLength) n = maxLength;
        return Take(n);
    }
    std::string Text(std::size_t maxLength = 255) {
        std::vector<uint8_t> b = Bytes(maxLength);
        return std::string(b.begin(), b.end());
    }
    // A 16-bit length, then that many bytes: datagrams longer than 255 bytes.
    std::vector<uint8_t> LongBytes(std::size_t maxLength) {
        std::size_t n = U16();
        if (n > maxLength) n = maxLength;
        return Take(n);
    }
    std::vector<uint8_t> Rest() { return Take(Remaining()); }

private:
    std::vector<uint8_t> Take(std::size_t n) {
        if (n > Remaining()) n = Remaining();
        std::vector<uint8_t> out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Writes what Reader reads, for the seed corpus.
class Writer {
public:
    Writer& Byte(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    Writer& Flag(bool v) { return Byte(v ? 1 : 0); }
    Writer& U16(uint16_t v) {
        return Byte(static_cast<uint8_t>(v)).Byte(static_cast<uint8_t>(v >> 8));
    }
    Writer& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Writer& Bytes(const std::vector<uint8_t>& b) {
        Byte(static_cast<uint8_t>(b.size()));
        return Raw(b);
    }
    Writer& Text(std::string_view t) {
        Byte(static_cast<uint8_t>(t.size()));
        bytes_.insert(bytes_.end(), t.begin(), t.end());
        return *this;
    }
    Writer& LongBytes(const std::vector<uint8_t>& b) {
        U16(static_cast<uint16_t>(b.size()));
        return Raw(b);
    }
    Writer& Raw(const std::vector<uint8_t>& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    const std::vector<uint8_t>& Result() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A broken invariant is a finding: say which, then abort so the fuzzer keeps the input.
[[noreturn]] inline void Fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace lanvero::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::lanvero::fuzz::Fail(__FILE__, __LINE__, #condition))
