/*
 * Looks up media types by file name extension in a fixed table and takes content type texts apart.
 * Both predicates go through MediaTypeOf, which drops the parameters, trims and lower-cases, and
 * then compare its result without regard to case. Nothing is kept between calls, and results are
 * fresh strings, so a view passed in has to live only as long as the call.
 */
#include "inquiry/mime/MediaTypes.h"

#include <array>
#include <utility>

#include "framework/core/Text.h"

namespace inquiry {

namespace {

// What mail attachments of traders usually are; the rest goes out as bytes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kExtensionTypes{{
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".jpe", "image/jpeg"},
    {".png", "image/png"},
    {".gif", "image/gif"},
    {".bmp", "image/bmp"},
    {".webp", "image/webp"},
    {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
    {".ico", "image/x-icon"},
    {".svg", "image/svg+xml"},
    {".htm", "text/html"},
    {".html", "text/html"},
    {".txt", "text/plain"},
    {".csv", "text/csv"},
    {".css", "text/css"},
    {".xml", "text/xml"},
    {".eml", "message/rfc822"},
    {".pdf", "application/pdf"},
    {".doc", "application/msword"},
    {".dot", "application/msword"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".xls", "application/vnd.ms-excel"},
    {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {".ppt", "application/vnd.ms-powerpoint"},
    {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {".rtf", "application/rtf"},
    {".zip", "application/zip"},
    {".rar", "application/x-rar-compressed"},
    {".7z", "application/x-7z-compressed"},
    {".gz", "application/gzip"},
    {".tar", "application/x-tar"},
    {".json", "application/json"},
    {".js", "application/javascript"},
    {".mp3", "audio/mpeg"},
    {".wav", "audio/wav"},
    {".mp4", "video/mp4"},
    {".avi", "video/x-msvideo"},
    {".mov", "video/quicktime"},
    {".ics", "text/calendar"},
}};

}  // namespace

// Only the last extension counts: "a.tar.gz" is looked up as ".gz" and gives "application/gzip".
std::string ContentTypeOfFileName(const std::filesystem::path& aFileName) {
  std::u8string u8 = aFileName.extension().u8string();
  std::string ext = vostra::LowerCase(std::string(u8.begin(), u8.end()));
  for (const auto& [e, type] : kExtensionTypes)
    if (e == ext) return std::string(type);
  return "application/octet-stream";
}

std::string MediaTypeOf(std::string_view aContentType) {
  // Without a semicolon find returns npos and substr keeps the whole text. "Text/HTML; charset=x"
  // becomes "text/html".
  std::size_t semi = aContentType.find(';');
  return vostra::LowerCase(vostra::Trim(aContentType.substr(0, semi)));
}

bool IsMediaType(std::string_view aContentType, std::string_view aMediaType) {
  return vostra::SameText(MediaTypeOf(aContentType), aMediaType);
}

bool IsTopMediaType(std::string_view aContentType, std::string_view aType) {
  std::string media = MediaTypeOf(aContentType);
  // A text without a slash is compared whole, again through npos, so a bare "image" still counts
  // as top-level type "image".
  std::size_t slash = media.find('/');
  return vostra::SameText(std::string_view(media).substr(0, slash), aType);
}

}  // namespace inquiry
