/*
 * Converts a mail between its raw file and its separate files for header, bodies, pictures and
 * attachments. BuildOther splits the raw file into the others, and BuildRaw joins them again
 * through a fresh TRcMailRaw. BuildRaw reads the cid body, so changes to the no-cid body count
 * only after MakeCidHtmlBodyByNoCidHtmlBody has run. The header lives both in memory and in a
 * file, and the builders pass it through the file. While BuildRaw works, the raw file is nameless
 * and not valid.
 */
#include "inquiry/mail/MailComplex.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/error/Error.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/Defaults.h"
#include "inquiry/mail/CidPictures.h"
#include "inquiry/mail/HtmlText.h"
#include "inquiry/mail/MailFileIo.h"
#include "inquiry/mail/MailRaw.h"
#include "inquiry/mail/TempFileUtils.h"

namespace inquiry {

namespace fs = std::filesystem;

namespace {

// The header block of a header file is read up to its first empty line,
// and no further than this.
constexpr std::size_t kMaxHeaderBytes = 1024 * 1024;

void WriteWhole(const std::string& aFileName, std::string_view aContent) {
  WriteWholeFile(vostra::platform::PathFromUtf8(aFileName), aContent);
}

// The header lines of a file into aMsg; a missing file gives an empty header.
void LoadHeaderFile(const std::string& aFileName, TMyIdMessage& aMsg) {
  // Cleared first, so that no lines of an earlier mail remain when the file is missing or has no
  // name.
  aMsg.Clear();
  if (aFileName.empty()) return;
  std::ifstream in(vostra::platform::PathFromUtf8(aFileName), std::ios::binary);
  if (!in) return;
  std::string block;
  // The size is tested before each line is read, so the block can pass the limit by its last line.
  for (std::string line; block.size() < kMaxHeaderBytes && std::getline(in, line);) {
    // getline removes only the line feed, so the empty line of a CRLF file arrives as a single
    // carriage return.
    if (line.empty() || line == "\r") break;
    block += line;
    block += '\n';
  }
  aMsg.ParseHeaders(block);
}

// A value put on a line of its own: line breaks in it cannot add lines.
std::string OneLine(std::string aText) {
  // Each break character becomes one space, so the length stays the same: "a\r\nb" turns into "a",
  // two spaces and "b".
  for (char& c : aText)
    if (c == '\r' || c == '\n') c = ' ';
  return aText;
}

// The page readers without the client see in place of a promoted mail.
std::string PromotPage() {
  const TConfigManager* config = ConfigManager();
  // The address is escaped because it is placed into HTML, twice. The default serves when there is
  // no configuration manager.
  std::string site = HtmlEscape(config ? config->QuellinContactInformationUrl()
                                       : std::string(kDefaultQuellinContactInformationUrl));
  return vostra::SafeSprintf(kTextPromotHtml, site, site);
}

}  // namespace

// The file objects and lists exist from here on, so the builders rename, refill or clear them
// without testing for null.
TRcMailComplex::TRcMailComplex()
    : FMsgHeader(TRcMailComplexFile::Create()),
      FHtmlBody(TRcMailComplexHtmlBodyFile::Create()),
      FNoCidHtmlBody(TRcMailComplexHtmlBodyFile::Create()),
      FHtmlFileList(vostra::MakeRef<TRcMailComplexHtmlFileList>()),
      FAttachmentFileList(vostra::MakeRef<TRcMailComplexAttachmentFileList>()),
      FRaw(TRcMailComplexRawFile::Create()) {}

vostra::Ref<TRcMailComplex> TRcMailComplex::Create() { return vostra::MakeRef<TRcMailComplex>(); }

TRcMailComplex* TRcMailComplex::CreateAndAutoRelease() {
  return vostra::TRcObject::CreateAndAutoRelease<TRcMailComplex>();
}

// ---------------------------------------------------------------------------
// File names.

std::string TRcMailComplex::GetTempFileName(const std::string& aFileName) {
  return NewTempFileName(aFileName);
}

// The subject is trimmed before the extension is added: " Hi " with ".eml" gives "Hi.eml". A
// subject of blanks alone counts as empty.
std::string TRcMailComplex::SubjectPartName(const std::string& aSubject, const char* aExtension) {
  std::string subject = vostra::Trim(aSubject);
  return (subject.empty() ? std::string(kTextEmptySubject) : subject) + aExtension;
}

std::string TRcMailComplex::SubjectFileName(const std::string& aSubject, const char* aExtension) {
  return GetTempFileName(SubjectPartName(aSubject, aExtension));
}

std::string TRcMailComplex::GetRawFileName(const std::string& aSubject) {
  return SubjectFileName(aSubject, kTextEmlExtension);
}

std::string TRcMailComplex::GetMessageHeaderFileName(const std::string& aSubject) {
  return SubjectFileName(aSubject, kTextMsgHeaderExtension);
}

std::string TRcMailComplex::GetHtmlBodyFileName(const std::string& aSubject) {
  return SubjectFileName(aSubject, kTextHtmlExtension);
}

// Shares its extension with the cid body, so the two files differ only through the new name that
// each call to GetTempFileName makes.
std::string TRcMailComplex::GetNoCidHtmlBodyFileName(const std::string& aSubject) {
  return SubjectFileName(aSubject, kTextHtmlExtension);
}

// Reads the header in memory, not the header file, so it follows changes that are not saved yet.
std::string TRcMailComplex::Subject() const { return vostra::Trim(FMessageHeader.Subject); }

// ---------------------------------------------------------------------------
// The header.

void TRcMailComplex::MessageHeaderSaveToFile() {
  // A name once given is kept: a later change of subject does not move the header to another file.
  if (FMsgHeader->FileName().empty()) FMsgHeader->SetFileName(GetMessageHeaderFileName(Subject()));
  std::ostringstream out;
  FMessageHeader.WriteHeaders(out);
  WriteWhole(FMsgHeader->FileName(), out.str());
}

void TRcMailComplex::MessageHeaderLoadFromFile() {
  LoadHeaderFile(FMsgHeader->FileName(), FMessageHeader);
}

// ---------------------------------------------------------------------------
// Building.

void TRcMailComplex::BuildEmpty() {
  // The steps both empty builds share. The raw file is left to the callers, and the promotion and
  // translation flags keep their values.
  FHtmlFileList->Clear();
  FAttachmentFileList->Clear();
  FReportMessageId.clear();
  FMessageHeader.Clear();
  std::string subject = Subject();
  FMsgHeader->SetFileName(GetMessageHeaderFileName(subject));
  WriteWhole(FMsgHeader->FileName(), "");
  FHtmlBody->SetFileName(GetHtmlBodyFileName(subject));
  FHtmlBody->WriteHtmlContent("");
  FNoCidHtmlBody->SetFileName(GetNoCidHtmlBodyFileName(subject));
  FNoCidHtmlBody->WriteHtmlContent("");
  MessageHeaderLoadFromFile();
}

void TRcMailComplex::BuildEmptyWithRawNoVaild() {
  BuildEmpty();
  // Without a name there is no raw file to find; BuildRaw gives it one later.
  FRaw->SetFileName({});
  FRaw->SetValid(false);
}

void TRcMailComplex::BuildEmptyWithEmptyRaw() {
  BuildEmpty();
  FRaw->SetFileName(GetRawFileName(Subject()));
  WriteWhole(FRaw->FileName(), "");
  FRaw->SetValid(true);
}

// The raw file is read and parsed before any member changes, so an exception from those steps
// leaves this mail as it was.
void TRcMailComplex::BuildOther() {
  vostra::Ref<TRcMailRaw> raw = TRcMailRaw::Create();
  raw->RawStreamLoadFromFile(FRaw->FileName());
  raw->RawStreamToMessageAndBuilder();
  TIdMessageBuilderHtmlEx& builder = raw->Builder();

  // Taken from the parsed mail, because FMessageHeader still holds the previous header until it is
  // loaded further down.
  std::string subject = vostra::Trim(raw->Msg().Subject);
  // Only the header lines: reading the file back never takes more.
  FMsgHeader->SetFileName(GetMessageHeaderFileName(subject));
  std::ostringstream header;
  raw->Msg().WriteHeaders(header);
  WriteWhole(FMsgHeader->FileName(), header.str());

  std::string html = raw->BuilderToIndexHtmlStringWithCid();
  FHtmlBody->SetFileName(GetHtmlBodyFileName(subject));
  FHtmlBody->WriteHtmlContent(html);

  // An id that is not empty makes a later BuildRaw produce a read receipt instead of an ordinary
  // mail.
  FReportMessageId = builder.ReportMessageId();

  FHtmlFileList->Clear();
  for (std::size_t i = 0; i < builder.FHtmlFiles.Count(); ++i) {
    const TIdMessageBuilderAttachment& item = builder.FHtmlFiles[i];
    auto file = TRcMailComplexHtmlFile::Create(item.FFileName, item.FContentID,
                                               ExtractFileName(item.FName));
    // A part without a file on disk is left out of the list, so BuildRaw will not try to add it.
    if (file->Exists()) FHtmlFileList->Add(file.get());
  }
  FAttachmentFileList->Clear();
  for (std::size_t i = 0; i < builder.FAttachments.Count(); ++i) {
    const TIdMessageBuilderAttachment& item = builder.FAttachments[i];
    auto file = TRcMailComplexAttachmentFile::Create(item.FFileName, ExtractFileName(item.FName),
                                                     GetNeedTranslate(item.FExtraHeaders));
    if (file->Exists()) FAttachmentFileList->Add(file.get());
  }

  // Read back from the file just written, so memory holds the same header that a later load would
  // give.
  MessageHeaderLoadFromFile();

  // This has to follow the filling of FHtmlFileList, whose entries supply the paths for the
  // references.
  FNoCidHtmlBody->SetFileName(GetNoCidHtmlBodyFileName(subject));
  FNoCidHtmlBody->WriteHtmlContent(MakeNoCidHtmlString(html, FHtmlFileList.get()));
  FRaw->SetValid(true);
}

void TRcMailComplex::BuildRaw() {
  // A receipt takes nothing from the bodies or the lists.
  if (!FReportMessageId.empty()) return BuildReport();

  // The old raw file is given up before the work starts. If a later step throws, the mail has no
  // valid raw file, rather than one that no longer matches its parts.
  FRaw->SetFileName({});
  FRaw->SetValid(false);
  MessageHeaderSaveToFile();
  vostra::Ref<TRcMailRaw> raw = TRcMailRaw::Create();
  // The raw mail gets its header by parsing the file just saved, not by copying FMessageHeader.
  LoadHeaderFile(FMsgHeader->FileName(), raw->Msg());

  TIdMessageBuilderHtmlEx& builder = raw->Builder();
  builder.Clear();
  builder.FHtmlCharSet = "utf-8";
  builder.FHtmlContentTransfer = "base64";
  builder.FHtml = FHtmlBody->ReadHtmlContent();
  builder.SetPromotHtml(FExtension ? PromotPage() : std::string());
  // The content id must go with the picture, since the references in the cid body find it by that
  // id. The display name replaces the temporary name.
  for (TRcMailComplexHtmlFile* file : *FHtmlFileList)
    if (file)
      builder.FHtmlFiles.Add(file->FileName(), file->ContentId()).FName = file->RealFileName();
  for (TRcMailComplexAttachmentFile* file : *FAttachmentFileList) {
    if (!file) continue;
    TIdMessageBuilderAttachment& item = builder.FAttachments.Add(file->FileName());
    item.FName = file->RealFileName();
    // The translation mark travels in the part's extra headers, where BuildOther reads it again.
    SetNeedTranslate(item.FExtraHeaders, file->NeedTranslate());
  }
  raw->MessageAndBuilderToRawStream();

  std::string fileName = GetRawFileName(Subject());
  raw->RawStreamSaveToFile(fileName);
  // Name and flag are set only after the save has succeeded.
  FRaw->SetFileName(fileName);
  FRaw->SetValid(true);
}

// Works in the same order as BuildRaw, but with a fixed body and one attachment that holds the
// report lines. The promotion page is not set here.
void TRcMailComplex::BuildReport() {
  FRaw->SetFileName({});
  FRaw->SetValid(false);
  MessageHeaderSaveToFile();
  vostra::Ref<TRcMailRaw> raw = TRcMailRaw::Create();
  LoadHeaderFile(FMsgHeader->FileName(), raw->Msg());

  TIdMessageBuilderHtmlEx& builder = raw->Builder();
  builder.Clear();
  builder.SetReportMessageId(FReportMessageId);
  builder.FHtmlCharSet = "utf-8";
  builder.FHtmlContentTransfer = "base64";
  builder.FHtml = kTextMailReportHtml;

  const TMailAddressList& from = raw->Msg().From;
  // The sender of a receipt is the recipient of the mail it reports on, hence the first From
  // address. Without one the value is empty. Address and id come from mail data, so both go
  // through OneLine to keep each on its own line.
  std::string report = std::string(kTextReportingUa) + "\r\n" + kTextFinalRecipient +
                       OneLine(from.empty() ? std::string() : from.front().Address) + "\r\n" +
                       kTextOriginalMessageIdLine + OneLine(FReportMessageId) + "\r\n" +
                       kTextDisposition + "\r\n";
  // The builder takes attachments by file name, so the report is written to a temporary file
  // first.
  std::string reportFile = GetTempFileName(kTextMsgReportFileName);
  WriteWhole(reportFile, report);
  TIdMessageBuilderAttachment& item = builder.FAttachments.Add(reportFile);
  // This type marks the part as the machine-readable section of the receipt.
  item.FContentType = kMediaTypeDispositionNotification;
  SetNeedTranslate(item.FExtraHeaders, false);
  raw->MessageAndBuilderToRawStream();

  std::string fileName = GetRawFileName(Subject());
  raw->RawStreamSaveToFile(fileName);
  FRaw->SetFileName(fileName);
  FRaw->SetValid(true);
}

// ---------------------------------------------------------------------------
// The two bodies.

void TRcMailComplex::MakeCidHtmlBodyByNoCidHtmlBody(const std::string& aTempatePath) {
  FHtmlPreserTemplatePath = aTempatePath;
  // Makes the folder end in a separator: "/a/b" becomes "/a/b/". An empty path stays empty, and a
  // path that already ends in a slash is kept.
  if (!FHtmlPreserTemplatePath.empty() && FHtmlPreserTemplatePath.back() != '/' &&
      FHtmlPreserTemplatePath.back() != static_cast<char>(fs::path::preferred_separator))
    FHtmlPreserTemplatePath += static_cast<char>(fs::path::preferred_separator);
  // The list is rebuilt from the pictures found in this run, so one removed from the no-cid body
  // is no longer sent.
  FHtmlFileList->Clear();
  std::vector<TCidPicture> pictures;
  std::string html =
      EmbedLocalPictures(FNoCidHtmlBody->ReadHtmlContent(), FHtmlPreserTemplatePath, pictures);
  for (const TCidPicture& picture : pictures)
    FHtmlFileList->Add(
        TRcMailComplexHtmlFile::Create(picture.FileName, picture.ContentId, picture.DisplayName)
            .get());
  if (FHtmlBody->FileName().empty()) FHtmlBody->SetFileName(GetHtmlBodyFileName(Subject()));
  FHtmlBody->WriteHtmlContent(html);
}

// The reverse of embedding: references that find no usable picture stay in the text unchanged, and
// without a list the whole text does.
std::string TRcMailComplex::MakeNoCidHtmlString(const std::string& aHtmlStr,
                                                const TRcMailComplexHtmlFileList* aHtmlFileList) {
  if (!aHtmlFileList) return aHtmlStr;
  std::vector<TCidReplacement> pictures;
  for (const TRcMailComplexHtmlFile* file : *aHtmlFileList) {
    if (!file) continue;
    std::string id = ContentIdWithoutBrackets(file->ContentId());
    // An empty id names no picture, and a missing file would leave a dead path, so such entries
    // leave their references alone.
    if (vostra::Trim(file->RealFileName()).empty() || id.empty() || !file->Exists()) continue;
    // The replacement brings its own double quotes, and the call below drops the existing ones. So
    // 'cid:a', "cid:a" and a bare cid:a all end as one double-quoted path.
    pictures.push_back({std::move(id), "\"" + LocalFileReference(file->FileName()) + "\""});
  }
  return ReplaceCidReferences(aHtmlStr, pictures, true);
}

}  // namespace inquiry
