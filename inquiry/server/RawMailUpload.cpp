/*
 * Makes a filtered copy of a raw mail and uploads that copy, leaving the source file untouched.
 * The header is collected as text, loses its blind-copy fields, and is written in front of the
 * body, which is streamed straight from the source. A scope guard created before the copy is
 * written deletes it on normal return and on an exception, so a half-written copy goes too.
 */
#include "inquiry/server/RawMailUpload.h"

#include <fstream>
#include <system_error>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/mail/MailFileIo.h"
#include "inquiry/mail/TempFileManager.h"

namespace inquiry {

namespace fs = std::filesystem;

namespace {

// Expects the line with its line end still attached; an empty string does not count as blank.
bool IsBlankLine(std::string_view aLine) { return aLine == "\n" || aLine == "\r\n"; }

// Removes the copy whatever happens to the upload.
class TRemoveOnExit {
 public:
  explicit TRemoveOnExit(fs::path aFile) : FFile(std::move(aFile)) {}
  ~TRemoveOnExit() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor. A
    // copy that was never created gives no error here, so no warning either.
    fs::remove(FFile, ec);
    if (ec)
      vostra::TLog::O(vostra::lolWorn, "raw mail copy not removed: " + ec.message(),
                      vostra::platform::PathToUtf8(FFile));
  }
  TRemoveOnExit(const TRemoveOnExit&) = delete;
  TRemoveOnExit& operator=(const TRemoveOnExit&) = delete;

 private:
  fs::path FFile;
};

}  // namespace

std::string RemoveBccField(std::string_view aHead) {
  std::string kept;
  kept.reserve(aHead.size());
  // Carries the decision from a field to its continuation lines: for "Bcc: a,", " b" and "To: c",
  // the first two lines go and the third sets it back to false.
  bool dropping = false;
  std::size_t pos = 0;
  while (pos < aHead.size()) {
    std::size_t lf = aHead.find('\n', pos);
    std::size_t end = lf == std::string_view::npos ? aHead.size() : lf + 1;
    // Never empty, because end is at least pos + 1, so reading line[0] is valid.
    std::string_view line = aHead.substr(pos, end - pos);
    // A line that starts with a blank continues the field before it.
    if (line[0] != ' ' && line[0] != '\t') {
      std::size_t colon = line.find(':');
      dropping = colon != std::string_view::npos &&
                 vostra::SameText(vostra::Trim(line.substr(0, colon)), "Bcc");
    }
    if (!dropping) kept += line;
    pos = end;
  }
  return kept;
}

void CopyRawMailWithoutBcc(const fs::path& aRawFile, const fs::path& aTarget) {
  std::ifstream in(aRawFile, std::ios::binary);
  if (!in) throw vostra::EInOutError(vostra::platform::PathToUtf8(aRawFile));
  // The header is read line by line up to its blank line, which stays with
  // the body; the body is then copied from where the reading stopped.
  std::string head;
  std::string line;
  std::streampos bodyStart = in.tellg();
  bool headEnded = false;
  while (std::getline(in, line)) {
    // End of file here means the last line had no line feed; adding one would change the mail.
    const bool lineEnded = !in.eof();
    if (lineEnded) line += '\n';
    if (IsBlankLine(line)) {
      headEnded = true;
      break;
    }
    head += line;
    if (!lineEnded) break;
    // Moves on only past header lines, so after the break it still points at the start of the
    // blank line.
    bodyStart = in.tellg();
  }
  if (in.bad()) throw vostra::EInOutError(vostra::platform::PathToUtf8(aRawFile));
  // Reading to the end leaves the fail state set, and seekg does nothing on a failed stream.
  in.clear();
  // A mail that is all header has nothing more to copy.
  if (headEnded)
    in.seekg(bodyStart);
  else
    in.seekg(0, std::ios::end);
  CopyToFile(in, aTarget, RemoveBccField(head));
}

TFileServerReply UploadRawMail(FileUploader& aUploader, const std::string& aRawFileName,
                               const FileUploader::TProgress& aProgress,
                               const std::function<void()>& aBeforeFailure) {
  TConfigManager& config = BuiltSingleton(ConfigManager(), kTextConfigNotBuilt);
  TTempFileManager& temp = BuiltSingleton(TempFileManager(), kTextTempFileManagerNotBuilt);
  const fs::path copy =
      vostra::platform::PathFromUtf8(temp.MakeTempFileName(kTextRawUploadFileName, false));
  TRemoveOnExit removeCopy(copy);
  CopyRawMailWithoutBcc(vostra::platform::PathFromUtf8(aRawFileName), copy);
  return UploadToFileServer(aUploader, config.QuellinFileManagerServerUrl(), copy, aProgress, {},
                            aBeforeFailure);
}

}  // namespace inquiry
