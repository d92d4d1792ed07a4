/*
 * Posts one file as a two-part form and returns the server's reply, or an empty string with the
 * reason stored as last error. UploadFile clears that error, opens the file, streams it with
 * scaled progress and then judges the outcome in order: cancel, transport, status, content. The
 * client and the last error are shared by successive uploads, so one must end, and its error be
 * read, before the next starts.
 */
#include "inquiry/server/FileUploader.h"

#include <fstream>
#include <vector>

#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/server/JsonObj.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"

namespace inquiry {

using vostra::lolDebug;
using vostra::TLog;

FileUploader::FileUploader() {
  FClient.SetConnectTimeOut(kConnectTimeOut);
  FClient.SetReadTimeOut(kReadTimeOut);
  FClient.SetMaxBodySize(vostra::TServerAccess::MaxReplySize);
}

std::string FileUploader::ServerUrl(std::string_view aServer) {
  if (vostra::StartsText("http://", aServer) || vostra::StartsText("https://", aServer))
    return std::string(aServer);
  return "http://" + std::string(aServer);
}

std::string FileUploader::Fail(int aCode, std::string aMessage) {
  FLastError = aCode;
  FLastErrorMessage = std::move(aMessage);
  // The empty result lets UploadFile fail with a single return statement.
  return {};
}

std::string FileUploader::UploadFile(std::string_view aServer, std::string_view aFolder,
                                     const std::filesystem::path& aFileName,
                                     const TProgress& aProgress, std::string_view aRemoteName) {
  FLastError = ueNone;
  FLastErrorMessage.clear();
  const std::string name = vostra::platform::PathToUtf8(aFileName.filename());
  if (IsCancelled()) return Fail(ueCancelled, kTextUploaderCancelled);

  // What is sent is what was opened here: the file cannot change under the
  // check.
  std::ifstream file(aFileName, std::ios::binary);
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(aFileName, sizeError);
  // The directory test is needed because some systems let a directory be opened as a stream.
  if (!file || sizeError || std::filesystem::is_directory(aFileName))
    return Fail(ueFileUnreadable, vostra::SafeSprintf(kTextUploaderFileUnreadable, name));
  const auto total = static_cast<std::int64_t>(size);

  std::vector<vostra::THttpFormPart> parts(2);
  parts[0].Name = kUploadFolderPartName;
  parts[0].Data = aFolder;
  parts[1].Name = kUploadFilePartName;
  parts[1].FileName = aRemoteName.empty() ? name : std::string(aRemoteName);
  parts[1].ContentType = "application/octet-stream";
  // The client reads from this local stream while it posts, so file must live until PostMultipart
  // returns.
  parts[1].Stream = &file;

  // The client counts the whole body; the caller hears of the file's share
  // of it, only when it grows.
  std::int64_t reported = -1;
  // Starting from -1 lets a first report of 0 through, while repeated or smaller values are
  // dropped.
  auto report = [&](std::int64_t aSent) {
    if (aSent <= reported) return;
    reported = aSent;
    if (aProgress) aProgress(aSent, total);
  };
  FClient.SetProgress([&](const vostra::THttpProgress& aTransfer) {
    if (aTransfer.SendTotal > 0) {
      // The body is larger than the file by the form's own bytes. With 600 of 1200 body bytes
      // sent, a file of 1000 counts as 500; the min keeps rounding from passing the total.
      long double share = static_cast<long double>(aTransfer.Sent) / aTransfer.SendTotal;
      report(std::min(total, static_cast<std::int64_t>(share * total)));
    }
    return !IsCancelled();
  });
  const std::string url = ServerUrl(aServer) + kUploadAction;
  vostra::THttpResponse response = FClient.PostMultipart(url, std::move(parts));
  // The callback refers to locals of this call, so it is taken off the client before they go.
  FClient.SetProgress({});
  TLog::OFmt(lolDebug, kLogUploadDone, url,
             response.IsCompleted() ? std::to_string(response.Status) : response.ErrorMessage);

  // A cancel that comes after the reply arrived still counts, even with status 200.
  if (response.Outcome == vostra::THttpOutcome::Cancelled || IsCancelled())
    return Fail(ueCancelled, kTextUploaderCancelled);
  if (!response.IsCompleted())
    return Fail(ueTransport, vostra::SafeSprintf(kTextUploaderTransport, response.ErrorMessage));
  if (response.Status != 200)
    return Fail(ueStatus,
                vostra::SafeSprintf(kTextUploaderStatus, response.Status, response.StatusText));
  // Brings the progress to the full size if rounding left it short; silent if it was already
  // there.
  report(total);

  // A reply that is not a JSON object goes to the caller as it came.
  if (auto json = vostra::TServerAccess::JsonReplyOf(vostra::Trim(response.Body)))
    if (vostra::TJsonObj::OptString(json->Obj(), "guId").empty())
      return Fail(ueNoGuId, kTextUploaderNoGuId);
  return std::move(response.Body);
}

}  // namespace inquiry
