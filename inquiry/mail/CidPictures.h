#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inquiry {

// A local picture that HTML now names by content id.
struct TCidPicture {
  // The local file (UTF-8 path).
  std::string FileName;
  // "<zelkor_...>", with angle brackets.
  std::string ContentId;
  // The file's own name.
  std::string DisplayName;
};

// Rewrites the picture references of aHtml (each img's src, every other
// element's background) that name a local file into "cid:" references to a
// new content id, and gives the document's outer HTML (THtmlSplicer); every
// other byte stays. A reference is URL-decoded; "file:///..." names a local
// path, else aTemplatePath (a folder, may be empty) followed by the
// reference when that file exists, else the reference itself. It is
// rewritten only when that is an existing file inside this run's temporary
// folder, inside aTemplatePath, or one the user chose in this run
// (TTempFileManager::AllowUserFile), links resolved: HTML quoted from
// someone else's mail cannot pull another local file into a mail. Every
// other reference stays as it is. aPictures gets one entry per rewritten
// reference, in the order of the text.
std::string EmbedLocalPictures(std::string aHtml, const std::string& aTemplatePath,
                               std::vector<TCidPicture>& aPictures);

// How HTML names a local file: its path, with "%", "#", "?" and the double
// quotation mark as %XX, so that the browser reads the same path and
// EmbedLocalPictures finds it again.
std::string LocalFileReference(std::string_view aFileName);

// A content id without its angle brackets and surrounding blanks.
std::string ContentIdWithoutBrackets(std::string_view aContentId);

}  // namespace inquiry
