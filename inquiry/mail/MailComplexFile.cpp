/*
 * Gives a mail's file a name and at most one stream, for reading or for writing. OpenStream and
 * PrepareStream each drop a stream that is still open before starting theirs. Written bytes go
 * through a buffer into an atomic writer and become the file's content only when CloseStream
 * commits them. The subclasses add creation functions and, for HTML bodies, reading and writing in
 * one call without these streams.
 */
#include "inquiry/mail/MailComplexFile.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <system_error>

#include "framework/core/Exception.h"
#include "framework/error/Error.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/MailFileIo.h"
#include "inquiry/mail/TempFileManager.h"

namespace inquiry {

namespace fs = std::filesystem;

// Writes through the atomic writer: the file keeps its old content until
// the stream is finished.
class TRcMailComplexFile::TWriteStream : private std::streambuf, public std::ostream {
 public:
  // The stream is its own buffer; the streambuf base stands first so that it is built before the
  // ostream base receives it. When the file cannot be opened the constructor throws, so a finished
  // object can always take bytes.
  explicit TWriteStream(const fs::path& aFile)
      : std::ostream(this),
        FFile(aFile, vostra::TAtomicFile::TReplace::Plain, vostra::TAtomicFile::TAccess::OwnerOnly,
              TTempFileManager::SyncFor(aFile)) {
    if (!FFile.Open(&FError)) throw vostra::EInOutError(Describe());
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
  }

  // Must be called for the content to take effect. The flush empties the buffer through sync. A
  // write that failed earlier has left the stream not good, so an incomplete file is discarded
  // instead of replacing the old one.
  void Commit() {
    flush();
    // When the stream is already bad, Commit is not tried, so FError still describes the write
    // that failed.
    if (!good() || !FFile.Commit(&FError)) {
      FFile.Discard();
      throw vostra::EInOutError(Describe());
    }
  }

 private:
  // Runs when the buffer is full: draining makes room, then the waiting character goes in first.
  // An end-of-file argument carries no character and only drains.
  std::streambuf::int_type overflow(std::streambuf::int_type aChar) override {
    using traits_type = std::streambuf::traits_type;
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(aChar, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(aChar);
      pbump(1);
    }
    return traits_type::not_eof(aChar);
  }
  int sync() override { return Drain() ? 0 : -1; }

  // Hands the filled part of the buffer to the file and starts again at the front. After a failed
  // write the pointers stay where they were and the caller reports the error to the stream.
  bool Drain() {
    std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    if (size > 0 && !FFile.Write(pbase(), size, &FError)) return false;
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
    return true;
  }

  std::string Describe() const {
    return vostra::platform::PathToUtf8(FFile.Target()) + ": " + vostra::TError::MessageOf(FError);
  }

  vostra::TAtomicFile FFile;
  vostra::Ref<vostra::IError> FError;
  std::array<char, 64 * 1024> FBuffer{};
};

TRcMailComplexFile::TRcMailComplexFile(std::string aFileName) : FFileName(std::move(aFileName)) {}

// Defined here because destroying FOutStream needs the complete TWriteStream, which only this
// source file has.
TRcMailComplexFile::~TRcMailComplexFile() = default;

vostra::Ref<TRcMailComplexFile> TRcMailComplexFile::Create(std::string aFileName) {
  return vostra::MakeRef<TRcMailComplexFile>(std::move(aFileName));
}

void TRcMailComplexFile::SetFileName(std::string aFileName) {
  // An open stream belongs to the old name, so renaming has to wait until it is closed.
  if (StreamOpen()) throw vostra::Exception(kTextComplexRenameWhileOpen);
  FFileName = std::move(aFileName);
}

// An empty name, a folder and a failed query all count as not existing; the error code overload
// keeps the query from throwing.
bool TRcMailComplexFile::Exists() const {
  std::error_code ec;
  return !FFileName.empty() && fs::is_regular_file(vostra::platform::PathFromUtf8(FFileName), ec);
}

// Zero stands for an empty file as well as for one that is missing or cannot be measured.
std::int64_t TRcMailComplexFile::FileSize() const {
  if (!Exists()) return 0;
  std::error_code ec;
  auto size = fs::file_size(vostra::platform::PathFromUtf8(FFileName), ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

std::istream& TRcMailComplexFile::OpenStream() {
  // Tested before the old stream is closed, so a call for a missing file leaves an open stream
  // alone.
  if (!Exists()) throw vostra::Exception(vostra::SafeSprintf(kTextComplexFileNotExists, FFileName));
  CloseQuietly();
  auto stream =
      std::make_unique<std::ifstream>(vostra::platform::PathFromUtf8(FFileName), std::ios::binary);
  if (!*stream) throw vostra::EInOutError(FFileName);
  FInStream = std::move(stream);
  return *FInStream;
}

// Unfinished output of an earlier call is dropped, not committed. The reference lasts until the
// stream is closed or replaced.
std::ostream& TRcMailComplexFile::PrepareStream() {
  CloseQuietly();
  FOutStream = std::make_unique<TWriteStream>(vostra::platform::PathFromUtf8(FFileName));
  return *FOutStream;
}

// Null unless a write stream is open.
std::ostream* TRcMailComplexFile::AsOutStream() const { return FOutStream.get(); }

void TRcMailComplexFile::CloseStream() {
  if (!StreamOpen()) throw vostra::Exception(kTextComplexNoOpenStream);
  FInStream.reset();
  // The stream is moved out before the commit, so even when Commit throws, no stream is left open
  // here.
  if (auto out = std::move(FOutStream)) out->Commit();
}

void TRcMailComplexFile::FinishStream() { CloseStream(); }

// Resetting the output without Commit leaves the file with its former content.
void TRcMailComplexFile::CloseQuietly() {
  FInStream.reset();
  FOutStream.reset();
}

// ---------------------------------------------------------------------------

vostra::Ref<TRcMailComplexRawFile> TRcMailComplexRawFile::Create(std::string aFileName,
                                                                 bool aValid) {
  return vostra::MakeRef<TRcMailComplexRawFile>(std::move(aFileName), aValid);
}

vostra::Ref<TRcMailComplexHtmlBodyFile> TRcMailComplexHtmlBodyFile::Create(std::string aFileName) {
  return vostra::MakeRef<TRcMailComplexHtmlBodyFile>(std::move(aFileName));
}

// A body that has no name yet reads as empty instead of failing.
std::string TRcMailComplexHtmlBodyFile::ReadHtmlContent() const {
  if (FileName().empty()) return {};
  return ReadHtmlFile(vostra::platform::PathFromUtf8(FileName()));
}

// The file needs a name by now; the builders set one before they write.
void TRcMailComplexHtmlBodyFile::WriteHtmlContent(std::string_view aContent) const {
  WriteHtmlFile(vostra::platform::PathFromUtf8(FileName()), aContent);
}

vostra::Ref<TRcMailComplexHtmlFile> TRcMailComplexHtmlFile::Create(std::string aFileName,
                                                                   std::string aContentId,
                                                                   std::string aRealFileName) {
  return vostra::MakeRef<TRcMailComplexHtmlFile>(std::move(aFileName), std::move(aContentId),
                                                 std::move(aRealFileName));
}

vostra::Ref<TRcMailComplexAttachmentFile> TRcMailComplexAttachmentFile::Create(
    std::string aFileName, std::string aRealFileName, bool aNeedTranslate) {
  return vostra::MakeRef<TRcMailComplexAttachmentFile>(std::move(aFileName),
                                                       std::move(aRealFileName), aNeedTranslate);
}

}  // namespace inquiry
