/*
 * Gives tests a temporary folder of their own and whole-file reading and writing in binary mode,
 * so that line ends stay as given.
 */
#include "tests/support/TestEnv.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace orvane::test {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto candidate = base / ("orvane-test-" + std::to_string(rd()));
    std::error_code ec;
    // False for a folder that already exists as well as for an error, so a name in use is passed
    // over and another is tried.
    if (std::filesystem::create_directory(candidate, ec)) {
      FPath = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

void WriteFile(const std::filesystem::path& aFile, const std::string& aContent) {
  if (aFile.has_parent_path()) std::filesystem::create_directories(aFile.parent_path());
  std::ofstream out(aFile, std::ios::binary | std::ios::trunc);
  out << aContent;
  if (!out) throw std::runtime_error("cannot write " + aFile.string());
}

// Unlike WriteFile this does not throw: a file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace orvane::test
