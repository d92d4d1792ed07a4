/*
 * Moves large attachments out of a mail: their files go to a file server and the HTML body gets
 * download links instead. UploadBigAttachmentsOfMail drives the work on the mail object in place.
 * It collects one list entry from UploadBigAttachment for each attachment above the size limit and
 * removes that attachment from the mail. It then sees to it that a body file exists, has
 * InsertBigAttachmentBox write the entries into it, and finally has the cid body made again from
 * the edited one.
 */
#include "inquiry/server/BigAttachmentUtils.h"

#include <array>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/server/FormEncoder.h"
#include "framework/server/JsonObj.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/mail/HtmlSplicer.h"
#include "inquiry/mail/HtmlText.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/server/FileServerUpload.h"
#include "inquiry/util/MailUtils.h"

namespace inquiry {

namespace {

// Pairs a file extension, without its dot, with the CSS class of its icon. Several extensions may
// share a class, but the first entry that matches an extension decides.
struct TIconClass {
  std::string_view Extension;
  std::string_view Class;
};

// clang-format off
constexpr std::array kIconClasses{
    TIconClass{"doc", "word"}, TIconClass{"docx", "word"},
    TIconClass{"xls", "excel"}, TIconClass{"xlsx", "excel"},
    TIconClass{"rar", "rar"}, TIconClass{"zip", "rar"}, TIconClass{"7z", "rar"},
    TIconClass{"arj", "rar"}, TIconClass{"cab", "rar"},
    TIconClass{"txt", "txt"}, TIconClass{"rtf", "txt"},
    TIconClass{"bmp", "bmp"}, TIconClass{"tiff", "bmp"},
    TIconClass{"jpg", "jpg"}, TIconClass{"jpeg", "jpg"},
    TIconClass{"ppt", "ppt"}, TIconClass{"pptx", "ppt"},
    TIconClass{"exe", "exe"}, TIconClass{"apk", "apk"}, TIconClass{"pdf", "pdf"},
    TIconClass{"png", "png"},
    TIconClass{"html", "browser"}, TIconClass{"htm", "browser"}, TIconClass{"xml", "browser"},
    TIconClass{"xht", "browser"}, TIconClass{"xhtml", "browser"}, TIconClass{"svg", "browser"},
    TIconClass{"shtml", "browser"},
    TIconClass{"mp3", "audio"}, TIconClass{"wav", "audio"}, TIconClass{"wave", "audio"},
    TIconClass{"ogg", "audio"}, TIconClass{"wma", "audio"}, TIconClass{"aac", "audio"},
    TIconClass{"mp4", "video"}, TIconClass{"rm", "video"}, TIconClass{"ram", "video"},
    TIconClass{"flv", "video"}, TIconClass{"avi", "video"}, TIconClass{"hlv", "video"},
    TIconClass{"mka", "video"}, TIconClass{"mkv", "video"}, TIconClass{"mpeg", "video"},
    TIconClass{"mpeg1", "video"}, TIconClass{"mpg", "video"}, TIconClass{"oga", "video"},
};
// clang-format on

constexpr std::string_view kNormalIconClass = "normal";
// Has an explicit body element, because InsertBigAttachmentBox places the box at the end of the
// body.
constexpr std::string_view kEmptyHtmlDocument = "<html><head></head><body></body></html>";

// The file-manager server, as configured.
std::string FileManagerServer() {
  return BuiltSingleton(ConfigManager(), kTextConfigNotBuilt).QuellinFileManagerServerUrl();
}

// The box around the entries; its white space is what readers of sent mails
// have always seen.
std::string DownloadBox(const std::string& aEntries) {
  return std::string("<div class=\"attachbox\"><div class=\"title\"><p>") +
         kTextBigAttachmentBoxTitle + "</p></div>     <div class=\"content\">       <ul>" +
         aEntries + "        </ul>     </div> </div>";
}

}  // namespace

// Only the text after the last dot counts: "report.final.pdf" gives "pdf". A name that ends in a
// dot has an empty extension, matches no entry and gets the normal class.
std::string GetAttachmentIconClass(std::string_view aFileName) {
  std::size_t dot = aFileName.rfind('.');
  std::size_t separator = aFileName.find_last_of("/\\");
  // A dot before the last separator belongs to a folder: in "v1.2/readme" the dot is at 2 and the
  // slash at 4, so the file has no extension.
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator))
    return std::string(kNormalIconClass);
  std::string_view extension = aFileName.substr(dot + 1);
  for (const TIconClass& entry : kIconClasses)
    if (entry.Extension == extension) return std::string(entry.Class);
  return std::string(kNormalIconClass);
}

std::string UploadBigAttachment(FileUploader& aUploader, const std::string& aFileName,
                                const std::string& aDisplayName,
                                const FileUploader::TProgress& aProgress) {
  // Read once and used for both the upload and the link, so the link names the server that
  // received the file.
  const std::string server = FileManagerServer();
  const TFileServerReply reply =
      UploadToFileServer(aUploader, server, aFileName, aProgress, aDisplayName);
  const std::string guId = vostra::TJsonObj::OptString(reply.Json, "guId");
  const std::string fileName = vostra::TJsonObj::OptString(reply.Json, "fileName");
  // Two encodings in this order: the values are percent-encoded for their place in the URL, then
  // the finished URL is escaped for the href attribute. An & in the file name becomes %26 and so
  // cannot be taken for a parameter separator.
  const std::string link =
      HtmlEscape(vostra::SafeSprintf(kBigAttachmentLink, FileUploader::ServerUrl(server),
                                     vostra::PercentEncode(guId), vostra::PercentEncode(fileName)));
  const std::string size =
      vostra::Trim(FormatByteSize(vostra::TJsonObj::OptInt64(reply.Json, "fileSize")));
  // The icon and the visible name come from aDisplayName, while the link carries the name the
  // server reported. aDisplayName is plain text and is escaped here; the caller must not escape it
  // beforehand.
  return "<li><span><p><a href=\"" + link + "\">" + kTextBigAttachmentDownload +
         "</a></p></span><div class=\"" + GetAttachmentIconClass(aDisplayName) +
         "\"></div><a href=\"" + link + "\">" + HtmlEscape(aDisplayName) + "</a> （" + size +
         "）</li>\n\r";
}

// aEntries is inserted as ready HTML, so its texts must already be escaped, as UploadBigAttachment
// does. Blank entries return false before the file is touched.
bool InsertBigAttachmentBox(const std::string& aEntries, const std::string& aHtmlFileName) {
  if (vostra::Trim(aEntries).empty()) return false;
  auto file = TRcMailComplexHtmlBodyFile::Create(aHtmlFileName);
  THtmlSplicer html(file->ReadHtmlContent());
  // The insertion changes the text held by the splicer; the file sees it only through
  // WriteHtmlContent below.
  if (auto bodyEnd = html.BodyEnd()) html.Insert(*bodyEnd, DownloadBox(aEntries));
  file->WriteHtmlContent(html.OuterHtml());
  return true;
}

void UploadBigAttachmentsOfMail(TRcMailComplex* aMail, FileUploader& aUploader,
                                const TShowBigAttachmentText& aShowText,
                                const FileUploader::TProgress& aProgress) {
  if (aMail == nullptr) return;
  TRcMailComplexAttachmentFileList* attachments = aMail->AttachmentFileList();
  std::string entries;
  // Runs backwards because Delete(i) moves up only items already visited. It also sets the order
  // of the links: with large attachments at 1 and 2, the entry for 2 comes first in the box.
  for (int i = attachments->GetCount() - 1; i >= 0; --i) {
    TRcMailComplexAttachmentFile* attachment = attachments->GetItem(i);
    // An attachment of exactly kBigAttachmentSize stays in the mail; only a larger one is
    // uploaded.
    if (attachment == nullptr || attachment->FileSize() <= kBigAttachmentSize) continue;
    // The name the mail shows, not the temporary file's, which carries a
    // time and has lost the characters file names cannot hold.
    std::string name = attachment->RealFileName();
    // Without a usable display name, the last part of the file's path serves, so the link text
    // shows no folders.
    if (vostra::Trim(name).empty())
      name = vostra::platform::PathToUtf8(
          vostra::platform::PathFromUtf8(attachment->FileName()).filename());
    // The callback may be empty. It is told before the upload starts, so the text can stand while
    // the transfer runs.
    if (aShowText) aShowText(vostra::SafeSprintf(kTextUploadingBigAttachment, name));
    entries += UploadBigAttachment(aUploader, attachment->FileName(), name, aProgress);
    // Comes after the upload has returned: if that throws, this attachment is still in the list.
    attachments->Delete(i);
  }
  TRcMailComplexHtmlBodyFile* body = aMail->NoCidHtmlBody();
  // Only a mail that lost an attachment has its body prepared; otherwise no file name is set and
  // no skeleton is written.
  if (!entries.empty()) {
    // InsertBigAttachmentBox opens the body by its file name, so a body that has none yet gets one
    // made from the subject before anything is read or written.
    if (body->FileName().empty())
      body->SetFileName(TRcMailComplex::GetNoCidHtmlBodyFileName(aMail->MessageHeader().Subject));
    // The attachments have left the mail: a mail without body text gets a
    // body for their links, or its recipients would get neither.
    if (vostra::Trim(body->ReadHtmlContent()).empty()) body->WriteHtmlContent(kEmptyHtmlDocument);
  }
  // False means there were no entries, and the cid body is then left as it was. Otherwise it must
  // be made again after the insertion, since it is derived from the body that has just changed.
  if (InsertBigAttachmentBox(entries, body->FileName())) aMail->MakeCidHtmlBodyByNoCidHtmlBody();
}

// The outcome depends on the mail alone: the path and the inquiry do not affect which attachments
// are moved.
void UploadBigAttachments(const TRcResPath* /*aInquiryResPath*/, const TRcInquiry* /*aInquiry*/,
                          TRcMailComplex* aMail, FileUploader& aUploader,
                          const TShowBigAttachmentText& aShowText,
                          const FileUploader::TProgress& aProgress) {
  UploadBigAttachmentsOfMail(aMail, aUploader, aShowText, aProgress);
}

// Shares its work with the inquiry form, so a change to the size rule or the box applies to cloud
// mails too.
void quellin::UploadBigAttachments(const TRcResPath* /*aMailResPath*/,
                                   const TRcCloudMail* /*aCloudMail*/, TRcMailComplex* aMail,
                                   FileUploader& aUploader, const TShowBigAttachmentText& aShowText,
                                   const FileUploader::TProgress& aProgress) {
  UploadBigAttachmentsOfMail(aMail, aUploader, aShowText, aProgress);
}

}  // namespace inquiry
