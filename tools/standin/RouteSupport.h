#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/standin/Reply.h"

namespace standin {

// The ids of a list field: split at ",", each trimmed, empty ones dropped.
std::vector<std::string> SplitIds(std::string_view aText);

// A new id: an upper-case GUID without braces, as the program makes them.
std::string NewId();

// One page of a list of aCount items, pages counted from 1.
struct TPage {
  std::size_t First = 0;  // index of the page's first item
  std::size_t End = 0;    // one past its last item
  std::int64_t TotalPages = 0;
};
// Nothing when aPage or aPageSize is below 1. A page past the end is empty.
std::optional<TPage> PageOf(std::size_t aCount, std::int64_t aPage, std::int64_t aPageSize);

// A file name from outside made safe to serve: no folders, no control
// characters, no leading dots, at most kMaxFileNameLength bytes (whole UTF-8
// characters); "file" when nothing is left.
std::string CleanFileName(std::string_view aName);

// Whether aName names a file directly inside a folder: not empty, no
// separators, no "..", no control characters.
bool IsPlainFileName(std::string_view aName);
// A plain file of aFolder (no link, at most aMaxBytes), as bytes of its
// content type; 404 for anything else.
TReply ServeFolderFile(const std::filesystem::path& aFolder, std::string_view aName,
                       std::size_t aMaxBytes, std::string aContentType);

// The content type of a file by its extension; "application/octet-stream"
// for any other.
std::string ContentTypeOf(std::string_view aFileName);

}  // namespace standin
