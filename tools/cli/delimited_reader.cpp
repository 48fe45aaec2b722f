#include "cli/delimited_reader.h"

namespace xelcli {
namespace {
constexpr std::size_t kBlock = 1 << 20;
}

DelimitedReader::DelimitedReader(std::FILE* file, Dialect dialect, std::string prefix)
    : file_(file),
      delimiter_(dialect == Dialect::kCsv ? ',' : '\t'),
      quoting_(dialect == Dialect::kCsv),
      buffer_(std::move(prefix)) {}

bool DelimitedReader::Fill() {
  if (eof_) return false;
  buffer_.erase(0, pos_);
  pos_ = 0;
  std::size_t have = buffer_.size();
  buffer_.resize(have + kBlock);
  std::size_t got = file_ != nullptr ? std::fread(&buffer_[have], 1, kBlock, file_) : 0;
  buffer_.resize(have + got);
  if (got == 0) eof_ = true;
  return got > 0;
}

int DelimitedReader::Peek() {
  if (pos_ >= buffer_.size() && !Fill()) return EOF;
  return static_cast<unsigned char>(buffer_[pos_]);
}

int DelimitedReader::Get() {
  int c = Peek();
  if (c != EOF) {
    ++pos_;
    ++consumed_;
    if (c == '\n') ++line_;
  }
  return c;
}

bool DelimitedReader::Next(std::vector<std::string>& fields, std::string& error) {
  fields.clear();
  error.clear();
  if (Peek() == EOF) return false;
  recordLine_ = line_;
  std::string field;
  for (;;) {
    // Fast path: copy a run of plain bytes at once.
    if (pos_ < buffer_.size()) {
      std::size_t start = pos_;
      while (pos_ < buffer_.size()) {
        char c = buffer_[pos_];
        if (c == delimiter_ || c == '\n' || c == '\r' || (quoting_ && c == '"')) break;
        ++pos_;
      }
      field.append(buffer_, start, pos_ - start);
      consumed_ += pos_ - start;
    }
    int c = Peek();
    if (c == EOF) break;
    if (c == delimiter_) {
      Get();
      fields.push_back(std::move(field));
      field.clear();
      continue;
    }
    if (c == '\r') {
      Get();
      if (Peek() == '\n') Get();
      break;
    }
    if (c == '\n') {
      Get();
      break;
    }
    if (c == '"') {
      Get();
      if (!field.empty()) {
        // A quote inside an unquoted field is taken as it stands.
        field.push_back('"');
        continue;
      }
      // A quoted field: up to the closing quote, "" is one quote.
      bool closed = false;
      for (;;) {
        int q = Get();
        if (q == EOF) break;
        if (q == '"') {
          if (Peek() == '"') {
            Get();
            field.push_back('"');
            continue;
          }
          closed = true;
          break;
        }
        field.push_back(static_cast<char>(q));
      }
      if (!closed) {
        if (error.empty()) error = "quoted field not closed";
        break;
      }
      // After the closing quote only a delimiter or the end of the line.
      int after = Peek();
      if (after != delimiter_ && after != '\n' && after != '\r' && after != EOF) {
        if (error.empty()) error = "text after a closing quote";
        while (Peek() != delimiter_ && Peek() != '\n' && Peek() != '\r' && Peek() != EOF) {
          field.push_back(static_cast<char>(Get()));
        }
      }
      continue;
    }
  }
  fields.push_back(std::move(field));
  return true;
}

}  // namespace xelcli
