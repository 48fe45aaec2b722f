// Little-endian byte building and file saving shared by both format writers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace xelw {

class Bytes {
 public:
  void U8(unsigned v) { data_.push_back(static_cast<char>(v & 0xFF)); }
  void U16(unsigned v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I16(int v) { U16(static_cast<unsigned>(static_cast<std::uint16_t>(v))); }
  void I32(std::int64_t v) { U32(static_cast<std::uint32_t>(v)); }
  void Raw(const std::string& s) { data_ += s; }
  // Length byte, the characters and a zero byte.
  void Counted(const std::string& s) {
    U8(static_cast<unsigned>(s.size()));
    Raw(s);
    U8(0);
  }
  // Exactly n bytes: the text, padded with `pad` (cut when longer).
  void Fixed(const std::string& s, std::size_t n, char pad = '\0') {
    for (std::size_t i = 0; i < n; ++i) data_.push_back(i < s.size() ? s[i] : pad);
  }
  void Zeros(std::size_t n) { data_.append(n, '\0'); }
  std::size_t size() const { return data_.size(); }
  const std::string& data() const { return data_; }

 private:
  std::string data_;
};

// Stores message in *error (when given) and answers false.
inline bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

inline bool FitsI16(std::int64_t v) {
  return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

// Writes bytes to path, replacing it; false with a message on failure.
inline bool SaveFile(const std::string& path, const std::string& bytes, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return Fail(error, "cannot create " + path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? true : Fail(error, "cannot write " + path);
}

}  // namespace xelw
