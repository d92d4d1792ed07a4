/*
 * Sends a file through the uploader and turns its way of failing, a blank text with a stored code
 * and message, into exceptions, while a good reply comes back both as text and as parsed JSON.
 */
#include "inquiry/server/FileServerUpload.h"

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/config/LanguageManager.h"

namespace inquiry {

std::string ReplyFormatErrorText() {
  return BuiltSingleton(LanguageManager(), kTextLanguageNotBuilt).LanguageId(kTextIdReplyFormat);
}

TFileServerReply UploadToFileServer(FileUploader& aUploader, std::string_view aServer,
                                    const std::filesystem::path& aFileName,
                                    const FileUploader::TProgress& aProgress,
                                    std::string_view aRemoteName,
                                    const std::function<void()>& aBeforeFailure) {
  TFileServerReply reply;
  reply.Text = aUploader.UploadFile(aServer, kUploadFolder, aFileName, aProgress, aRemoteName);
  // Only the trimmed copy is judged and parsed; reply.Text keeps the server's text unchanged.
  const std::string trimmed = vostra::Trim(reply.Text);
  if (trimmed.empty()) {
    // Runs before the throw, so the caller's record is already marked when the exception reaches
    // its handlers.
    if (aBeforeFailure) aBeforeFailure();
    throw vostra::Exception(vostra::SafeSprintf(kTextUploadFailed, aUploader.GetLastError(),
                                                aUploader.GetLastErrorMessage()));
  }
  auto json = vostra::TServerAccess::JsonReplyOf(trimmed);
  if (!json) throw vostra::Exception(ReplyFormatErrorText());
  reply.Json = std::move(json->Obj());
  return reply;
}

}  // namespace inquiry
