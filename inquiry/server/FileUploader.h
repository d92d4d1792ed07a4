#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "framework/server/HttpClient.h"

namespace inquiry {

// Uploads files to the file-manager server: a multipart POST to the server
// plus "?do=u" with the field "folder", then the field "file" (the file's
// bytes under its UTF-8 base name, application/octet-stream). The server
// answers {"guId": ..., "fileName": ..., "fileSize": ...}, which the engine
// passes on verbatim as the sent mail's "mail_info".
//
// One uploader per job, used by one thread; only Cancel may come from any
// thread (also from inside the progress procedure), and it stops the running
// upload and every later one.
class FileUploader {
 public:
  // What GetLastError gives after UploadFile.
  enum TErrorCode {
    ueNone = 0,
    ueFileUnreadable = 1,  // the file cannot be opened
    ueTransport = 2,       // no reply: refused, time-out, dropped, too large
    ueStatus = 3,          // a status other than 200 (the message holds it and its reason)
    ueNoGuId = 4,          // a JSON reply without "guId", or with an empty one
    ueCancelled = 5,
  };

  // Bytes of the file sent so far and the file's size. Called on the
  // uploading thread, only with a count larger than the one before; the
  // last call of an upload that went through gives the file's size.
  using TProgress = std::function<void(std::int64_t aSent, std::int64_t aTotal)>;

  static constexpr std::chrono::milliseconds kConnectTimeOut{60'000};
  static constexpr std::chrono::milliseconds kReadTimeOut{120'000};

  FileUploader();
  FileUploader(const FileUploader&) = delete;
  FileUploader& operator=(const FileUploader&) = delete;

  // Uploads aFileName into aFolder of the server aServer (host and path, or
  // a whole http or https URL; see ServerUrl), under aRemoteName, or the
  // file's UTF-8 base name when that is empty. The result is the reply's
  // body as the server sent it, also when it is not JSON (the caller judges
  // it), or "" on failure, with GetLastError and GetLastErrorMessage saying
  // why.
  std::string UploadFile(std::string_view aServer, std::string_view aFolder,
                         const std::filesystem::path& aFileName, const TProgress& aProgress = {},
                         std::string_view aRemoteName = {});

  // The code and message of the last UploadFile (ueNone and "" after one that gave a reply).
  int GetLastError() const { return FLastError; }
  const std::string& GetLastErrorMessage() const { return FLastErrorMessage; }

  void Cancel() { FClient.Cancel(); }
  bool IsCancelled() const { return FClient.IsCancelled(); }

  // The file-manager server as a URL: "http://" in front, unless it already
  // starts with "http://" or "https://" (compared without regard to case).
  static std::string ServerUrl(std::string_view aServer);

 private:
  std::string Fail(int aCode, std::string aMessage);

  vostra::THttpClient FClient;
  int FLastError = ueNone;
  std::string FLastErrorMessage;
};

}  // namespace inquiry
