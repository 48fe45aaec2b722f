// A GEDCOM file as lines: its bytes as read, its character set (UTF-8 with
// or without a byte-order mark, UTF-16 little- or big-endian, ASCII), the
// line ends it uses (CR LF, LF or CR), and each line split into level, cross-
// reference, tag and value (UTF-8), with the byte range it holds in the file.
// Lines are added, never changed: the file is written back as its own bytes
// with the new lines put in between, in its own encoding and line ends.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace xelcli {

enum class GedcomEncoding { kUtf8, kUtf16Le, kUtf16Be, kAscii };

struct GedcomLine {
  // -1 for a line that is no GEDCOM line (blank, or without a level number):
  // it is kept as it is and belongs to no structure.
  int level = -1;
  std::string xref;   // "@I1@", or empty
  std::string tag;    // "PLAC"
  std::string value;  // UTF-8, GEDCOM 7's leading "@@" read as "@"
  bool valueIsUtf8 = true;  // false when the bytes could not be read in the file's encoding
  std::size_t begin = 0;    // byte offset of the line's first byte
  std::size_t end = 0;      // byte offset just past its text (its line end excluded)
  std::size_t next = 0;     // byte offset just past its line end
};

struct GedcomFile {
  std::string bytes;  // the whole file as read
  GedcomEncoding encoding = GedcomEncoding::kUtf8;
  bool byteOrderMark = false;
  std::string characterSet;  // HEAD.CHAR as written ("UTF-8", "UNICODE"), or empty
  std::string version;       // HEAD.GEDC.VERS ("5.5", "5.5.1", "7.0"), or empty
  std::string placeForm;     // HEAD.PLAC.FORM, or empty
  std::string lineEnd;       // the file's line end as text: "\r\n", "\n" or "\r"
  std::vector<GedcomLine> lines;
  // Notes on how the file was read, for the summary ("no CHAR: read as ...").
  std::vector<std::string> notes;

  // 7 for GEDCOM 7.x, 5 for 5.5.x and earlier; 0 when the header names none.
  int Major() const;
  // True for a 5.5 file (or earlier): MAP is not one of its structures.
  bool BeforeMap() const;
  std::string EncodingName() const;
};

// Reads and splits `path`. Throws UsageError when the file cannot be read,
// holds no GEDCOM header, or is in a character set the tool does not read
// (ANSEL, or a CHAR value other than UTF-8, UNICODE and ASCII).
GedcomFile ReadGedcomFile(const std::string& path);

// `text` (ASCII lines, each without its line end) as the bytes the file would
// hold for them: its encoding and its line ends, each line ended.
std::string EncodeLines(const GedcomFile& file, const std::vector<std::string>& text);

// The file's bytes with `insertions` (byte offset in the file -> bytes to put
// there, which EncodeLines made) written to `path` through a temporary file
// in the same folder that is renamed over it once complete; the permissions
// of `permissionsFrom` are kept when it names a file. Throws UsageError when
// the file cannot be written (nothing is left behind).
void WriteGedcomFile(const GedcomFile& file, const std::map<std::size_t, std::string>& insertions,
                     const std::string& path, const std::string& permissionsFrom);

// The same bytes as one string (standard output).
std::string GedcomBytes(const GedcomFile& file, const std::map<std::size_t, std::string>& insertions);

}  // namespace xelcli
