#include "updater/core/UpgradeDownloader.h"

#include <chrono>
#include <stop_token>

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

// The reply's Content-Length, -1 when it has none.
std::int64_t AnnouncedLength(const vostra::THttpResponse& aResponse) {
  std::string text = vostra::Trim(aResponse.Header("Content-Length"));
  if (text.empty() || text.size() > 18) return -1;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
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

bool TUpgradeDownloader::Trusted(bool aOverVerifiedTls, const std::string& aActualSha256) const {
  // A digest that the job names decides; without one only a verified https origin counts.
  if (!vostra::Trim(FJob.Sha256).empty()) return Sha256Matches(FJob.Sha256, aActualSha256);
  return aOverVerifiedTls;
}

void TUpgradeDownloader::DownFile(std::stop_token aStop) {
  vostra::TLog::UpdateCurrentThreadName("下载线程");
  auto finish = [this](TDownloadPhase aPhase, std::string aMessage) {
    FState.Finish(aPhase, std::move(aMessage));
    if (aPhase != TDownloadPhase::Cancelled && FOnFinished) FOnFinished();
  };
  if (!IsSafeFileName(FileNameFromUrl(FJob.Url))) {
    finish(TDownloadPhase::Failed, texts::kBadFileName);
    return;
  }
  auto saveFailed = [&](const vostra::Ref<vostra::IError>& aError) {
    finish(TDownloadPhase::Failed,
           std::string(texts::kSaveFailed) + " " + aError->OError()->Message());
  };
  auto target = TargetFile();
  vostra::TAtomicFile writer(target);
  vostra::Ref<vostra::IError> saveError;
  if (!writer.Open(&saveError)) {
    saveFailed(saveError);
    return;
  }
  TSha256 sha;
  vostra::THttpClient http;
  http.SetConnectTimeOut(kConnectTimeOut);
  http.SetReadTimeOut(kReadTimeOut);
  http.SetHeader("Accept", kAccept);
  http.SetHeader("Cache-Control", "no-cache");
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
  vostra::THttpResponse response = http.Get(RequestUrl(FJob.Url));

  if (FCancelled.load() || aStop.stop_requested()) {
    finish(TDownloadPhase::Cancelled, {});
    return;
  }
  if (saveError) {
    saveFailed(saveError);
    return;
  }
  if (!response.IsCompleted() || response.Status < 200 || response.Status > 299) {
    finish(TDownloadPhase::Failed, FailureText(response));
    return;
  }
  std::int64_t announced = AnnouncedLength(response);
  if (announced >= 0) FState.Progress(received, announced);
  if (announced >= 0 && received != announced) {
    finish(TDownloadPhase::Failed, texts::kIncomplete);
    return;
  }
  if (!writer.Commit(&saveError)) {
    saveFailed(saveError);
    return;
  }
  if (FJob.DoExec) {
    if (!Trusted(CameOverVerifiedTls(FJob.Url, response), sha.FinalHex())) {
      vostra::TLog::O(vostra::lolWorn, "安装程序未通过校验", vostra::platform::PathToUtf8(target));
      finish(TDownloadPhase::NotVerified, vostra::platform::PathToUtf8(target));
      return;
    }
    // A failed open is not shown: the window closes as after any good download.
    std::string error;
    if (!FLauncher->Open(target, &error))
      vostra::TLog::O(vostra::lolError, "打开安装程序失败", error);
  }
  finish(TDownloadPhase::Done, {});
}

}  // namespace tarsel
