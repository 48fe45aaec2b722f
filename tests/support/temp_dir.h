// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace xeltest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // POSIX path of the folder, without a closing slash.
  const std::string& path() const { return path_; }
  // The folder as the library's directory text (closing backslash).
  std::string dir() const { return path_ + "\\"; }
  // path()/name.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace xeltest
