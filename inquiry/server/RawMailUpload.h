#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "inquiry/server/FileServerUpload.h"
#include "inquiry/server/FileUploader.h"

namespace inquiry {

// The header lines of a mail (up to the blank line that ends them) without
// its Bcc fields, continuation lines included: the mail service relays the
// uploaded mail to every recipient, who must not see the blind copies.
std::string RemoveBccField(std::string_view aHead);

// Copies the raw mail aRawFile to aTarget with RemoveBccField applied to its
// top-level header; the body goes as it stands. EInOutError when the mail
// cannot be read or the copy written.
void CopyRawMailWithoutBcc(const std::filesystem::path& aRawFile,
                           const std::filesystem::path& aTarget);

// Uploads a raw mail for sending: a copy named kTextRawUploadFileName in the
// run's temporary folder (without Bcc), uploaded to the configured
// file-manager server and removed however the upload ends. Fails as
// UploadToFileServer does; aBeforeFailure runs before a failed upload raises.
TFileServerReply UploadRawMail(FileUploader& aUploader, const std::string& aRawFileName,
                               const FileUploader::TProgress& aProgress,
                               const std::function<void()>& aBeforeFailure = {});

}  // namespace inquiry
