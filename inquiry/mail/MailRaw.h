#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/mime/IdMessageBuilderEx.h"
#include "inquiry/mime/MyIdMessage.h"

namespace inquiry {

// The largest raw mail read into memory.
inline constexpr std::int64_t kMaxRawMailBytes = std::int64_t{512} * 1024 * 1024;

// One mail as its raw bytes, its parsed message and an HTML builder, with
// the conversions between the three and its rendering as one HTML page.
// Files it makes go to the engine's temporary folder (TTempFileManager).
// File names are UTF-8 paths. One thread at a time.
class TRcMailRaw : public vostra::TRcObject {
 public:
  TRcMailRaw() = default;
  static vostra::Ref<TRcMailRaw> Create();
  // Handed to the calling thread's innermost pool: the caller does not own it.
  static TRcMailRaw* CreateAndAutoRelease();

  const std::string& RawStream() const { return FRawStream; }
  TMyIdMessage& Msg() { return FMsg; }
  TIdMessageBuilderHtmlEx& Builder() { return FBuilder; }
  const std::string& IndexHtmlString() const { return FIndexHtmlString; }
  const std::string& IndexHtmlFileName() const { return FIndexHtmlFileName; }
  void SetIndexHtmlFileName(std::string aFileName) { FIndexHtmlFileName = std::move(aFileName); }

  // The raw bytes in and out; EInOutError when a file cannot be read or
  // written, or holds more than kMaxRawMailBytes.
  void RawStreamLoadFromFile(const std::string& aFileName);
  // aLength bytes from the stream's position; 0 or less: the whole stream from its start.
  void RawStreamLoadFromStream(std::istream& aStream, std::int64_t aLength);
  void RawStreamSaveToFile(const std::string& aFileName) const;
  // The raw mail's lines, without their line ends.
  void RawStreamSaveToStrings(std::vector<std::string>& aStrings) const;

  // Parses the raw bytes as a mail file; false (with what could be read)
  // when they are no mail.
  bool RawStreamToMessage();
  // RawStreamToMessage, then MessageToBuilder.
  bool RawStreamToMessageAndBuilder();
  // The builder's plain text becomes the viewer text, the builder fills the
  // message, and a file part with a display name is sent under that name.
  void BuilderToMessage();
  // BuilderToMessage, then MessageToRawStream.
  void MessageAndBuilderToRawStream();
  // Writes the message into the raw bytes as a file; EInOutError when a
  // part's file cannot be read.
  void MessageToRawStream();
  // Takes the message apart into the builder; its parts become files in the
  // temporary folder (kTextTempFileManagerNotBuilt without a manager).
  void MessageToBuilder();

  // Attachments of the builder by index (vostra::EArgumentOutOfRange outside).
  // The display name, else the file's name, else the content id.
  std::string GetBuilderAttachmentName(int aIndex) const;
  bool GetBuilderAttachmentNeedTranslate(int aIndex) const;
  void SetBuilderAttachmentNeedTranslate(int aIndex, bool aNeedTranslate);
  // Copies the attachment's file or data to aFileName.
  void BuilderAttachmentSaveToFile(int aIndex, const std::string& aFileName) const;
  // The first attachment whose file has that name (without regard to case); -1 when none.
  int IndexOfBuilderAttachmentByFileName(const std::string& aFileName) const;

  // The mail as one HTML text with "cid:" references: the builder's HTML,
  // else each plain-text line escaped inside a div.
  std::string BuilderToIndexHtmlStringWithCid();
  // The same with every "cid:" reference of an inline file that exists
  // replaced by the file's path.
  std::string BuilderToIndexHtmlString();
  // Writes BuilderToIndexHtmlString into a new temporary file named by the
  // subject and "_index.html" ("index.html" without subject) and keeps its name.
  std::string BuilderToIndexHtmlFileName();
  // The reverse: the index file becomes the builder's HTML (empty when the
  // file is missing), its local pictures inline files by content id
  // (EmbedLocalPictures, relative references against aLocalPathBase); no
  // plain text, HTML in UTF-8 and base64.
  void IndexHtmlFileNameToBuilder(const std::string& aLocalPathBase);
  // Lets aProc change the rendered text, writes it to a new temporary file
  // named by the subject and "_custom_index.html" and returns its name.
  std::string CustomBuilderIndexHtml(const std::function<void(std::string&)>& aProc);

  void Clear();
  void ClearRawStream() { FRawStream.clear(); }
  void ClearMessage() { FMsg.Clear(); }
  void ClearMessageHeader() { FMsg.ClearHeader(); }
  void ClearMessageBody() { FMsg.ClearBody(); }
  void ClearBuilder() { FBuilder.Clear(); }

 protected:
  ~TRcMailRaw() override = default;

 private:
  const TIdMessageBuilderAttachment& Attachment(int aIndex) const;
  // A new temporary file named by the subject, "_" and aName; aName alone without subject.
  std::string IndexFileName(const char* aName) const;

  std::string FRawStream;
  TMyIdMessage FMsg;
  TIdMessageBuilderHtmlEx FBuilder;
  std::string FIndexHtmlString;
  std::string FIndexHtmlFileName;
  std::string FIndexHtmlFileNameToBuilderaLocalPathBase;
};

}  // namespace inquiry
