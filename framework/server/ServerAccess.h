#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

#include "framework/arc/Arc.h"
#include "framework/core/Json.h"
#include "framework/error/Error.h"
#include "framework/server/FormEncoder.h"
#include "framework/server/HttpQueryResult.h"

namespace vostra {

// The HTTP transport of the server interfaces: form POSTs with a bounded
// retry, replies read as JSON objects, multipart uploads and GET downloads.
// Failures never raise: they come back through aError with
//   ecHttpQueryError  (0x80001000) the request failed or the status was wrong,
//   ecHttpTimeOut     (0x80001001) the read time-out passed,
//   ecHttpFormatError (0x80001002) the reply is not a JSON object (or not text),
//   ecHttpNoReply     (0x80001003) an upload or download gave nothing,
//   ecHttpBadStatus   (0x80001004) a download answered another status than 200.
// aTimeOut is the read time-out in seconds: time without data from the
// server, so big transfers that keep moving never time out. Every call makes
// its own HTTP client, so calls may run on several threads at once.
// Replies are read into memory up to a limit: MaxReplySize for the replies of
// queries and uploads, MaxDownloadSize for downloads; a longer one fails with
// ecHttpQueryError.
class TServerAccess {
 public:
  static constexpr std::int64_t MaxReplySize = std::int64_t{32} << 20;
  static constexpr std::int64_t MaxDownloadSize = std::int64_t{64} << 20;
  static constexpr std::chrono::milliseconds kConnectTimeOut{60'000};
  static constexpr int kMaxAttempts = 4;
  static constexpr std::chrono::milliseconds kAttemptPause{217};

  const std::string& ActionUrl() const { return FActionUrl; }
  // A non-empty URL gains a trailing "/" when it has none.
  void SetActionUrl(std::string aUrl);

  // One POST of the form aParams. Unless aIgnoreResponseCode, a status other
  // than 200 fails; 400 and above always fail.
  IHttpQueryResult HttpQueryOnce(const std::string& aUrl, const TFormParams& aParams, int aTimeOut,
                                 bool aIgnoreResponseCode, PtrError aError = nullptr);
  // The POST tried up to four times, 217 ms apart; no new attempt starts once
  // aTimeOut has passed since the first (that gives ecHttpTimeOut). An
  // attempt's error reaches the caller only when no attempt succeeds.
  IHttpQueryResult HttpQuery(const std::string& aUrl, const TFormParams& aParams, int aTimeOut,
                             bool aIgnoreResponseCode, PtrError aError = nullptr);
  IHttpQueryResult HttpQuery(const std::string& aUrl, const TFormParams& aParams, int aTimeOut,
                             PtrError aError = nullptr) {
    return HttpQuery(aUrl, aParams, aTimeOut, false, aError);
  }
  // HttpQuery with the reply read as a JSON object.
  Ref<IArcWarpper<TJSONObject>> JsonHttpQueryByUrl(const std::string& aUrl,
                                                   const TFormParams& aParams, int aTimeOut,
                                                   PtrError aError = nullptr);
  // The same on ActionUrl + aAction (ActionUrl alone for an empty action).
  Ref<IArcWarpper<TJSONObject>> JsonHttpQuery(const std::string& aAction,
                                              const TFormParams& aParams, int aTimeOut,
                                              PtrError aError = nullptr);
  // HttpQuery with the reply decoded with aEncoding ("" means UTF-8).
  bool StringHttpQueryByUrl(const std::string& aUrl, const TFormParams& aParams, int aTimeOut,
                            std::string_view aEncoding, std::string& aString,
                            PtrError aError = nullptr);

  // One multipart POST with the part "file" named aFileName, its content read
  // from aStream's position to its end. A status other than 200 fails.
  IHttpQueryResult Upload(const std::string& aUrl, const std::string& aFileName,
                          std::istream& aStream, int aTimeOut, PtrError aError = nullptr);
  // Upload to ActionUrl + aAction with the reply read as a JSON object.
  Ref<IArcWarpper<TJSONObject>> JsonUpload(const std::string& aAction, const std::string& aFileName,
                                           std::istream& aStream, int aTimeOut,
                                           PtrError aError = nullptr);
  // The same with the content of a local file; aFileName empty sends the
  // local file's own name.
  Ref<IArcWarpper<TJSONObject>> JsonUpload(const std::string& aAction, const std::string& aFileName,
                                           const std::filesystem::path& aLocalFileName,
                                           int aTimeOut, PtrError aError = nullptr);

  // One GET; only status 200 gives a result.
  IHttpQueryResult Download(const std::string& aUrl, int aTimeOut, PtrError aError = nullptr);
  // Download, with the body handed over as a stream positioned at 0.
  Ref<IArcWarpper<std::iostream>> StreamDownload(const std::string& aUrl, int aTimeOut,
                                                 PtrError aError = nullptr);

  // The text of a reply read as every JSON reply is: an object, else nil
  // with ecHttpFormatError (empty, an HTML page, not JSON, nested too deep,
  // or not an object). For callers that took the reply as text.
  static Ref<IArcWarpper<TJSONObject>> JsonReplyOf(std::string_view aText,
                                                   PtrError aError = nullptr);
  // The same with aParse in place of ParseJson, for a caller that reads
  // more of the text in the same parse; aParse raises as ParseJson does.
  using TJsonParse = std::function<TJSONValue(std::string_view aText)>;
  static Ref<IArcWarpper<TJSONObject>> JsonReplyOf(std::string_view aText, const TJsonParse& aParse,
                                                   PtrError aError = nullptr);

 private:
  std::string FActionUrl;
};

}  // namespace vostra
