#include "updater/core/UpgradeDownloader.h"

#include <chrono>
#include <optional>
#include <stop_token>

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/server/HttpClient.h"
#include "framework/util/AtomicFile.h"
#include "updater/core/DownloadFileName.h"
#include "updater/core/RequestUrl.h"
#include "updater/core/Sha256.h"
#include "updater/core/Texts.h"

namespace tarsel {

namespace {

constexpr std::chrono::milliseconds kConnectTimeOut{60'000};
constexpr std::chrono::milliseconds kReadTimeOut{10'000};
constexpr const char* kContentType = "application/x-www-form-urlencoded";
constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// The text after "网络出错:": the server's status, else the transport's reason.
std::string FailureText(const vostra::THttpResponse& aResponse) {
  if (aResponse.IsCompleted())
    return aResponse.StatusText.empty()
               ? std::to_string(aResponse.Status)
               : std::to_string(aResponse.Status) + " " + aResponse.StatusText;
  return aResponse.ErrorMessage;
}

// Whether the body came straight from an https server whose certificate was
// checked. A redirect may have passed through plain http, where anyone on
// the way could have pointed it elsewhere, so a redirected reply does not count.
bool CameOverVerifiedTls(const std::string& aJobUrl, const vostra::THttpResponse& aResponse) {
  return aResponse.IsCompleted() && aResponse.Redirects == 0 &&
         vostra::StartsText("https://", aJobUrl) &&
         vostra::StartsText("https://", aResponse.EffectiveUrl);
}

// The reply's Content-Length: nothing when it has none, -1 when the header is
// there but no length we can use (libcurl ignores such a header and reads on
// until the connection ends, so a cut body would pass as complete).
std::optional<std::int64_t> AnnouncedLength(const vostra::THttpResponse& aResponse) {
  bool present = false;
  for (const auto& [name, value] : aResponse.Headers)
    present = present || vostra::SameText(name, "Content-Length");
  if (!present) return std::nullopt;
  return vostra::ParseDigits<std::int64_t>(vostra::Trim(aResponse.Header("Content-Length")))
      .value_or(-1);
}

}  // namespace

TUpgradeDownloader::TUpgradeDownloader(TUpgradeJob aJob, vostra::Ref<ISetupLauncher> aLauncher,
                                       std::function<void()> aOnFinished)
    : FJob(std::move(aJob)), FLauncher(std::move(aLauncher)), FOnFinished(std::move(aOnFinished)) {}

TUpgradeDownloader::~TUpgradeDownloader() { Cancel(); }

void TUpgradeDownloader::Start() {
  if (FWorker.joinable()) return;
  FWorker = std::jthread([this](std::stop_token aStop) { DownFile(aStop); });
}

void TUpgradeDownloader::Cancel() {
  FCancelled.store(true);
  if (FWorker.joinable()) {
    FWorker.request_stop();
    FWorker.join();
  }
}

std::filesystem::path TUpgradeDownloader::TargetFile() const {
  return vostra::platform::PathFromUtf8(FJob.SavePath) /
         vostra::platform::PathFromUtf8(FileNameFromUrl(FJob.Url));
}

bool TUpgradeDownloader::Trusted(bool aOverVerifiedTls) const {
  // A digest that the job names was checked before the file was kept.
  return !vostra::Trim(FJob.Sha256).empty() || aOverVerifiedTls;
}

void TUpgradeDownloader::DownFile(std::stop_token aStop) {
  vostra::TLog::UpdateCurrentThreadName("下载线程");
  // The transfer's temporary file and connection are gone before the result
  // is told: whoever sees it sees the folder as it stays.
  auto [phase, message] = Download(aStop);
  if (phase == TDownloadPhase::Failed)
    vostra::TLog::O(vostra::lolError, texts::kLogFailed, message);
  FState.Finish(phase, std::move(message));
  if (phase != TDownloadPhase::Cancelled && FOnFinished) FOnFinished();
}

std::pair<TDownloadPhase, std::string> TUpgradeDownloader::Download(std::stop_token aStop) {
  if (!IsSafeFileName(FileNameFromUrl(FJob.Url))) {
    return {TDownloadPhase::Failed, texts::kBadFileName};
  }
  auto saveFailed = [](const vostra::Ref<vostra::IError>& aError) {
    return std::pair{TDownloadPhase::Failed,
                     std::string(texts::kSaveFailed) + " " + vostra::TError::MessageOf(aError)};
  };
  auto target = TargetFile();
  // A run that was killed left its temporary file; this one is the only writer now.
  vostra::TAtomicFile::RemoveStaleTempFiles(target);
  vostra::TAtomicFile writer(target);
  vostra::Ref<vostra::IError> saveError;
  if (!writer.Open(&saveError)) {
    return saveFailed(saveError);
  }
  TSha256 sha;
  vostra::THttpClient http;
  http.SetConnectTimeOut(kConnectTimeOut);
  http.SetReadTimeOut(kReadTimeOut);
  http.SetHeader("Accept", kAccept);
  http.SetHeader("Cache-Control", "no-cache");
  http.SetHeader("Content-Type", kContentType);
  // The sink counts what was really written; the progress reports only add the total.
  std::int64_t received = 0;
  http.SetSink([&](const char* aData, std::size_t aSize) {
    if (!writer.Write(aData, aSize, &saveError)) return false;
    sha.Update(aData, aSize);
    received += static_cast<std::int64_t>(aSize);
    FState.Progress(received, -1);
    return true;
  });
  http.SetProgress([&](const vostra::THttpProgress& aProgress) {
    if (aProgress.ReceiveTotal >= 0) FState.Progress(received, aProgress.ReceiveTotal);
    return !aStop.stop_requested() && !FCancelled.load();
  });
  std::stop_callback cancelOnStop(aStop, [&http] { http.Cancel(); });
  vostra::TLog::O(vostra::lolInfo, texts::kLogDownloading, FJob.Url);
  vostra::THttpResponse response = http.Get(RequestUrl(FJob.Url));

  if (FCancelled.load() || aStop.stop_requested()) {
    return {TDownloadPhase::Cancelled, {}};
  }
  if (saveError) {
    return saveFailed(saveError);
  }
  if (!response.IsCompleted() || response.Status < 200 || response.Status > 299) {
    return {TDownloadPhase::Failed, FailureText(response)};
  }
  // No range was asked for: a part of the file is never the whole of it.
  if (response.Status == 206) {
    return {TDownloadPhase::Failed, texts::kIncomplete};
  }
  std::optional<std::int64_t> announced = AnnouncedLength(response);
  if (announced && *announced >= 0) FState.Progress(received, *announced);
  if (announced && *announced != received) {
    return {TDownloadPhase::Failed, texts::kIncomplete};
  }
  // Checked before the file takes the target's name: a wrong file (an error
  // page, say) never replaces a good one, whether or not it is to be opened.
  if (!vostra::Trim(FJob.Sha256).empty() && !Sha256Matches(FJob.Sha256, sha.FinalHex())) {
    return {TDownloadPhase::Failed, texts::kDigestMismatch};
  }
  if (!writer.Commit(&saveError)) {
    return saveFailed(saveError);
  }
  vostra::TLog::O(vostra::lolInfo, texts::kLogDownloaded, vostra::platform::PathToUtf8(target));
  if (FJob.DoExec) {
    if (!Trusted(CameOverVerifiedTls(FJob.Url, response))) {
      vostra::TLog::O(vostra::lolWorn, texts::kLogNotVerified,
                      vostra::platform::PathToUtf8(target));
      return {TDownloadPhase::NotVerified, vostra::platform::PathToUtf8(target)};
    }
    vostra::Ref<vostra::IError> error;
    if (!FLauncher->Open(target, &error)) {
      std::string reason = vostra::TError::MessageOf(error);
      vostra::TLog::O(vostra::lolError, texts::kLogOpenFailed, reason);
      return {TDownloadPhase::OpenFailed, reason};
    }
  }
  return {TDownloadPhase::Done, {}};
}

}  // namespace tarsel
