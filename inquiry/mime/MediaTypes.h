#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace inquiry {

// The media type to write for a file whose type nobody gave, from its
// extension (no case); "application/octet-stream" for anything unknown.
std::string ContentTypeOfFileName(const std::filesystem::path& aFileName);

// Lower-case "type/subtype" of a content type text, parameters dropped.
std::string MediaTypeOf(std::string_view aContentType);
// Whether the content type's media type is aMediaType (no case, no parameters).
bool IsMediaType(std::string_view aContentType, std::string_view aMediaType);
// Whether the content type's top-level type is aType ("image", "multipart").
bool IsTopMediaType(std::string_view aContentType, std::string_view aType);

}  // namespace inquiry
