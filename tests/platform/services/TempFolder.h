/*
 * Makes a uniquely named directory under the system's temporary path, hands out paths inside it,
 * and deletes the whole tree when the object goes out of scope.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace citybus::services_test {

// A fresh folder per test, removed with everything in it at the end.
class TempFolder {
public:
  TempFolder() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and
    // holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "citybus-services-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload reports failure instead of throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the same folder twice.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  static void Write(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

private:
  std::filesystem::path path_;
};

} // namespace citybus::services_test
