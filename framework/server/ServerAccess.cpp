/*
 * Sends form POSTs, multipart uploads and GET downloads and turns each outcome into a result or an
 * error object. A request takes the same path in each case: Prepare sets up a new client, the
 * request runs, Log writes a line and ResultOf judges outcome and status. HttpQuery repeats the
 * single POST, and the JSON and string calls decode the body it brings back, JSON by way of
 * JsonReplyOf. These outer calls gather an inner error in a local Ref before handing it on through
 * aError. The one piece of shared state is the action URL, which is set before calls that take an
 * action.
 */
#include "framework/server/ServerAccess.h"

#include <fstream>

#include "framework/arc/ArcInner.h"
#include "framework/core/Clock.h"
#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/server/HttpClient.h"

namespace vostra {

namespace {

using TSteadyTime = TClock::TSteadyTime;

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// The value is widened before the multiplication, since 3,000,000 seconds times 1000 would
// overflow a 32-bit int.
std::chrono::milliseconds Seconds(int aTimeOut) {
  return std::chrono::milliseconds(std::int64_t{aTimeOut} * 1000);
}

// The address without credentials, query or fragment: what the log may show.
std::string LogUrl(std::string_view aUrl) {
  std::string_view url = aUrl.substr(0, aUrl.find_first_of("?#"));
  size_t hostStart = url.find("://");
  hostStart = hostStart == std::string_view::npos ? 0 : hostStart + 3;
  size_t hostEnd = url.find('/', hostStart);
  // The "@" is looked for in the host part only, so one in the path stays. The last one counts, so
  // a password that contains "@" is removed whole: u:p@x@host/a?k=1 becomes host/a.
  size_t at = url.substr(0, hostEnd).rfind('@');
  if (at != std::string_view::npos && at >= hostStart)
    return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
  return std::string(url);
}

void Log(std::string_view aMethod, std::string_view aUrl, const THttpResponse& aResponse,
         TSteadyTime aStart) {
  // Tested first, so that no time is read and no text built when the level is switched off.
  if (!TLog::IsWritten(lolInfo)) return;
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(TClock::Current().SteadyNow() - aStart)
          .count();
  std::string status = aResponse.IsCompleted()  ? std::to_string(aResponse.Status)
                       : aResponse.BodyTooLarge ? "reply too large"
                                                : HttpOutcomeName(aResponse.Outcome);
  TLog::OFmt(lolInfo, "HTTP %s %s -> %s (%lld ms)", std::string(aMethod), LogUrl(aUrl), status,
             static_cast<long long>(ms));
}

// The exception that stands for a failed request in the error object.
Exception FailureOf(const THttpResponse& aResponse) {
  switch (aResponse.Outcome) {
    case THttpOutcome::ReadTimeOut: return Exception(aResponse.ErrorMessage, "EHttpReadTimeout");
    case THttpOutcome::ConnectTimeOut:
      return Exception(aResponse.ErrorMessage, "EHttpConnectTimeout");
    case THttpOutcome::Cancelled: return Exception(aResponse.ErrorMessage, "EHttpCancelled");
    // A completed request comes here because of its status, so the message is built as a status
    // line, for example "HTTP/1.1 404 Not Found". The other outcomes have no usable status and
    // carry the client's own message.
    case THttpOutcome::Completed:
      return Exception("HTTP/1.1 " + std::to_string(aResponse.Status) + " " + aResponse.StatusText,
                       "EHttpProtocolError");
    case THttpOutcome::Failed: break;
  }
  return Exception(aResponse.ErrorMessage, "EHttpError");
}

// An HTTP client set up as every request of the transport wants it, keeping
// a body of at most aMaxBodySize bytes.
void Prepare(THttpClient& aClient, int aTimeOut, std::int64_t aMaxBodySize) {
  // The connect time-out is fixed at 60 seconds, and aTimeOut affects only the reading.
  aClient.SetConnectTimeOut(TServerAccess::kConnectTimeOut);
  aClient.SetReadTimeOut(Seconds(aTimeOut));
  aClient.SetMaxBodySize(aMaxBodySize);
}

// The body read as one JSON object; 0x80001002 when it is not one.
Ref<IArcWarpper<TJSONObject>> JsonOf(const IHttpQueryResult& aResult, PtrError aError) {
  // text is a view into the body held by aResult, which saves a copy. That works because aResult
  // keeps its stream until JsonReplyOf has finished parsing.
  std::string_view text;
  try {
    text = aResult->AsView();
  } catch (const std::exception& e) {
    return TError::SetErrorResult<Ref<IArcWarpper<TJSONObject>>>(
        nullptr, aError, TError::Make(ecHttpFormatError, "", e));
  }
  return TServerAccess::JsonReplyOf(text, aError);
}

// The result of one request. A failure of the request or a status of 400 and
// above gives aFailureCode with the failure kept as exception; another status
// than 200 gives aStatusCode unless aAnyStatus.
IHttpQueryResult ResultOf(THttpResponse& aResponse, std::uint32_t aFailureCode,
                          std::uint32_t aStatusCode, bool aAnyStatus, PtrError aError) {
  // This test comes before aAnyStatus is looked at, so 404 fails even when any status is accepted.
  // A 204 passes with aAnyStatus and gives aStatusCode without it, then with no exception
  // attached.
  if (!aResponse.IsCompleted() || aResponse.Status >= 400)
    return TError::SetErrorResult<IHttpQueryResult>(
        nullptr, aError, TError::Make(aFailureCode, "", FailureOf(aResponse)));
  if (!aAnyStatus && aResponse.Status != 200)
    return TError::SetErrorResult<IHttpQueryResult>(nullptr, aError, TError::Make(aStatusCode));
  // The body is moved into the result, so aResponse must not be asked for it afterwards.
  return MakeRef<THttpQueryResult>(static_cast<int>(aResponse.Status), std::move(aResponse.Body));
}

// Hands aError on when one was set, else an error of aCode.
Ref<IError> ErrorOr(Ref<IError> aError, std::uint32_t aCode) {
  // Guarantees that a failed call reports some error even if the inner call left none.
  return aError ? std::move(aError) : TError::Make(aCode);
}

}  // namespace

Ref<IArcWarpper<TJSONObject>> TServerAccess::JsonReplyOf(std::string_view aText, PtrError aError) {
  return JsonReplyOf(aText, &ParseJson, aError);
}

Ref<IArcWarpper<TJSONObject>> TServerAccess::JsonReplyOf(std::string_view aText,
                                                         const TJsonParse& aParse,
                                                         PtrError aError) {
  // Compares the first six characters ignoring case, so "<HTML>" is caught before parsing. A page
  // that opens differently, such as with a doctype, goes on to the parser and fails there, and its
  // error then carries the parser's exception.
  if (aText.empty() || LowerCase(aText.substr(0, 6)) == "<html>")
    return TError::SetErrorResult<Ref<IArcWarpper<TJSONObject>>>(nullptr, aError,
                                                                 TError::Make(ecHttpFormatError));
  try {
    TJSONValue value = aParse(aText);
    // Valid JSON is not enough: "[1]" parses but is refused, because callers get the value as an
    // object.
    if (!value.is_object())
      return TError::SetErrorResult<Ref<IArcWarpper<TJSONObject>>>(nullptr, aError,
                                                                   TError::Make(ecHttpFormatError));
    // The parsed value stays wrapped as a value; the caller sees it as an object.
    return MakeRef<TArcWarpperForCast<TJSONValue, TJSONObject>>(
        TArc::WarpNew<TJSONValue>(std::move(value)));
  } catch (const std::exception& e) {
    return TError::SetErrorResult<Ref<IArcWarpper<TJSONObject>>>(
        nullptr, aError, TError::Make(ecHttpFormatError, "", e));
  }
}

void TServerAccess::SetActionUrl(std::string aUrl) {
  // The action calls join this URL and the action by plain concatenation, so without the slash
  // "base" and "login" would give "baselogin". An empty URL stays empty, and the action then
  // serves as the whole address. Nothing locks the field, so set it before several threads use the
  // object.
  if (!aUrl.empty() && aUrl.back() != '/') aUrl += '/';
  FActionUrl = std::move(aUrl);
}

IHttpQueryResult TServerAccess::HttpQueryOnce(const std::string& aUrl, const TFormParams& aParams,
                                              int aTimeOut, bool aIgnoreResponseCode,
                                              PtrError aError) {
  THttpClient client;
  Prepare(client, aTimeOut, MaxReplySize);
  client.SetHeader("Cache-Control", "no-cache");
  auto start = TClock::Current().SteadyNow();
  THttpResponse r = client.Post(aUrl, FormBody(aParams), kFormContentType);
  Log("POST", aUrl, r, start);
  // A read time-out gets its own code. Other failures, a connect time-out among them, share
  // ecHttpQueryError and differ by the class name of the attached exception.
  std::uint32_t failure = r.Outcome == THttpOutcome::ReadTimeOut ? ecHttpTimeOut : ecHttpQueryError;
  return ResultOf(r, failure, ecHttpQueryError, aIgnoreResponseCode, aError);
}

// Any failure leads to another attempt, a status of 404 as much as a broken connection, so the
// server may receive the same form up to four times. After a failure the checks run in a fixed
// order: cancellation, elapsed time, number of attempts, and then the pause. Four failures that
// return at once take three pauses, 651 ms in all.
IHttpQueryResult TServerAccess::HttpQuery(const std::string& aUrl, const TFormParams& aParams,
                                          int aTimeOut, bool aIgnoreResponseCode, PtrError aError) {
  TClock& clock = TClock::Current();
  const auto start = clock.SteadyNow();
  for (int attempt = 1;; ++attempt) {
    Ref<IError> attemptError;
    if (IHttpQueryResult result =
            HttpQueryOnce(aUrl, aParams, aTimeOut, aIgnoreResponseCode, &attemptError))
      return result;
    // The thread's work was called off: no further attempt.
    if (THttpClient::TThreadCancelScope::CurrentCancelled())
      return TError::SetErrorResult<IHttpQueryResult>(
          nullptr, aError, ErrorOr(std::move(attemptError), ecHttpQueryError));
    // The plain time-out error replaces the attempt's own error here. With aTimeOut 0 the first
    // failure already ends in ecHttpTimeOut.
    if (clock.SteadyNow() - start >= Seconds(aTimeOut))
      return TError::SetErrorResult<IHttpQueryResult>(nullptr, aError, TError::Make(ecHttpTimeOut));
    // Tested before the pause, so the last failure is reported without waiting. Its own error is
    // kept, and earlier ones are gone because attemptError starts empty in each round.
    if (attempt >= kMaxAttempts)
      return TError::SetErrorResult<IHttpQueryResult>(
          nullptr, aError, ErrorOr(std::move(attemptError), ecHttpTimeOut));
    clock.SleepFor(kAttemptPause);
  }
}

Ref<IArcWarpper<TJSONObject>> TServerAccess::JsonHttpQueryByUrl(const std::string& aUrl,
                                                                const TFormParams& aParams,
                                                                int aTimeOut, PtrError aError) {
  // A local error is used because aError may be null, and ErrorOr has to see whether the query set
  // one.
  Ref<IError> error;
  IHttpQueryResult result = HttpQuery(aUrl, aParams, aTimeOut, &error);
  if (!result)
    return TError::SetErrorResult<Ref<IArcWarpper<TJSONObject>>>(
        nullptr, aError, ErrorOr(std::move(error), ecHttpQueryError));
  return JsonOf(result, aError);
}

Ref<IArcWarpper<TJSONObject>> TServerAccess::JsonHttpQuery(const std::string& aAction,
                                                           const TFormParams& aParams, int aTimeOut,
                                                           PtrError aError) {
  return JsonHttpQueryByUrl(FActionUrl + aAction, aParams, aTimeOut, aError);
}

bool TServerAccess::StringHttpQueryByUrl(const std::string& aUrl, const TFormParams& aParams,
                                         int aTimeOut, std::string_view aEncoding,
                                         std::string& aString, PtrError aError) {
  Ref<IError> error;
  IHttpQueryResult result = HttpQuery(aUrl, aParams, aTimeOut, &error);
  if (!result)
    return TError::SetErrorResult(false, aError, ErrorOr(std::move(error), ecHttpQueryError));
  try {
    // AsString raises before the assignment, so aString keeps its old content on failure. An
    // unsupported aEncoding is noticed only here, after the request has been made.
    aString = result->AsString(aEncoding);
    return true;
  } catch (const std::exception& e) {
    return TError::SetErrorResult(false, aError, TError::Make(ecHttpFormatError, "", e));
  }
}

IHttpQueryResult TServerAccess::Upload(const std::string& aUrl, const std::string& aFileName,
                                       std::istream& aStream, int aTimeOut, PtrError aError) {
  THttpClient client;
  Prepare(client, aTimeOut, MaxReplySize);
  client.SetHeader("Cache-Control", "no-cache");
  THttpFormPart part;
  part.Name = "file";
  part.FileName = aFileName;
  // The part borrows the stream by pointer, so aStream must live until the POST returns. The
  // request is made once: sending reads the stream to its end, and a caller that wants to repeat
  // it has to rewind first.
  part.Stream = &aStream;
  auto start = TClock::Current().SteadyNow();
  THttpResponse r = client.PostMultipart(aUrl, {part});
  Log("POST multipart", aUrl, r, start);
  return ResultOf(r, ecHttpQueryError, ecHttpQueryError, false, aError);
}

Ref<IArcWarpper<TJSONObject>> TServerAccess::JsonUpload(const std::string& aAction,
                                                        const std::string& aFileName,
                                                        std::istream& aStream, int aTimeOut,
                                                        PtrError aError) {
  Ref<IError> error;
  IHttpQueryResult result = Upload(FActionUrl + aAction, aFileName, aStream, aTimeOut, &error);
  if (!result)
    return TError::SetErrorResult<Ref<IArcWarpper<TJSONObject>>>(
        nullptr, aError, ErrorOr(std::move(error), ecHttpNoReply));
  return JsonOf(result, aError);
}

Ref<IArcWarpper<TJSONObject>> TServerAccess::JsonUpload(const std::string& aAction,
                                                        const std::string& aFileName,
                                                        const std::filesystem::path& aLocalFileName,
                                                        int aTimeOut, PtrError aError) {
  // Binary mode sends the bytes of the file unchanged, without line end conversion. If the file
  // cannot be opened, no request is made.
  std::ifstream file(aLocalFileName, std::ios::binary);
  if (!file) {
    Exception e("Cannot open file \"" + platform::PathToUtf8(aLocalFileName) + "\"", "EFOpenError");
    return TError::SetErrorResult<Ref<IArcWarpper<TJSONObject>>>(nullptr, aError,
                                                                 TError::Make(ecOtherError, "", e));
  }
  std::string name =
      aFileName.empty() ? platform::PathToUtf8(aLocalFileName.filename()) : aFileName;
  // file is a stream, so this calls the overload above and not itself. It stays open in this frame
  // until the upload is done.
  return JsonUpload(aAction, name, file, aTimeOut, aError);
}

IHttpQueryResult TServerAccess::Download(const std::string& aUrl, int aTimeOut, PtrError aError) {
  THttpClient client;
  Prepare(client, aTimeOut, MaxDownloadSize);
  auto start = TClock::Current().SteadyNow();
  THttpResponse r = client.Get(aUrl);
  Log("GET", aUrl, r, start);
  // The two codes separate the cases: a failed request or a 404 gives ecHttpQueryError, while a
  // completed reply such as 204 gives ecHttpBadStatus.
  return ResultOf(r, ecHttpQueryError, ecHttpBadStatus, false, aError);
}

Ref<IArcWarpper<std::iostream>> TServerAccess::StreamDownload(const std::string& aUrl, int aTimeOut,
                                                              PtrError aError) {
  Ref<IError> error;
  IHttpQueryResult result = Download(aUrl, aTimeOut, &error);
  if (!result)
    return TError::SetErrorResult<Ref<IArcWarpper<std::iostream>>>(
        nullptr, aError, ErrorOr(std::move(error), ecHttpNoReply));
  try {
    // AsStream moves the body out of result, so the returned stream stays usable after result is
    // released on return.
    return result->AsStream();
  } catch (const std::exception& e) {
    return TError::SetErrorResult<Ref<IArcWarpper<std::iostream>>>(
        nullptr, aError, TError::Make(ecHttpFormatError, "", e));
  }
}

}  // namespace vostra
