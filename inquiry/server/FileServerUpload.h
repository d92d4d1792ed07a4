#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "framework/core/Json.h"
#include "inquiry/server/FileUploader.h"

namespace inquiry {

// What the file-manager server answered to an upload.
struct TFileServerReply {
  // The reply as the server sent it: what the mail service gets as "mail_info".
  std::string Text;
  // The reply read as a JSON object ("guId", "fileName", "fileSize").
  vostra::TJSONValue Json;
};

// Uploads a file of the engine into kUploadFolder of the file-manager server
// aServer and reads the reply. No reply raises kTextUploadFailed with the
// uploader's code and message, after aBeforeFailure has run (the send jobs
// mark the mail failed there); a reply that is not a JSON object raises the
// language text 6021. Both raise vostra::Exception.
TFileServerReply UploadToFileServer(FileUploader& aUploader, std::string_view aServer,
                                    const std::filesystem::path& aFileName,
                                    const FileUploader::TProgress& aProgress,
                                    std::string_view aRemoteName = {},
                                    const std::function<void()>& aBeforeFailure = {});

// The language text 6021: a reply that is not what the service sends.
std::string ReplyFormatErrorText();

}  // namespace inquiry
