#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "inquiry/server/FileUploader.h"

namespace inquiry {

class TRcCloudMail;
class TRcInquiry;
class TRcMailComplex;
class TRcResPath;

// Attachments larger than kBigAttachmentSize do not travel inside the mail:
// they go to the file-manager server, and the mail's HTML body gets a box of
// download links in their place. Shared by the inquiry and the cloud-mail
// send jobs.

// Shows a progress text of the job.
using TShowBigAttachmentText = std::function<void(const std::string& aText)>;

// The icon class of a file in the download box, by its extension (from the
// last dot, compared exactly: "DOC" is "normal").
std::string GetAttachmentIconClass(std::string_view aFileName);

// Uploads the file aFileName under the name aDisplayName and gives its entry
// of the download box, a line feed and a carriage return after it. A blank
// reply raises kTextUploadFailed with the uploader's code and message, a
// reply that is not a JSON object the language text 6021 (both
// vostra::Exception).
std::string UploadBigAttachment(FileUploader& aUploader, const std::string& aFileName,
                                const std::string& aDisplayName,
                                const FileUploader::TProgress& aProgress);

// Puts the download box holding aEntries at the end of the body of the HTML
// file aHtmlFileName (UTF-8 with a byte-order mark) and writes the file anew
// from its html element. Blank entries: false, and the file stays as it is.
// A document without a body element gets no box, but is still written anew.
bool InsertBigAttachmentBox(const std::string& aEntries, const std::string& aHtmlFileName);

// Replaces every big attachment of aMail (nothing for nil): from the last
// attachment to the first, each one larger than kBigAttachmentSize is
// uploaded (aShowText tells which) and leaves the attachment list, and the
// box of their entries goes into the mail's no-cid body (a blank one first
// becomes an empty document), from which the cid body is then made again. The mail's files are
// working copies; an upload that fails raises and leaves the mail half-changed.
void UploadBigAttachmentsOfMail(TRcMailComplex* aMail, FileUploader& aUploader,
                                const TShowBigAttachmentText& aShowText,
                                const FileUploader::TProgress& aProgress);

// The inquiry send job's copy: the big attachments of the mail of one inquiry.
void UploadBigAttachments(const TRcResPath* aInquiryResPath, const TRcInquiry* aInquiry,
                          TRcMailComplex* aMail, FileUploader& aUploader,
                          const TShowBigAttachmentText& aShowText,
                          const FileUploader::TProgress& aProgress);

namespace quellin {

// The cloud-mail send job's copy: the big attachments of the mail of one cloud mail.
void UploadBigAttachments(const TRcResPath* aMailResPath, const TRcCloudMail* aCloudMail,
                          TRcMailComplex* aMail, FileUploader& aUploader,
                          const TShowBigAttachmentText& aShowText,
                          const FileUploader::TProgress& aProgress);

}  // namespace quellin

}  // namespace inquiry
