/*
 * Shared helpers for route handlers: splitting id lists, paging, and handling file names and
 * files. CleanFileName repairs a name and always yields one, while IsPlainFileName only judges it.
 * ServeFolderFile relies on the latter before it joins a name to a folder, and every failure there
 * ends in the same 404.
 */
#include "tools/standin/RouteSupport.h"

#include <algorithm>

#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/typ/ResId.h"
#include "tools/standin/BoundedRead.h"
#include "tools/standin/StandinTexts.h"

namespace standin {

std::vector<std::string> SplitIds(std::string_view aText) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (start <= aText.size()) {
    std::size_t end = aText.find(',', start);
    if (end == std::string_view::npos) end = aText.size();
    std::string id = vostra::Trim(aText.substr(start, end - start));
    if (!id.empty()) ids.push_back(std::move(id));
    // Steps past the comma. After the last part end equals the text's size, so start exceeds it
    // and the loop ends. "a, ,b" gives "a" and "b"; an empty text gives one empty part, which is
    // dropped.
    start = end + 1;
  }
  return ids;
}

std::string NewId() { return vostra::TResId::CreateGuid(); }

// With 45 items and size 20 there are 3 pages: page 3 covers 40 to 45, and page 4 has First and
// End both 45. An empty list has 0 pages, yet page 1 is still answered, as an empty range.
std::optional<TPage> PageOf(std::size_t aCount, std::int64_t aPage, std::int64_t aPageSize) {
  if (aPage < 1 || aPageSize < 1) return std::nullopt;
  TPage page;
  const auto size = static_cast<std::uint64_t>(aPageSize);
  page.TotalPages = static_cast<std::int64_t>((aCount + size - 1) / size);
  const std::uint64_t first = static_cast<std::uint64_t>(aPage - 1);
  // Compares page numbers before multiplying, so a huge aPage can't overflow first * size: below
  // this limit the product is less than aCount.
  if (first >= (aCount + size - 1) / size) {
    page.First = page.End = aCount;
  } else {
    page.First = static_cast<std::size_t>(first * size);
    page.End = std::min<std::size_t>(aCount, page.First + static_cast<std::size_t>(size));
  }
  return page;
}

// "C:\docs\..report?.txt" loses its folders, then the "?", then the leading dots, and becomes
// "report.txt".
std::string CleanFileName(std::string_view aName) {
  // Whatever follows the last separator of either kind is the name.
  if (auto slash = aName.find_last_of("/\\"); slash != std::string_view::npos)
    aName = aName.substr(slash + 1);
  std::string name;
  for (char c : aName) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|')
      continue;
    name += c;
  }
  name = vostra::Trim(name);
  // For a name of dots alone the search gives npos, so erase empties it and "file" is returned
  // below.
  name.erase(0, name.find_first_not_of('.'));
  if (name.size() > kMaxFileNameLength) {
    std::size_t cut = kMaxFileNameLength;
    // Never cut inside a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  if (!vostra::IsValidUtf8(name) || name.empty()) return "file";
  return name;
}

// ".." is refused anywhere, so "a..b" fails too; "." needs its own test because that search
// doesn't catch it.
bool IsPlainFileName(std::string_view aName) {
  if (aName.empty() || aName == "." || aName.find_first_of("/\\") != std::string_view::npos ||
      aName.find("..") != std::string_view::npos)
    return false;
  return std::none_of(aName.begin(), aName.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

TReply ServeFolderFile(const std::filesystem::path& aFolder, std::string_view aName,
                       std::size_t aMaxBytes, std::string aContentType) {
  if (!IsPlainFileName(aName)) return TReply::NotFound();
  std::filesystem::path file = aFolder / vostra::platform::PathFromUtf8(aName);
  std::error_code error;
  // symlink_status looks at the link itself rather than its target, so a link is not a regular
  // file here. The error_code form reports a missing file through the status instead of throwing.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
    return TReply::NotFound();
  auto content = ReadFileBounded(file, aMaxBytes);
  if (!content) return TReply::NotFound();
  return TReply::Bytes(std::move(*content), std::move(aContentType));
}

std::string ContentTypeOf(std::string_view aFileName) {
  struct TType {
    std::string_view Extension;
    std::string_view ContentType;
  };
  static constexpr TType kTypes[] = {{".png", "image/png"},       {".jpg", "image/jpeg"},
                                     {".jpeg", "image/jpeg"},     {".gif", "image/gif"},
                                     {".bmp", "image/bmp"},       {".webp", "image/webp"},
                                     {".txt", "text/plain"},      {".json", "application/json"},
                                     {".pdf", "application/pdf"}, {".zip", "application/zip"}};
  // Lowering the name first lets "PHOTO.PNG" match ".png".
  const std::string name = vostra::LowerCase(aFileName);
  for (const TType& type : kTypes)
    if (name.ends_with(type.Extension)) return std::string(type.ContentType);
  return "application/octet-stream";
}

}  // namespace standin
