#include "framework/server/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>

#include "framework/core/Clock.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/server/CurlSlices.h"

namespace vostra {

namespace {

// Connections kept per thread for the hosts it talks to (business, file and
// update servers); libcurl closes the oldest idle one beyond this.
constexpr long kKeptConnections = 8;

// What every thread may share: TLS sessions (a new connection to a known host
// resumes its session instead of a full handshake) and DNS answers. Live
// connections are never shared between threads: libcurl does not support
// that, so each thread keeps its own (TConnectionSlot).
class TSharedCaches {
 public:
  static CURLSH* Handle() {
    // Never freed: easy handles of threads that outlive static destructors
    // still point at it.
    static TSharedCaches* caches = new TSharedCaches;
    return caches->FShare;
  }

 private:
  TSharedCaches() : FShare(curl_share_init()) {
    if (!FShare) return;
    curl_share_setopt(FShare, CURLSHOPT_LOCKFUNC, &TSharedCaches::Lock);
    curl_share_setopt(FShare, CURLSHOPT_UNLOCKFUNC, &TSharedCaches::Unlock);
    curl_share_setopt(FShare, CURLSHOPT_USERDATA, this);
    curl_share_setopt(FShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(FShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }

  std::mutex& LockOf(curl_lock_data aData) {
    auto index = static_cast<std::size_t>(aData);
    return FLocks[index < std::size(FLocks) ? index : 0];
  }
  static void Lock(CURL*, curl_lock_data aData, curl_lock_access, void* aSelf) {
    static_cast<TSharedCaches*>(aSelf)->LockOf(aData).lock();
  }
  static void Unlock(CURL*, curl_lock_data aData, void* aSelf) {
    static_cast<TSharedCaches*>(aSelf)->LockOf(aData).unlock();
  }

  CURLSH* FShare;
  std::mutex FLocks[CURL_LOCK_DATA_LAST];
};

// One easy handle and the multi handle that drives it, kept between the
// requests of one thread: the multi handle holds the open connections, so
// the next request to the same host reuses one (with its TLS session).
class TConnectionSlot {
 public:
  TConnectionSlot() = default;
  TConnectionSlot(const TConnectionSlot&) = delete;
  TConnectionSlot& operator=(const TConnectionSlot&) = delete;
  ~TConnectionSlot() {
    if (FMulti) curl_multi_cleanup(FMulti);
    if (FEasy) curl_easy_cleanup(FEasy);
  }

  bool Open() {
    if (!FMulti) {
      FMulti = curl_multi_init();
      if (FMulti) curl_multi_setopt(FMulti, CURLMOPT_MAXCONNECTS, kKeptConnections);
    }
    if (!FEasy) FEasy = curl_easy_init();
    return FMulti && FEasy;
  }
  CURLM* Multi() const { return FMulti; }
  CURL* Easy() const { return FEasy; }

  bool Busy = false;

 private:
  CURLM* FMulti = nullptr;
  CURL* FEasy = nullptr;
};

thread_local TConnectionSlot tThreadSlot;

// The calling thread's slot for one request. A request made from a callback
// of a running one (same thread) gets a slot of its own for its duration.
// On release the easy handle forgets every option, so it keeps no pointer
// into the finished request.
class TSlotLease {
 public:
  TSlotLease() {
    if (tThreadSlot.Busy) {
      FOwn = std::make_unique<TConnectionSlot>();
      FSlot = FOwn.get();
    }
    FSlot->Busy = true;
  }
  TSlotLease(const TSlotLease&) = delete;
  TSlotLease& operator=(const TSlotLease&) = delete;
  ~TSlotLease() {
    if (FSlot->Easy()) curl_easy_reset(FSlot->Easy());
    FSlot->Busy = false;
  }

  TConnectionSlot* operator->() const { return FSlot; }

 private:
  std::unique_ptr<TConnectionSlot> FOwn;
  TConnectionSlot* FSlot = &tThreadSlot;
};

struct TUrlDeleter {
  void operator()(CURLU* aUrl) const { curl_url_cleanup(aUrl); }
};
using TUrlHandle = std::unique_ptr<CURLU, TUrlDeleter>;

struct TCurlStr {
  char* P = nullptr;
  ~TCurlStr() { curl_free(P); }
};

std::string UrlPart(CURLU* aUrl, CURLUPart aPart, unsigned aFlags = 0) {
  TCurlStr s;
  if (curl_url_get(aUrl, aPart, &s.P, aFlags) != CURLUE_OK || !s.P) return {};
  return s.P;
}

bool ParseUrl(std::string_view aUrl, TUrlHandle& aHandle) {
  aHandle.reset(curl_url());
  std::string url(aUrl);
  return aHandle && curl_url_set(aHandle.get(), CURLUPART_URL, url.c_str(),
                                 CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) == CURLUE_OK;
}

THttpOrigin OriginOfHandle(CURLU* aUrl) {
  return {LowerCase(UrlPart(aUrl, CURLUPART_SCHEME)), LowerCase(UrlPart(aUrl, CURLUPART_HOST)),
          UrlPart(aUrl, CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

bool IsWebScheme(const std::string& aScheme) { return aScheme == "http" || aScheme == "https"; }

bool IsRedirectStatus(long aStatus) {
  return aStatus == 301 || aStatus == 302 || aStatus == 303 || aStatus == 307 || aStatus == 308;
}

// Whether a text may go into the request's head as it stands.
bool IsHeadText(std::string_view aText) {
  return std::none_of(aText.begin(), aText.end(),
                      [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Why the request's head cannot be sent as asked, or nullptr when it can.
// Each of these would end a header line early: what follows would become a
// header (or a part header) of its own, or be cut off at the NUL.
const char* HeadRefusal(const std::string& aUserAgent, const THttpHeaders& aHeaders,
                        const std::string& aContentType, const std::vector<THttpFormPart>& aParts) {
  if (!IsHeadText(aUserAgent)) return "the user agent holds CR, LF or NUL";
  for (const auto& [name, value] : aHeaders) {
    if (name.empty() || name.find(':') != std::string::npos || !IsHeadText(name))
      return "a request header name is empty or holds a colon, CR, LF or NUL";
    if (!IsHeadText(value)) return "a request header value holds CR, LF or NUL";
  }
  if (!IsHeadText(aContentType)) return "the content type holds CR, LF or NUL";
  for (const THttpFormPart& p : aParts) {
    // A file part without a file name goes out under its file's own name.
    std::string fileName = p.FileName.empty() && !p.FilePath.empty()
                               ? platform::PathToUtf8(p.FilePath.filename())
                               : p.FileName;
    if (!IsHeadText(p.Name) || !IsHeadText(fileName) || !IsHeadText(p.ContentType))
      return "a form part's name, file name or content type holds CR, LF or NUL";
  }
  return nullptr;
}

std::string TrimLineEnd(std::string_view aLine) {
  while (!aLine.empty() && (aLine.back() == '\r' || aLine.back() == '\n')) aLine.remove_suffix(1);
  return std::string(aLine);
}

}  // namespace

namespace {
// The innermost open cancel scope of the thread.
thread_local THttpClient::TThreadCancelScope* tlsCancelScope = nullptr;
}  // namespace

THttpClient::TThreadCancelScope::TThreadCancelScope() : FOuter(tlsCancelScope) {
  tlsCancelScope = this;
}

THttpClient::TThreadCancelScope::~TThreadCancelScope() { tlsCancelScope = FOuter; }

bool THttpClient::TThreadCancelScope::CurrentCancelled() {
  for (const TThreadCancelScope* scope = tlsCancelScope; scope; scope = scope->FOuter)
    if (scope->IsCancelled()) return true;
  return false;
}

const char* HttpOutcomeName(THttpOutcome aOutcome) {
  switch (aOutcome) {
    case THttpOutcome::Completed: return "completed";
    case THttpOutcome::ConnectTimeOut: return "connect time-out";
    case THttpOutcome::ReadTimeOut: return "read time-out";
    case THttpOutcome::Cancelled: return "cancelled";
    case THttpOutcome::Failed: return "failed";
  }
  return "failed";
}

std::string THttpResponse::Header(std::string_view aName) const {
  for (const auto& [name, value] : Headers)
    if (SameText(name, aName)) return value;
  return {};
}

// What one call asks for; the method and body change along redirects.
struct THttpClient::TRequest {
  std::string Url;
  bool IsPost = false;     // the request started as a POST
  bool SendsBody = false;  // this hop sends Body or Parts
  std::string Body;
  std::string ContentType;
  std::vector<THttpFormPart> Parts;
};

// State of one hop, shared with libcurl's callbacks.
struct THttpClient::TTransfer {
  THttpClient* Client = nullptr;
  CURL* Easy = nullptr;
  THttpResponse* Response = nullptr;
  bool Following = false;  // redirects of this request are followed
  // On the process's clock, so that a test moves the read time-out with it.
  TClock::TSteadyTime LastActivity;
  bool Connected = false;    // a connection is up for this hop
  bool DiscardBody = false;  // this hop's body belongs to a redirect
  bool SinkRefused = false;
  bool ProgressCancelled = false;
  bool BodyTooLarge = false;
  bool CallbackFailed = false;
  std::string CallbackFailure;  // what a callback raised (may be empty)
  THttpProgress Progress;

  void Touch() { LastActivity = TClock::Current().SteadyNow(); }

  // Runs the work of a libcurl callback. An exception must never unwind
  // through libcurl: it is kept, and the callback answers aAbort, which
  // stops the transfer.
  template <class R, class F>
  R Guarded(R aAbort, F&& aWork) noexcept {
    try {
      return aWork();
    } catch (const std::exception& e) {
      Failed(e.what());
    } catch (...) {
      Failed("unknown exception");
    }
    return aAbort;
  }

  void Failed(const char* aWhat) noexcept {
    CallbackFailed = true;
    try {
      CallbackFailure = aWhat;
    } catch (...) {
      // Out of memory: the failure is still reported, without its text.
    }
  }

  std::size_t MaxBody() const {
    return static_cast<std::size_t>(std::max<std::int64_t>(Client->FMaxBodySize, 0));
  }

  // At the end of the final reply's headers: a body that announces more than
  // the client keeps is refused before it comes; room is made for one that
  // fits. An announced length that does not parse is left to the check
  // while writing.
  bool AcceptAnnouncedLength() {
    if (Client->FSink || DiscardBody) return true;
    const std::string announced = Response->Header("Content-Length");
    std::uint64_t length = 0;
    auto [end, error] =
        std::from_chars(announced.data(), announced.data() + announced.size(), length);
    if (error == std::errc::result_out_of_range || (error == std::errc() && length > MaxBody())) {
      BodyTooLarge = true;
      return false;
    }
    if (error == std::errc() && end == announced.data() + announced.size())
      Response->Body.reserve(static_cast<std::size_t>(length));
    return true;
  }

  bool Report() {
    if (!Client->FProgress || DiscardBody) return true;
    if (!Client->FProgress(Progress)) {
      ProgressCancelled = true;
      return false;
    }
    return true;
  }

  static size_t OnHeader(char* aData, size_t aSize, size_t aCount, void* aSelf) {
    return static_cast<TTransfer*>(aSelf)->Guarded(
        size_t{0}, [&] { return HeaderLine(aData, aSize, aCount, aSelf); });
  }

  static size_t HeaderLine(char* aData, size_t aSize, size_t aCount, void* aSelf) {
    auto* t = static_cast<TTransfer*>(aSelf);
    const size_t n = aSize * aCount;
    t->Touch();
    std::string line = TrimLineEnd(std::string_view(aData, n));
    THttpResponse& r = *t->Response;
    if (line.rfind("HTTP/", 0) == 0) {
      // A new status line: an interim reply or the next hop starts over.
      r.Headers.clear();
      r.StatusText.clear();
      r.Status = 0;
      t->DiscardBody = false;
      size_t sp = line.find(' ');
      if (sp != std::string::npos) {
        size_t sp2 = line.find(' ', sp + 1);
        std::string code =
            line.substr(sp + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp - 1);
        r.Status = ParseDigits<long>(code).value_or(0);
        if (sp2 != std::string::npos) r.StatusText = line.substr(sp2 + 1);
      }
    } else if (line.empty()) {
      t->DiscardBody = t->Following && IsRedirectStatus(r.Status) && !r.Header("Location").empty();
      if (!t->AcceptAnnouncedLength()) return 0;
    } else if (size_t colon = line.find(':'); colon != std::string::npos) {
      r.Headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    return n;
  }

  static size_t OnWrite(char* aData, size_t aSize, size_t aCount, void* aSelf) {
    return static_cast<TTransfer*>(aSelf)->Guarded(
        size_t{0}, [&] { return BodyPiece(aData, aSize, aCount, aSelf); });
  }

  static size_t BodyPiece(char* aData, size_t aSize, size_t aCount, void* aSelf) {
    auto* t = static_cast<TTransfer*>(aSelf);
    const size_t n = aSize * aCount;
    t->Touch();
    if (t->DiscardBody) return n;
    if (t->Client->FSink) {
      if (!t->Client->FSink(aData, n)) {
        t->SinkRefused = true;
        return 0;
      }
    } else {
      std::string& body = t->Response->Body;
      if (n > t->MaxBody() - body.size()) {
        t->BodyTooLarge = true;
        return 0;
      }
      body.append(aData, n);
    }
    t->Progress.Received += static_cast<std::int64_t>(n);
    curl_off_t total = -1;
    if (curl_easy_getinfo(t->Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total) == CURLE_OK)
      t->Progress.ReceiveTotal = total >= 0 ? static_cast<std::int64_t>(total) : -1;
    return t->Report() ? n : 0;
  }

  static int OnXferInfo(void* aSelf, curl_off_t aDlTotal, curl_off_t aDlNow, curl_off_t aUlTotal,
                        curl_off_t aUlNow) {
    return static_cast<TTransfer*>(aSelf)->Guarded(
        1, [&] { return Progressed(aSelf, aDlTotal, aDlNow, aUlTotal, aUlNow); });
  }

  static int Progressed(void* aSelf, curl_off_t, curl_off_t, curl_off_t aUlTotal,
                        curl_off_t aUlNow) {
    auto* t = static_cast<TTransfer*>(aSelf);
    if (aUlNow != t->Progress.Sent) {
      t->Touch();
      t->Progress.Sent = aUlNow;
      t->Progress.SendTotal = aUlTotal > 0 ? aUlTotal : -1;
      if (!t->Report()) return 1;
    }
    return t->Client->IsCancelled() ? 1 : 0;
  }

  // A new socket is being opened: until it is ready, the connect time-out rules.
  static int OnSockOpt(void* aSelf, curl_socket_t, curlsocktype) {
    static_cast<TTransfer*>(aSelf)->Connected = false;
    return CURL_SOCKOPT_OK;
  }

  // The connection is up (new or reused) and the request is about to go out.
  static int OnPrereq(void* aSelf, char*, char*, int, int) {
    auto* t = static_cast<TTransfer*>(aSelf);
    t->Connected = true;
    t->Touch();
    return CURL_PREREQFUNC_OK;
  }
};

namespace {

// A multipart part read from a caller's stream, from the position it had
// when the request began. A stream that fails (or raises) stops the request
// as failed.
struct TStreamPart {
  std::istream* Stream;
  std::streamoff Start;
  bool Failed = false;

  static size_t Read(char* aBuffer, size_t aSize, size_t aCount, void* aArg) {
    auto* part = static_cast<TStreamPart*>(aArg);
    try {
      std::istream* in = part->Stream;
      in->read(aBuffer, static_cast<std::streamsize>(aSize * aCount));
      if (!in->bad()) return static_cast<size_t>(in->gcount());
    } catch (...) {
      // Never through libcurl: reported as the stream's failure.
    }
    part->Failed = true;
    return CURL_READFUNC_ABORT;
  }

  // libcurl rewinds a part (offset 0 from the part's start) to send it again.
  static int Seek(void* aArg, curl_off_t aOffset, int aOrigin) {
    auto* part = static_cast<TStreamPart*>(aArg);
    if (aOrigin != SEEK_SET || part->Start < 0) return CURL_SEEKFUNC_CANTSEEK;
    try {
      part->Stream->clear();
      part->Stream->seekg(part->Start + aOffset);
      return part->Stream->fail() ? CURL_SEEKFUNC_CANTSEEK : CURL_SEEKFUNC_OK;
    } catch (...) {
      part->Failed = true;
      return CURL_SEEKFUNC_FAIL;
    }
  }
};

}  // namespace

THttpClient::THttpClient() { CurlGlobalInit(); }
THttpClient::~THttpClient() = default;

void THttpClient::SetHeader(std::string aName, std::string aValue) {
  for (auto& [name, value] : FHeaders)
    if (SameText(name, aName)) {
      value = std::move(aValue);
      return;
    }
  FHeaders.emplace_back(std::move(aName), std::move(aValue));
}

THttpResponse THttpClient::Get(std::string_view aUrl) {
  TRequest r;
  r.Url = aUrl;
  return Perform(r);
}

THttpResponse THttpClient::Post(std::string_view aUrl, std::string aBody,
                                std::string aContentType) {
  TRequest r;
  r.Url = aUrl;
  r.IsPost = r.SendsBody = true;
  r.Body = std::move(aBody);
  r.ContentType = std::move(aContentType);
  return Perform(r);
}

THttpResponse THttpClient::PostMultipart(std::string_view aUrl, std::vector<THttpFormPart> aParts) {
  TRequest r;
  r.Url = aUrl;
  r.IsPost = r.SendsBody = true;
  r.Parts = std::move(aParts);
  return Perform(r);
}

THttpResponse THttpClient::Perform(TRequest& aRequest) {
  THttpResponse response;
  auto fail = [&](THttpOutcome aOutcome, std::string aMessage) {
    response.Outcome = aOutcome;
    response.ErrorMessage = std::move(aMessage);
    return std::move(response);
  };

  TUrlHandle url;
  if (!ParseUrl(aRequest.Url, url)) return fail(THttpOutcome::Failed, "malformed URL");
  if (!IsWebScheme(LowerCase(UrlPart(url.get(), CURLUPART_SCHEME))))
    return fail(THttpOutcome::Failed, "only http and https URLs are fetched");
  std::optional<THttpOrigin> origin;  // of the first URL; only a POST's redirect needs it
  if (const char* refusal = HeadRefusal(FUserAgent, FHeaders, aRequest.ContentType, aRequest.Parts))
    return fail(THttpOutcome::Failed, refusal);

  TSlotLease slot;
  if (!slot->Open()) return fail(THttpOutcome::Failed, "cannot create an HTTP handle");
  CURL* h = slot->Easy();
  CURLM* multi = slot->Multi();

  // Stream parts are read from where they stand now, also when a redirect
  // sends them again.
  std::vector<std::unique_ptr<TStreamPart>> streamParts;
  std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(nullptr, &curl_mime_free);
  if (!aRequest.Parts.empty()) {
    mime.reset(curl_mime_init(h));
    for (const THttpFormPart& p : aRequest.Parts) {
      curl_mimepart* part = curl_mime_addpart(mime.get());
      curl_mime_name(part, p.Name.c_str());
      if (!p.FilePath.empty()) {
        if (curl_mime_filedata(part, p.FilePath.string().c_str()) != CURLE_OK)
          return fail(THttpOutcome::Failed, "cannot read the file to upload");
      } else if (p.Stream) {
        curl_off_t size = -1;
        std::streamoff start = p.Stream->tellg();
        if (start >= 0 && p.Stream->seekg(0, std::ios_base::end)) {
          size = p.Stream->tellg() - start;
          p.Stream->seekg(start);
        }
        p.Stream->clear();
        streamParts.push_back(std::make_unique<TStreamPart>(TStreamPart{p.Stream, start}));
        curl_mime_data_cb(part, size, &TStreamPart::Read, &TStreamPart::Seek, nullptr,
                          streamParts.back().get());
      } else {
        curl_mime_data(part, p.Data.data(), p.Data.size());
      }
      // A file part is named after its file unless a name is given.
      if (!p.FileName.empty()) curl_mime_filename(part, p.FileName.c_str());
      if (!p.ContentType.empty()) curl_mime_type(part, p.ContentType.c_str());
      if (!p.TransferEncoding.empty() &&
          curl_mime_encoder(part, p.TransferEncoding.c_str()) != CURLE_OK)
        return fail(THttpOutcome::Failed, "unknown content transfer encoding of a form part");
    }
  }

  char errorBuffer[CURL_ERROR_SIZE] = {};
  TTransfer t;
  t.Client = this;
  t.Easy = h;
  t.Response = &response;
  t.Following = FFollowRedirects;

  curl_easy_setopt(h, CURLOPT_SHARE, TSharedCaches::Handle());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are checked here, hop by hop
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // HTTP/1.1 keeps the reason phrase that callers show.
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FConnectTimeOut.count()));
  curl_easy_setopt(h, CURLOPT_USERAGENT, FUserAgent.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TTransfer::OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TTransfer::OnWrite);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TTransfer::OnXferInfo);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &TTransfer::OnSockOpt);
  curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &t);
  curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &TTransfer::OnPrereq);
  curl_easy_setopt(h, CURLOPT_PREREQDATA, &t);

  for (int hop = 0;; ++hop) {
    // Method and headers of this hop.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr,
                                                                        &curl_slist_free_all);
    auto addHeader = [&](const std::string& aLine) {
      headers.reset(curl_slist_append(headers.release(), aLine.c_str()));
    };
    for (const auto& [name, value] : FHeaders) addHeader(name + ": " + value);
    if (aRequest.SendsBody && mime) {
      curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    } else if (aRequest.SendsBody) {
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(aRequest.Body.size()));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, aRequest.Body.data());
      if (!aRequest.ContentType.empty()) addHeader("Content-Type: " + aRequest.ContentType);
    } else {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    if (aRequest.SendsBody) addHeader("Expect:");  // no 100-continue round trip
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_URL, aRequest.Url.c_str());

    response.Status = 0;
    response.StatusText.clear();
    response.Headers.clear();
    t.Connected = false;
    t.DiscardBody = false;
    t.Progress = {};
    t.Touch();
    errorBuffer[0] = 0;

    if (IsCancelled()) return fail(THttpOutcome::Cancelled, "cancelled");

    // The transfer runs in slices so that the cancel flag and the read
    // watchdog are looked at while the peer is silent.
    // A connection the server closed while it lay idle is replaced by libcurl
    // itself: the request goes out once more on a fresh one, within this hop.
    const TCurlSliceResult run = PerformInSlices(multi, h, [&](std::chrono::milliseconds& aWait) {
      if (IsCancelled()) return TCurlSliceStop::Cancelled;
      if (t.Connected && FReadTimeOut.count() > 0) {
        auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
            TClock::Current().SteadyNow() - t.LastActivity);
        if (idle >= FReadTimeOut) return TCurlSliceStop::IdleTimeOut;
        aWait = std::min(aWait, FReadTimeOut - idle + std::chrono::milliseconds(1));
      }
      return TCurlSliceStop::None;
    });
    const THttpOutcome stopped = run.Stop == TCurlSliceStop::Cancelled ? THttpOutcome::Cancelled
                                 : run.Stop == TCurlSliceStop::IdleTimeOut
                                     ? THttpOutcome::ReadTimeOut
                                     : THttpOutcome::Completed;
    const CURLcode code = run.Code;

    if (stopped == THttpOutcome::Cancelled) return fail(stopped, "cancelled");
    if (stopped == THttpOutcome::ReadTimeOut)
      return fail(stopped, "read time-out: no data from the server");
    if (code != CURLE_OK) {
      if (t.BodyTooLarge) {
        response.BodyTooLarge = true;
        std::string().swap(response.Body);  // give the memory back at once
        return fail(THttpOutcome::Failed,
                    "the reply's body is larger than " + std::to_string(t.MaxBody()) + " bytes");
      }
      if (t.CallbackFailed)
        return fail(THttpOutcome::Failed,
                    "the request was stopped by an exception: " +
                        (t.CallbackFailure.empty() ? std::string("unknown") : t.CallbackFailure));
      for (const auto& part : streamParts)
        if (part->Failed) return fail(THttpOutcome::Failed, "cannot read the content to upload");
      if (t.ProgressCancelled || code == CURLE_ABORTED_BY_CALLBACK)
        return fail(THttpOutcome::Cancelled, "cancelled");
      if (t.SinkRefused) return fail(THttpOutcome::Failed, "the receiver of the body refused it");
      std::string message = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
      if (code == CURLE_OPERATION_TIMEDOUT)
        return fail(t.Connected ? THttpOutcome::ReadTimeOut : THttpOutcome::ConnectTimeOut,
                    message);
      return fail(THttpOutcome::Failed, message);
    }

    response.EffectiveUrl = aRequest.Url;
    const std::string location = response.Header("Location");
    if (!FFollowRedirects || !IsRedirectStatus(response.Status) || location.empty()) {
      response.Outcome = THttpOutcome::Completed;
      return response;
    }

    // Follow the redirect, if the rules allow it.
    if (hop >= FMaxRedirects) return fail(THttpOutcome::Failed, "too many redirects");
    if (aRequest.IsPost && !origin) origin = OriginOfHandle(url.get());
    if (curl_url_set(url.get(), CURLUPART_URL, location.c_str(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) != CURLUE_OK)
      return fail(THttpOutcome::Failed, "malformed redirect target");
    if (!IsWebScheme(LowerCase(UrlPart(url.get(), CURLUPART_SCHEME))))
      return fail(THttpOutcome::Failed, "redirect to a scheme other than http or https refused");
    if (aRequest.IsPost && !(OriginOfHandle(url.get()) == *origin))
      return fail(THttpOutcome::Failed,
                  "redirect of a POST to another scheme, host or port refused");
    aRequest.Url = UrlPart(url.get(), CURLUPART_URL);
    // 301, 302 and 303 turn a POST into a GET, as browsers do; 307 and 308 repeat it.
    if (response.Status != 307 && response.Status != 308) aRequest.SendsBody = false;
    ++response.Redirects;
  }
}

bool THttpOrigin::IsLoopback() const {
  if (Host == "localhost" || Host == "[::1]") return true;
  // The URL parser writes every IPv4 form ("127.1", "0x7f.0.0.1") as four
  // decimal numbers, so only that form needs reading.
  std::string_view rest(Host);
  std::vector<unsigned> numbers;
  while (numbers.size() < 5) {
    const auto dot = rest.find('.');
    const auto number = ParseDigits<unsigned>(rest.substr(0, dot));
    if (!number || *number > 255) return false;
    numbers.push_back(*number);
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return numbers.size() == 4 && numbers.front() == 127;
}

std::optional<THttpOrigin> THttpClient::OriginOf(std::string_view aUrl) {
  TUrlHandle url;
  if (!ParseUrl(aUrl, url)) return std::nullopt;
  return OriginOfHandle(url.get());
}

}  // namespace vostra
