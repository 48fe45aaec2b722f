#include "cli/gedcom_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/options.h"

namespace xelcli {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool IsAscii(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned long cp = c;
    if (c < 0x80) {
      n = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;  // the sequence runs past the end
    for (std::size_t k = 1; k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool Utf16(GedcomEncoding e) { return e == GedcomEncoding::kUtf16Le || e == GedcomEncoding::kUtf16Be; }

// Code unit `at` (a byte offset) of the file in its encoding.
unsigned Unit(const std::string& b, std::size_t at, GedcomEncoding e) {
  const unsigned char lo = static_cast<unsigned char>(b[at]);
  if (!Utf16(e)) return lo;
  const unsigned char hi = static_cast<unsigned char>(b[at + 1]);
  return e == GedcomEncoding::kUtf16Le ? lo | (hi << 8) : (lo << 8) | hi;
}

// The text of bytes [begin, end) as UTF-8; `ok` false when UTF-16 in it is
// broken (a lone surrogate: U+FFFD stands for it).
std::string Decode(const std::string& b, std::size_t begin, std::size_t end, GedcomEncoding e, bool& ok) {
  ok = true;
  if (!Utf16(e)) return b.substr(begin, end - begin);
  std::string out;
  for (std::size_t i = begin; i + 1 < end; i += 2) {
    unsigned long u = Unit(b, i, e);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < end) {
      const unsigned long low = Unit(b, i + 2, e);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      ok = false;
      u = 0xFFFD;
    }
    AppendUtf8(out, u);
  }
  return out;
}

// level + delim + [xref + delim] + tag + [delim + value], leading blanks
// allowed (GEDCOM 5.5.1 asks readers to ignore them). Sets level -1 when the
// text is no such line.
void Parse(const std::string& text, GedcomLine& line) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return;
  std::size_t digits = i;
  while (digits < text.size() && digits - i < 3 && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == i || digits >= text.size() || text[digits] != ' ') return;
  const int level = std::stoi(text.substr(i, digits - i));
  std::size_t p = text.find_first_not_of(' ', digits);
  if (p == std::string::npos) return;
  if (text[p] == '@') {
    std::size_t close = text.find('@', p + 1);
    std::size_t space = text.find(' ', p);
    if (close == std::string::npos || space == std::string::npos || close + 1 != space) return;
    line.xref = text.substr(p, space - p);
    p = text.find_first_not_of(' ', space);
    if (p == std::string::npos) return;
  }
  std::size_t tagEnd = text.find(' ', p);
  line.tag = text.substr(p, tagEnd == std::string::npos ? std::string::npos : tagEnd - p);
  // One space separates tag and value; the value keeps what follows as it is.
  if (tagEnd != std::string::npos) line.value = text.substr(tagEnd + 1);
  if (line.value.rfind("@@", 0) == 0) line.value.erase(0, 1);
  line.level = level;
}

// Splits the bytes from `start` into lines at CR LF, LF or CR.
void Split(GedcomFile& f, std::size_t start) {
  const std::string& b = f.bytes;
  const std::size_t unit = Utf16(f.encoding) ? 2 : 1;
  std::size_t at = start;
  while (at + unit <= b.size()) {
    GedcomLine line;
    line.begin = at;
    std::size_t i = at;
    while (i + unit <= b.size() && Unit(b, i, f.encoding) != '\r' && Unit(b, i, f.encoding) != '\n') i += unit;
    line.end = i;
    std::string ending;
    if (i + unit <= b.size()) {
      const unsigned u = Unit(b, i, f.encoding);
      i += unit;
      ending = u == '\r' ? "\r" : "\n";
      if (u == '\r' && i + unit <= b.size() && Unit(b, i, f.encoding) == '\n') {
        i += unit;
        ending = "\r\n";
      }
    }
    if (f.lineEnd.empty() && !ending.empty()) f.lineEnd = ending;
    // A last odd byte of a UTF-16 file belongs to no line; it is kept.
    line.next = i + unit > b.size() && i < b.size() && unit == 2 ? b.size() : i;
    bool ok = true;
    Parse(Decode(b, line.begin, line.end, f.encoding, ok), line);
    line.valueIsUtf8 = ok;
    at = line.next;
    f.lines.push_back(std::move(line));
  }
  if (f.lineEnd.empty()) f.lineEnd = "\n";  // one line, no line end: one is needed between lines
}

// HEAD.CHAR, HEAD.GEDC.VERS and HEAD.PLAC.FORM of the split lines.
void ReadHeader(GedcomFile& f) {
  std::size_t i = 0;
  while (i < f.lines.size() && f.lines[i].level < 0) ++i;
  if (i == f.lines.size() || f.lines[i].level != 0 || f.lines[i].tag != "HEAD") {
    throw UsageError("not a GEDCOM file: it does not begin with \"0 HEAD\"");
  }
  std::string parent;
  for (++i; i < f.lines.size() && f.lines[i].level != 0; ++i) {
    const GedcomLine& l = f.lines[i];
    if (l.level == 1) parent = l.tag;
    if (l.level == 1 && l.tag == "CHAR") f.characterSet = Trim(l.value);
    if (l.level == 2 && parent == "GEDC" && l.tag == "VERS") f.version = Trim(l.value);
    if (l.level == 2 && parent == "PLAC" && l.tag == "FORM") f.placeForm = Trim(l.value);
  }
}

}  // namespace

int GedcomFile::Major() const {
  if (version.empty()) return 0;
  return version[0] >= '7' && version[0] <= '9' ? 7 : 5;
}

bool GedcomFile::BeforeMap() const {
  // MAP came with 5.5.1 (and is in 5.5.5); 5.5 and the releases before it
  // have none. A header without a version is read as 5.5.1.
  return Major() == 5 && version.rfind("5.5.", 0) != 0;
}

std::string GedcomFile::EncodingName() const {
  switch (encoding) {
    case GedcomEncoding::kUtf8: return byteOrderMark ? "UTF-8 with byte-order mark" : "UTF-8";
    case GedcomEncoding::kUtf16Le: return "UTF-16 LE";
    case GedcomEncoding::kUtf16Be: return "UTF-16 BE";
    case GedcomEncoding::kAscii: return "ASCII";
  }
  return "";
}

GedcomFile ReadGedcomFile(const std::string& path) {
  GedcomFile f;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read " + path);
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw UsageError("cannot read " + path);
  }
  const std::string& b = f.bytes;
  std::size_t start = 0;
  auto at = [&b](std::size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0x100u; };
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    f.encoding = GedcomEncoding::kUtf8;
    f.byteOrderMark = true;
    start = 3;
  } else if (at(0) == 0xFF && at(1) == 0xFE) {
    f.encoding = GedcomEncoding::kUtf16Le;
    f.byteOrderMark = true;
    start = 2;
  } else if (at(0) == 0xFE && at(1) == 0xFF) {
    f.encoding = GedcomEncoding::kUtf16Be;
    f.byteOrderMark = true;
    start = 2;
  } else if (b.size() >= 2 && (at(0) == 0) != (at(1) == 0)) {
    // Every GEDCOM file begins with the level digit "0": a zero byte beside
    // it is UTF-16 without its byte-order mark.
    f.encoding = at(0) == 0 ? GedcomEncoding::kUtf16Be : GedcomEncoding::kUtf16Le;
    f.notes.push_back("no byte-order mark: read as " + f.EncodingName() + " by its zero bytes");
  }
  Split(f, start);
  ReadHeader(f);
  const std::string declared = Upper(f.characterSet);
  if (declared == "ANSEL") {
    if (!f.byteOrderMark) {
      throw UsageError("the file is in ANSEL (its header says CHAR ANSEL), which this tool does not read: save it "
                       "from the genealogy program as UTF-8 (or UNICODE) and try again");
    }
    f.notes.push_back("the header says CHAR ANSEL, the byte-order mark " + f.EncodingName() + ": read as " +
                      f.EncodingName());
  }
  if (!f.byteOrderMark && !Utf16(f.encoding)) {
    // Without a byte-order mark the header decides between UTF-8 and ASCII.
    std::string all = b.substr(start);
    if (declared == "UTF-8" || declared == "UTF8") {
      f.encoding = GedcomEncoding::kUtf8;
    } else if (declared == "ASCII") {
      f.encoding = GedcomEncoding::kAscii;
    } else if (declared.empty() && (f.Major() == 7 || IsUtf8(all))) {
      // GEDCOM 7 files are UTF-8 and name no CHAR; an older file without
      // CHAR would be ANSEL, which bytes that read as UTF-8 are taken not to be.
      f.encoding = IsAscii(all) ? GedcomEncoding::kAscii : GedcomEncoding::kUtf8;
      if (f.Major() != 7) f.notes.push_back("the header names no CHAR: read as " + f.EncodingName());
    } else if (declared == "UNICODE" && IsUtf8(all)) {
      f.encoding = GedcomEncoding::kUtf8;
      f.notes.push_back("the header says CHAR UNICODE but the file has no UTF-16 bytes: read as UTF-8");
    } else if (declared.empty()) {
      throw UsageError("the header names no CHAR and the file is not UTF-8 (a GEDCOM 5 file without CHAR is "
                       "ANSEL, which this tool does not read): save it as UTF-8 and try again");
    } else {
      throw UsageError("the file's character set \"" + f.characterSet +
                       "\" (CHAR) is not one this tool reads (UTF-8, UNICODE, ASCII): save it as UTF-8 and try again");
    }
  } else if (Utf16(f.encoding) && !declared.empty() && declared != "UNICODE" && declared != "UTF-16" &&
             declared != "ANSEL") {
    f.notes.push_back("the header says CHAR " + f.characterSet + ", the bytes are " + f.EncodingName() +
                      ": read as " + f.EncodingName());
  }
  for (GedcomLine& l : f.lines) {
    if (!l.valueIsUtf8) continue;
    if (f.encoding == GedcomEncoding::kAscii) l.valueIsUtf8 = IsAscii(l.value);
    if (f.encoding == GedcomEncoding::kUtf8) l.valueIsUtf8 = IsUtf8(l.value);
  }
  return f;
}

std::string EncodeLines(const GedcomFile& file, const std::vector<std::string>& text) {
  std::string out;
  for (const std::string& t : text) {
    const std::string line = t + file.lineEnd;
    for (char c : line) {
      if (file.encoding == GedcomEncoding::kUtf16Le) {
        out.push_back(c);
        out.push_back('\0');
      } else if (file.encoding == GedcomEncoding::kUtf16Be) {
        out.push_back('\0');
        out.push_back(c);
      } else {
        out.push_back(c);
      }
    }
  }
  return out;
}

std::string GedcomBytes(const GedcomFile& file, const std::map<std::size_t, std::string>& insertions) {
  std::string out;
  std::size_t done = 0;
  for (const auto& [at, bytes] : insertions) {
    out.append(file.bytes, done, at - done);
    out += bytes;
    done = at;
  }
  out.append(file.bytes, done, std::string::npos);
  return out;
}

void WriteGedcomFile(const GedcomFile& file, const std::map<std::size_t, std::string>& insertions,
                     const std::string& path, const std::string& permissionsFrom) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) throw UsageError("cannot write in " + folder.string() + ": " + std::strerror(errno));
  const std::string bytes = GedcomBytes(file, insertions);
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const int error = errno;
  // mkstemp makes the file readable by its owner only: the result gets the
  // input's permissions, else those a new file gets under the umask.
  struct stat st {};
  mode_t mode = 0;
  if (!permissionsFrom.empty() && ::stat(permissionsFrom.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    const int why = ok ? errno : error;
    std::remove(temp.c_str());
    throw UsageError("cannot write " + path + ": " + std::strerror(why));
  }
}

}  // namespace xelcli
