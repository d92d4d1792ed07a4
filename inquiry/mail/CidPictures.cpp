/*
 * Replaces picture references to local files in HTML with content ids and records which file each
 * id stands for. LocalPath maps a reference to a path, then MayEmbed decides whether that file may
 * go into a mail; a reference that fails on the way stays as written. LocalFileReference works in
 * the other direction, escaping a path so that the percent-decoding in LocalPath restores it.
 */
#include "inquiry/mail/CidPictures.h"

#include <filesystem>
#include <system_error>

#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/server/FormEncoder.h"
#include "framework/typ/ResId.h"
#include "framework/util/FileNames.h"
#include "framework/util/UserFiles.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/HtmlSplicer.h"
#include "inquiry/mail/TempFileManager.h"

namespace inquiry {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char aChar) {
#ifdef _WIN32
  return aChar == '/' || aChar == '\\';
#else
  return aChar == '/';
#endif
}

// The local file a reference names, or empty.
std::string LocalPath(const std::string& aReference, const std::string& aTemplatePath) {
  std::string reference = vostra::PercentDecode(aReference);
  std::size_t prefix = std::string_view(kTextFileUrlPrefix).size();
  if (vostra::StartsText(kTextFileUrlPrefix, reference)) {
#ifdef _WIN32
    return reference.substr(prefix);
#else
    // "file:///home/u/a.png" is "/home/u/a.png": the third slash is the root.
    return reference.substr(prefix - 1);
#endif
  }
  std::error_code ec;
  if (!aTemplatePath.empty()) {
    std::string joined = aTemplatePath + reference;
    if (fs::exists(vostra::platform::PathFromUtf8(joined), ec)) return joined;
  }
  return reference;
}

// A relative path is refused first, as its meaning would depend on the process's current folder.
// An existing regular file then needs just one of three grounds: held by the temporary-file
// manager, inside the template folder, or a user file.
bool MayEmbed(const fs::path& aFile, const std::string& aTemplatePath) {
  if (!aFile.is_absolute()) return false;
  std::error_code ec;
  if (!fs::is_regular_file(aFile, ec)) return false;
  if (const TTempFileManager* manager = TempFileManager(); manager && manager->HoldsFile(aFile))
    return true;
  if (!aTemplatePath.empty() &&
      vostra::IsFileInsideFolder(aFile, vostra::platform::PathFromUtf8(aTemplatePath)))
    return true;
  return vostra::TUserFiles::IsUserFile(vostra::platform::PathToUtf8(aFile));
}

// Joins the prefix and a fresh GUID without its hyphens. Each rewritten reference gets its own id,
// so a picture used twice yields two entries.
std::string NewContentId() {
  std::string id = kTextContentIdPrefix;
  for (char c : vostra::TResId::CreateGuid())
    if (c != '-') id += c;
  return id;
}

}  // namespace

std::string ContentIdWithoutBrackets(std::string_view aContentId) {
  std::string id = vostra::Trim(aContentId);
  if (!id.empty() && id.front() == '<') id.erase(id.begin());
  // Tested for empty again: a lone "<" has just become an empty text, on which back() would be
  // undefined.
  if (!id.empty() && id.back() == '>') id.pop_back();
  return id;
}

std::string LocalFileReference(std::string_view aFileName) {
  std::string result;
  result.reserve(aFileName.size());
  for (char c : aFileName) {
    // "%" has to be escaped as well: a file named "a%20b.png" is written "a%2520b.png", which
    // decodes to its real name and not to "a b.png".
    if (c == '%' || c == '#' || c == '?' || c == '"')
      vostra::AppendPercentHex(result, static_cast<unsigned char>(c));
    else
      result += c;
  }
  return result;
}

std::string EmbedLocalPictures(std::string aHtml, const std::string& aTemplatePath,
                               std::vector<TCidPicture>& aPictures) {
  // LocalPath joins folder and reference by plain concatenation, so the separator must be there:
  // "/t" and "a.png" would otherwise give "/ta.png".
  std::string templatePath = aTemplatePath;
  if (!templatePath.empty() && !IsSeparator(templatePath.back()))
    templatePath += static_cast<char>(fs::path::preferred_separator);
  THtmlSplicer splicer(std::move(aHtml));
  for (const THtmlImageReference& reference : splicer.ImageReferences()) {
    std::string local = LocalPath(reference.Value, templatePath);
    if (local.empty()) continue;
    fs::path file = vostra::platform::PathFromUtf8(local);
    if (!MayEmbed(file, templatePath)) continue;
    std::error_code ec;
    fs::path canonical = fs::canonical(file, ec);
    if (ec) continue;
    std::string id = NewContentId();
    // The recorded path has its links resolved, while the display name comes from the path as
    // referenced: a link "a.png" to "b.png" is stored as "b.png" but shown as "a.png".
    aPictures.push_back({vostra::platform::PathToUtf8(canonical), "<" + id + ">",
                         vostra::platform::PathToUtf8(file.filename())});
    splicer.Replace(reference.Start, reference.Length,
                    "\"" + std::string(kTextCidScheme) + id + "\"");
  }
  return splicer.OuterHtml();
}

}  // namespace inquiry
