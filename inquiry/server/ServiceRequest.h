#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Json.h"

namespace vostra {
class THttpClient;
}

namespace inquiry {

// Lets another thread stop the service calls made under it: the one that
// runs and every later one.
class TServiceCancel {
 public:
  void Cancel();
  bool IsCancelled() const;

 private:
  friend class TServiceRequest;
  // False when already cancelled: the call then does not start.
  bool Attach(vostra::THttpClient* aClient);
  void Detach();

  mutable std::mutex FLock;
  vostra::THttpClient* FClient = nullptr;
  bool FCancelled = false;
};

// What a service call gave.
struct TServiceReply {
  enum class TKind {
    Json,     // a JSON object came back (whatever "result" says)
    NotJson,  // a reply came, but no JSON object: HTML, empty, too big, too deep
    Failed,   // no reply: refused, timed out, dropped, cancelled, or an HTTP error status
  };

  TKind Kind = TKind::Failed;
  // The reply as text (what came), for a debug log line.
  std::string Text;
  // Why it failed, for Failed.
  std::string Error;
  vostra::TJSONValue Json;

  bool IsJson() const { return Kind == TKind::Json; }
  // "result" as a boolean (true, a non-zero number, "true"); false without JSON.
  bool Result() const;
  // A member as text; "" without JSON.
  std::string Member(std::string_view aKey) const;
};

// One multipart POST of plain text fields to a service of the mail side
// (the mail and translation service, the business server's desktop
// actions), with its reply read as a JSON object. The fields go in the
// order they were added, duplicates included, as raw UTF-8. Every call has
// its own HTTP client with a connect time-out of 60 s and 20 s without
// data; the reply is read up to the framework's reply limit and as every
// JSON reply of the program is (depth-limited).
class TServiceRequest {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeOut{60'000};
  static constexpr std::chrono::milliseconds kReadTimeOut{20'000};

  explicit TServiceRequest(std::string aUrl) : FUrl(std::move(aUrl)) {}

  const std::string& Url() const { return FUrl; }
  TServiceRequest& Add(std::string aName, std::string aValue);

  // Runs the request on the calling thread. aCancel may stop it from another thread.
  TServiceReply Post(TServiceCancel* aCancel = nullptr) const;

 private:
  std::string FUrl;
  std::vector<std::pair<std::string, std::string>> FFields;
};

}  // namespace inquiry
