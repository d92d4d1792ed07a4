#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "framework/core/Ref.h"
#include "framework/core/Text.h"
#include "framework/rc/RcList.h"
#include "framework/rc/RcObject.h"

namespace inquiry {

// One file of a composite mail, named by a UTF-8 path. A stream may be open
// on it: for reading (OpenStream) or for writing it anew (PrepareStream);
// what is written replaces the file when the stream is finished.
class TRcMailComplexFile : public vostra::TRcObject {
 public:
  explicit TRcMailComplexFile(std::string aFileName = {});
  static vostra::Ref<TRcMailComplexFile> Create(std::string aFileName = {});

  const std::string& FileName() const { return FFileName; }
  // Raises kTextComplexRenameWhileOpen while a stream is open.
  void SetFileName(std::string aFileName);

  bool Exists() const;
  // The file's size; 0 when it is missing.
  std::int64_t FileSize() const;

  // Opens the file for reading; raises kTextComplexFileNotExists (with the
  // name) when it is missing, EInOutError when it cannot be read.
  std::istream& OpenStream();
  // Starts writing the file anew (made when missing); EInOutError when the
  // folder cannot be written.
  std::ostream& PrepareStream();
  // The open stream, or nil.
  std::istream* AsInStream() const { return FInStream.get(); }
  std::ostream* AsOutStream() const;
  bool StreamOpen() const { return FInStream || FOutStream; }
  // Close the stream: a written file then takes its new content
  // (EInOutError when it cannot). Both raise kTextComplexNoOpenStream
  // without an open stream.
  void CloseStream();
  void FinishStream();

 protected:
  ~TRcMailComplexFile() override;

 private:
  class TWriteStream;

  // Opening again drops the stream before; what it wrote is not kept.
  void CloseQuietly();

  std::string FFileName;
  std::unique_ptr<std::istream> FInStream;
  std::unique_ptr<TWriteStream> FOutStream;
};

// The raw mail of a composite mail; valid when it holds the mail as the
// other files have it.
class TRcMailComplexRawFile : public TRcMailComplexFile {
 public:
  explicit TRcMailComplexRawFile(std::string aFileName = {}, bool aValid = false)
      : TRcMailComplexFile(std::move(aFileName)), FValid(aValid) {}
  static vostra::Ref<TRcMailComplexRawFile> Create(std::string aFileName = {}, bool aValid = false);

  bool Valid() const { return FValid; }
  void SetValid(bool aValid) { FValid = aValid; }
  // The file's size when valid, else -1.
  std::int64_t Size() const { return FValid ? FileSize() : -1; }

 protected:
  ~TRcMailComplexRawFile() override = default;

 private:
  bool FValid;
};

// An HTML body, kept as UTF-8 with a byte-order mark.
class TRcMailComplexHtmlBodyFile : public TRcMailComplexFile {
 public:
  using TRcMailComplexFile::TRcMailComplexFile;
  static vostra::Ref<TRcMailComplexHtmlBodyFile> Create(std::string aFileName = {});

  // The text by its byte-order mark (ReadHtmlFile); empty when the file is missing.
  std::string ReadHtmlContent() const;
  void WriteHtmlContent(std::string_view aContent) const;

 protected:
  ~TRcMailComplexHtmlBodyFile() override = default;
};

// A picture the HTML body names by content id.
class TRcMailComplexHtmlFile : public TRcMailComplexFile {
 public:
  TRcMailComplexHtmlFile(std::string aFileName, std::string aContentId, std::string aRealFileName)
      : TRcMailComplexFile(std::move(aFileName)),
        FContentId(std::move(aContentId)),
        FRealFileName(std::move(aRealFileName)) {}
  static vostra::Ref<TRcMailComplexHtmlFile> Create(std::string aFileName, std::string aContentId,
                                                    std::string aRealFileName);

  // With angle brackets.
  const std::string& ContentId() const { return FContentId; }
  void SetContentId(std::string aContentId) { FContentId = std::move(aContentId); }
  // The name the mail shows.
  const std::string& RealFileName() const { return FRealFileName; }
  void SetRealFileName(std::string aName) { FRealFileName = std::move(aName); }

 protected:
  ~TRcMailComplexHtmlFile() override = default;

 private:
  std::string FContentId;
  std::string FRealFileName;
};

class TRcMailComplexAttachmentFile : public TRcMailComplexFile {
 public:
  TRcMailComplexAttachmentFile(std::string aFileName, std::string aRealFileName,
                               bool aNeedTranslate)
      : TRcMailComplexFile(std::move(aFileName)),
        FRealFileName(std::move(aRealFileName)),
        FNeedTranslate(aNeedTranslate) {}
  static vostra::Ref<TRcMailComplexAttachmentFile> Create(std::string aFileName,
                                                          std::string aRealFileName,
                                                          bool aNeedTranslate);

  const std::string& RealFileName() const { return FRealFileName; }
  void SetRealFileName(std::string aName) { FRealFileName = std::move(aName); }
  bool NeedTranslate() const { return FNeedTranslate; }
  void SetNeedTranslate(bool aNeedTranslate) { FNeedTranslate = aNeedTranslate; }

 protected:
  ~TRcMailComplexAttachmentFile() override = default;

 private:
  std::string FRealFileName;
  bool FNeedTranslate;
};

// A list of composite-mail files that retains them.
template <class T>
class TRcMailComplexFileList : public vostra::TRcList<T> {
 public:
  // The sum of the files' sizes (missing files count 0).
  std::int64_t AllSize() const {
    std::int64_t size = 0;
    for (T* file : *this)
      if (file) size += file->FileSize();
    return size;
  }
  // The first file of that name, compared without regard to case; -1 when none.
  int IndexOfByFileName(std::string_view aFileName) const {
    for (int i = 0; i < this->GetCount(); ++i)
      if (T* file = this->GetItem(i); file && vostra::SameText(file->FileName(), aFileName))
        return i;
    return -1;
  }

 protected:
  ~TRcMailComplexFileList() override = default;
};

class TRcMailComplexHtmlFileList : public TRcMailComplexFileList<TRcMailComplexHtmlFile> {
 protected:
  ~TRcMailComplexHtmlFileList() override = default;
};

class TRcMailComplexAttachmentFileList
    : public TRcMailComplexFileList<TRcMailComplexAttachmentFile> {
 protected:
  ~TRcMailComplexAttachmentFileList() override = default;
};

}  // namespace inquiry
