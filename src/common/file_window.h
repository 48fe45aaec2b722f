// Small records read through a window of a file: one positioned read serves
// the many records that lie close together.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace xel {

template <std::size_t Size>
class FileWindow {
 public:
  explicit FileWindow(platform::File* file = nullptr) : file_(file) {}

  void SetFile(platform::File* file) {
    file_ = file;
    start_ = 0;
    size_ = 0;
  }
  platform::File* file() const { return file_; }

  // Bytes [at, at + n) of the file (n at most Size) from the window,
  // refilled by one positioned read at `at` when they lie outside it; null
  // when the file ends before them.
  const unsigned char* Bytes(std::int64_t at, std::size_t n) {
    const std::int64_t end = at + static_cast<std::int64_t>(n);
    if (at < start_ || end > start_ + static_cast<std::int64_t>(size_)) {
      start_ = at;
      size_ = platform::ReadAt(file_, at, window_, sizeof window_);
    }
    if (end > start_ + static_cast<std::int64_t>(size_)) return nullptr;
    return window_ + (at - start_);
  }

 private:
  platform::File* file_;
  unsigned char window_[Size];
  std::int64_t start_ = 0;
  std::size_t size_ = 0;
};

}  // namespace xel
