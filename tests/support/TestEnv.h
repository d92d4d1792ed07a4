#pragma once

#include <filesystem>
#include <string>

namespace orvane::test {

// A temporary folder removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& aName) const { return FPath / aName; }

 private:
  std::filesystem::path FPath;
};

// Writes aContent to aFile (binary), making parent folders.
void WriteFile(const std::filesystem::path& aFile, const std::string& aContent);
std::string ReadFile(const std::filesystem::path& aFile);

}  // namespace orvane::test
