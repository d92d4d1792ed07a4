/*
 * Moves one mail between three forms held side by side: raw bytes, parsed message and HTML
 * builder. Loading fills FRawStream, parsing fills FMsg from it, and MessageToBuilder takes FMsg
 * apart into FBuilder; BuilderToMessage and MessageToRawStream go the other way. A change in one
 * form reaches the others only when the matching conversion is called. The builder is also
 * rendered as an HTML page in a temporary file, and IndexHtmlFileNameToBuilder reads such a page
 * back.
 */
#include "inquiry/mail/MailRaw.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <streambuf>
#include <system_error>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/error/Error.h"
#include "framework/platform/Paths.h"
#include "framework/rc/ContainerErrors.h"
#include "framework/util/AtomicFile.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/CidPictures.h"
#include "inquiry/mail/HtmlText.h"
#include "inquiry/mail/MailFileIo.h"
#include "inquiry/mail/TempFileUtils.h"
#include "inquiry/mail/TempFilenameBuilder.h"

namespace inquiry {

namespace fs = std::filesystem;

namespace {

std::string ReadLimited(std::istream& aStream, std::int64_t aLength, const std::string& aName) {
  // Checked before the allocation below, so an oversized length costs no memory.
  if (aLength > kMaxRawMailBytes) throw vostra::EInOutError(aName + ": too big");
  std::string bytes(static_cast<std::size_t>(aLength), '\0');
  aStream.read(bytes.data(), static_cast<std::streamsize>(aLength));
  // The stream may end early: with aLength 10 and 7 bytes left, the string shrinks to 7 instead of
  // keeping three zero bytes. A short read alone is no error; only a bad stream raises.
  bytes.resize(static_cast<std::size_t>(aStream.gcount()));
  if (aStream.bad()) throw vostra::EInOutError(aName);
  return bytes;
}

void WriteWhole(const std::string& aFileName, std::string_view aContent) {
  WriteWholeFile(vostra::platform::PathFromUtf8(aFileName), aContent);
}

// Appends what is written to a string: a mail is written once, in place,
// instead of growing a stream's buffer and copying it out.
class TStringAppendBuffer : public std::streambuf {
 public:
  explicit TStringAppendBuffer(std::string& aOut) : FOut(aOut) {}

 private:
  std::streamsize xsputn(const char* aData, std::streamsize aCount) override {
    FOut.append(aData, static_cast<std::size_t>(aCount));
    return aCount;
  }
  // No put area is ever set, so single characters arrive here one by one while blocks go through
  // xsputn. For eof nothing is appended, and not_eof turns it into a value that signals success.
  int_type overflow(int_type aChar) override {
    if (!traits_type::eq_int_type(aChar, traits_type::eof()))
      FOut.push_back(traits_type::to_char_type(aChar));
    return traits_type::not_eof(aChar);
  }

  std::string& FOut;
};

// About what the written mail takes: Base64 makes 4 of 3 bytes and a line
// end every 76 characters; headers and boundaries add a little per part.
std::size_t EstimatedSize(const TMyIdMessage& aMsg) {
  // Allowance for the headers and boundary of one part, and once for the mail itself.
  constexpr std::size_t kPerPart = 4096;
  std::size_t size = 2 * aMsg.Body.size() + kPerPart;
  for (const TIdMessagePart& part : aMsg.MessageParts) {
    auto content = static_cast<std::size_t>(std::max<std::int64_t>(part.ContentSize(), 0));
    // For 5700 bytes: 1900 groups of three make 7600 characters, 100 lines of 76, each 78 with its
    // line end, so 7800. The extra two lines cover what the integer divisions round away.
    size += content / 3 * 4 / 76 * 78 + 2 * 78 + kPerPart;
  }
  // The result is only used to reserve memory, so a cap is harmless: a larger mail makes the
  // string grow while it is written.
  return std::min<std::size_t>(size, static_cast<std::size_t>(kMaxRawMailBytes) * 2);
}

}  // namespace

vostra::Ref<TRcMailRaw> TRcMailRaw::Create() { return vostra::MakeRef<TRcMailRaw>(); }

TRcMailRaw* TRcMailRaw::CreateAndAutoRelease() {
  return vostra::TRcObject::CreateAndAutoRelease<TRcMailRaw>();
}

// ---------------------------------------------------------------------------
// The raw bytes.

void TRcMailRaw::RawStreamLoadFromFile(const std::string& aFileName) {
  fs::path file = vostra::platform::PathFromUtf8(aFileName);
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  if (!in || ec) throw vostra::EInOutError(aFileName + (ec ? ": " + ec.message() : ""));
  FRawStream = ReadLimited(in, static_cast<std::int64_t>(size), aFileName);
}

void TRcMailRaw::RawStreamLoadFromStream(std::istream& aStream, std::int64_t aLength) {
  // The flags are cleared first because seeking fails on a stream whose fail bit is still set. The
  // length is then the end position, and a stream that cannot tell it (-1) counts as empty.
  if (aLength <= 0) {
    aStream.clear();
    aStream.seekg(0, std::ios::end);
    std::streamoff end = aStream.tellg();
    aStream.seekg(0, std::ios::beg);
    aLength = end > 0 ? end : 0;
  }
  FRawStream = ReadLimited(aStream, aLength, "stream");
}

void TRcMailRaw::RawStreamSaveToFile(const std::string& aFileName) const {
  WriteWhole(aFileName, FRawStream);
}

void TRcMailRaw::RawStreamSaveToStrings(std::vector<std::string>& aStrings) const {
  aStrings.clear();
  std::size_t start = 0;
  while (start < FRawStream.size()) {
    std::size_t end = FRawStream.find('\n', start);
    if (end == std::string::npos) end = FRawStream.size();
    // The test end > start keeps an empty line from looking at the byte before it, which belongs
    // to the previous line or lies before the string. "a\r\n\r\nb" gives "a", "" and "b"; a final
    // line end adds no empty string.
    std::size_t stop = end > start && FRawStream[end - 1] == '\r' ? end - 1 : end;
    aStrings.emplace_back(FRawStream, start, stop - start);
    start = end + 1;
  }
}

// ---------------------------------------------------------------------------
// Conversions.

bool TRcMailRaw::RawStreamToMessage() { return FMsg.Parse(FRawStream); }

// The builder is filled even when parsing fails, from whatever the message then holds; the result
// tells only about the parsing.
bool TRcMailRaw::RawStreamToMessageAndBuilder() {
  bool parsed = RawStreamToMessage();
  MessageToBuilder();
  return parsed;
}

void TRcMailRaw::BuilderToMessage() {
  // Overwrites the builder's own plain text, so whoever still needs that text must take it before
  // this call. It has to be set before FillMessage for the message to get it.
  FBuilder.FPlainText = kTextHtmlViewerNeeded;
  FBuilder.FillMessage(&FMsg);
  for (TIdMessagePart& part : FMsg.MessageParts)
    if (part.Kind == TIdMessagePartKind::AttachmentFile && !part.DisplayName.empty())
      part.FileName = part.DisplayName;
}

void TRcMailRaw::MessageAndBuilderToRawStream() {
  BuilderToMessage();
  MessageToRawStream();
}

void TRcMailRaw::MessageToRawStream() {
  // Clearing alone would keep the old capacity. Giving it back before the reserve avoids holding
  // two large buffers at once, but the previous raw bytes are gone even when Write fails below.
  FRawStream.clear();
  FRawStream.shrink_to_fit();
  FRawStream.reserve(EstimatedSize(FMsg));
  TStringAppendBuffer buffer(FRawStream);
  std::ostream out(&buffer);
  vostra::Ref<vostra::IError> error;
  if (!FMsg.Write(out, &error)) throw vostra::EInOutError(vostra::TError::MessageOf(error));
}

void TRcMailRaw::MessageToBuilder() {
  // TTempFileManager registers this builder in its constructor and takes it back in its
  // destructor, so the conversion works only during the manager's life. The check comes before
  // FBuilder is touched.
  vostra::Ref<IMessageBuilderTempFilenameBuilder> maker = TempFilenameBuilder();
  if (!maker) throw vostra::Exception(kTextTempFileManagerNotBuilt);
  FBuilder.InitByIdMessage(FMsg, maker);
}

// ---------------------------------------------------------------------------
// Attachments.

const TIdMessageBuilderAttachment& TRcMailRaw::Attachment(int aIndex) const {
  // The negative test must come first: cast to size_t, -1 would turn into a huge number.
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= FBuilder.FAttachments.Count())
    throw vostra::EArgumentOutOfRange();
  return FBuilder.FAttachments[static_cast<std::size_t>(aIndex)];
}

std::string TRcMailRaw::GetBuilderAttachmentName(int aIndex) const {
  const TIdMessageBuilderAttachment& item = Attachment(aIndex);
  if (!item.FName.empty()) return item.FName;
  std::string name = ExtractFileName(item.FFileName);
  return name.empty() ? item.FContentID : name;
}

bool TRcMailRaw::GetBuilderAttachmentNeedTranslate(int aIndex) const {
  return GetNeedTranslate(Attachment(aIndex).FExtraHeaders);
}

void TRcMailRaw::SetBuilderAttachmentNeedTranslate(int aIndex, bool aNeedTranslate) {
  // Called for its range check alone; it returns a const reference, so the change below goes
  // through FBuilder.
  Attachment(aIndex);
  SetNeedTranslate(FBuilder.FAttachments[static_cast<std::size_t>(aIndex)].FExtraHeaders,
                   aNeedTranslate);
}

void TRcMailRaw::BuilderAttachmentSaveToFile(int aIndex, const std::string& aFileName) const {
  const TIdMessageBuilderAttachment& item = Attachment(aIndex);
  // Data held in memory wins over a file name. Otherwise the source is opened before the target is
  // touched, so a missing source leaves an existing target as it was.
  if (item.FData) return WriteWhole(aFileName, *item.FData);
  std::ifstream in(vostra::platform::PathFromUtf8(item.FFileName), std::ios::binary);
  if (!in) throw vostra::EInOutError(item.FFileName);
  CopyToFile(in, vostra::platform::PathFromUtf8(aFileName));
}

int TRcMailRaw::IndexOfBuilderAttachmentByFileName(const std::string& aFileName) const {
  // Compares the whole FFileName, so a bare name does not find an attachment stored with its
  // folder.
  for (std::size_t i = 0; i < FBuilder.FAttachments.Count(); ++i)
    if (vostra::SameText(FBuilder.FAttachments[i].FFileName, aFileName)) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------
// Rendering.

std::string TRcMailRaw::BuilderToIndexHtmlStringWithCid() {
  // The HTML is returned as it stands; only without it is the plain text used. There an empty line
  // still yields an empty div, which keeps the number of lines.
  if (!FBuilder.FHtml.empty()) return FBuilder.FHtml;
  std::string html;
  std::size_t start = 0;
  const std::string& plain = FBuilder.FPlainText;
  while (start < plain.size()) {
    std::size_t end = plain.find('\n', start);
    if (end == std::string::npos) end = plain.size();
    std::size_t stop = end > start && plain[end - 1] == '\r' ? end - 1 : end;
    html +=
        "<div>" + HtmlEscape(std::string_view(plain).substr(start, stop - start)) + "</div>\r\n";
    start = end + 1;
  }
  return html;
}

std::string TRcMailRaw::BuilderToIndexHtmlString() {
  std::vector<TCidReplacement> pictures;
  for (std::size_t i = 0; i < FBuilder.FHtmlFiles.Count(); ++i) {
    const TIdMessageBuilderAttachment& item = FBuilder.FHtmlFiles[i];
    std::string id = ContentIdWithoutBrackets(item.FContentID);
    std::error_code ec;
    // A picture without a name, an id or a regular file on the disk is left out, so its "cid:"
    // reference stays in the page unreplaced.
    if (item.FFileName.empty() || id.empty() ||
        !fs::is_regular_file(vostra::platform::PathFromUtf8(item.FFileName), ec))
      continue;
    pictures.push_back({std::move(id), LocalFileReference(item.FFileName)});
  }
  // Kept for IndexHtmlString and replaced by each rendering, including those that start from the
  // two methods writing a page file.
  FIndexHtmlString = ReplaceCidReferences(BuilderToIndexHtmlStringWithCid(), pictures, false);
  return FIndexHtmlString;
}

std::string TRcMailRaw::IndexFileName(const char* aName) const {
  std::string subject = vostra::Trim(FMsg.Subject);
  return NewTempFileName(subject.empty() ? std::string(aName) : subject + "_" + aName);
}

std::string TRcMailRaw::BuilderToIndexHtmlFileName() {
  std::string html = BuilderToIndexHtmlString();
  std::string fileName = IndexFileName(kTextIndexHtml);
  WriteHtmlFile(vostra::platform::PathFromUtf8(fileName), html);
  // Set only after the write succeeded, so a failure leaves the name of the page before.
  FIndexHtmlFileName = fileName;
  return fileName;
}

// aProc changes a copy: FIndexHtmlString keeps the text before the change, and FIndexHtmlFileName
// is not moved to the custom page.
std::string TRcMailRaw::CustomBuilderIndexHtml(const std::function<void(std::string&)>& aProc) {
  std::string html = BuilderToIndexHtmlString();
  if (aProc) aProc(html);
  std::string fileName = IndexFileName(kTextCustomIndexHtml);
  WriteHtmlFile(vostra::platform::PathFromUtf8(fileName), html);
  return fileName;
}

void TRcMailRaw::IndexHtmlFileNameToBuilder(const std::string& aLocalPathBase) {
  FIndexHtmlFileNameToBuilderaLocalPathBase = aLocalPathBase;
  // Without this, a missing index file would leave FHtml empty and the next rendering would fall
  // back to the old plain text.
  FBuilder.FPlainText.clear();
  FBuilder.FHtmlCharSet = "utf-8";
  FBuilder.FHtmlContentTransfer = "base64";
  // The inline files are rebuilt from the pictures found in the page, so keeping the old ones
  // would list them twice. FAttachments is left alone.
  FBuilder.FHtmlFiles.Clear();
  fs::path file = vostra::platform::PathFromUtf8(FIndexHtmlFileName);
  std::error_code ec;
  if (FIndexHtmlFileName.empty() || !fs::is_regular_file(file, ec)) {
    FBuilder.FHtml.clear();
    return;
  }
  std::vector<TCidPicture> pictures;
  FBuilder.FHtml = EmbedLocalPictures(ReadHtmlFile(file), aLocalPathBase, pictures);
  for (const TCidPicture& picture : pictures)
    FBuilder.FHtmlFiles.Add(picture.FileName, picture.ContentId).FName = picture.DisplayName;
}

// The rendered text and the index file name are not reset, so IndexHtmlFileNameToBuilder can still
// read the page afterwards.
void TRcMailRaw::Clear() {
  ClearRawStream();
  ClearMessage();
  ClearBuilder();
}

}  // namespace inquiry
