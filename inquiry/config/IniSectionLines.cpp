/*
 * Cuts INI text into lines and gathers those under one section heading, so that callers see
 * repeated names and the order of entries. The file version only loads the bytes, within the size
 * limit, and hands them to the text version. Both report an absent section as none, while a
 * heading with nothing below it gives an empty list.
 */
#include "inquiry/config/IniSectionLines.h"

#include <fstream>
#include <system_error>

#include "framework/core/Text.h"

namespace inquiry {

std::optional<std::vector<std::string>> ParseIniSectionLines(std::string_view aText,
                                                             std::string_view aSection) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (aText.substr(0, kBom.size()) == kBom) aText.remove_prefix(kBom.size());

  std::optional<std::vector<std::string>> lines;
  bool inSection = false;
  while (!aText.empty()) {
    // Stopping at either character also handles CRLF: the "\n" left after "\r" makes an empty
    // line, which is skipped below.
    std::size_t end = aText.find_first_of("\r\n");
    std::string line = vostra::Trim(aText.substr(0, end));
    aText.remove_prefix(end == std::string_view::npos ? aText.size() : end + 1);

    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // A repeated section continues the first one, as the INI reader merges them.
      inSection = vostra::SameText(vostra::Trim(std::string_view(line).substr(1, line.size() - 2)),
                                   aSection);
      // Created only at the first matching heading; inSection therefore implies that lines holds a
      // vector, which the push_back below relies on.
      if (inSection && !lines) lines.emplace();
      continue;
    }
    if (inSection) lines->push_back(std::move(line));
  }
  return lines;
}

std::optional<std::vector<std::string>> ReadIniSectionLines(const std::filesystem::path& aFile,
                                                            std::string_view aSection) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(aFile, ec)) return std::nullopt;
  auto size = std::filesystem::file_size(aFile, ec);
  if (ec || size > kMaxConfigFileBytes) return std::nullopt;
  std::ifstream in(aFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // The file may have shrunk since its size was taken; this drops the unread zero bytes.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return ParseIniSectionLines(text, aSection);
}

}  // namespace inquiry
