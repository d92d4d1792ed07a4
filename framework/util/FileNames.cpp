/*
 * Two checks on file names: one looks at the text of a name alone, the other asks the file system
 * and answers false on any error it reports.
 */
#include "framework/util/FileNames.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "framework/core/Text.h"

namespace vostra {

namespace fs = std::filesystem;

bool IsWindowsDeviceName(std::string_view aName) {
  // "nul .txt" is cut to "nul " and then to "nul", which matches.
  std::string_view stem = aName.substr(0, aName.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (auto name : kPlain)
    if (SameText(stem, name)) return true;
  // The length test keeps "COM10" out, the digit test "COM0".
  if (stem.size() == 4 && (StartsText("COM", stem) || StartsText("LPT", stem)))
    return stem[3] >= '1' && stem[3] <= '9';
  return false;
}

bool IsFileInsideFolder(const fs::path& aFile, const fs::path& aFolder) {
  if (aFile.empty() || aFolder.empty()) return false;
  std::error_code ec;
  fs::path file = fs::canonical(aFile, ec);
  if (ec || !fs::is_regular_file(file, ec)) return false;
  fs::path folder = fs::canonical(aFolder, ec);
  if (ec) return false;
  // A trailing separator shows as an empty last element.
  auto folderEnd = folder.end();
  if (folderEnd != folder.begin() && std::prev(folderEnd)->empty()) --folderEnd;
  // Compares whole path elements, not characters, so "/data2/x" is not inside "/data". The folder
  // must be used up with something of the file left over.
  auto [folderAt, fileAt] = std::mismatch(folder.begin(), folderEnd, file.begin(), file.end());
  return folderAt == folderEnd && fileAt != file.end();
}

}  // namespace vostra
