// Feeds arbitrary bytes to the INI loader as the content of a file. A file
// that loads saves and loads again to the same sections, keys and values; a
// file that does not load is never overwritten.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "framework/util/IniFile.h"

using namespace vostra;

namespace {

using TEntries = std::vector<std::tuple<std::string, std::string, std::string>>;

// Sorted: a save may put the keys before the first section ahead of a
// section "[]" that came first, which is the same content.
TEntries EntriesOf(const TIniFile& aIni) {
  TEntries entries;
  for (const auto& section : aIni.ReadSections())
    for (const auto& key : aIni.ReadSection(section)) {
      if (!aIni.ValueExists(section, key)) std::abort();
      entries.emplace_back(section, key, aIni.ReadString(section, key, ""));
    }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string Bytes(const std::filesystem::path& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One private folder for the whole run, in memory where the system has one.
const std::filesystem::path& WorkFile() {
  static const std::filesystem::path file = [] {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? "/dev/shm"
                                     : std::filesystem::temp_directory_path();
    auto folder = base / ("ini-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / "fuzz.ini";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  const auto& file = WorkFile();
  std::string content(reinterpret_cast<const char*>(aData), aSize);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  TIniFile ini(file);
  if (!ini.Loaded()) {
    if (ini.UpdateFile() || Bytes(file) != content) std::abort();
    return 0;
  }
  TEntries entries = EntriesOf(ini);
  if (!ini.UpdateFile()) std::abort();
  TIniFile again(file);
  if (!again.Loaded() || EntriesOf(again) != entries) std::abort();
  return 0;
}
