/*
 * Runs one POP3 or SMTP session through libcurl to find out whether a login works, and reports how
 * far it got. Perform first refuses unusable input without touching the network, then sets up an
 * easy handle and drives it in slices, between which it reports new stages and tests for
 * cancelling and silence. TSession is the shared state: libcurl's callbacks feed the commands and
 * answers to its dialogue, which works out the stage, and note the time of the last traffic. Each
 * way out goes through one closure that fills the result and logs the transcript.
 */
#include "inquiry/check/MailCheckTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Socket.h"
#include "framework/server/CurlSlices.h"

namespace inquiry {

namespace {

using TClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// CR, LF or NUL would end a command early and let the rest run as commands
// of its own.
bool BreaksCommandLine(std::string_view aText) {
  // The length is given because the set holds a NUL, at which a plain literal would end after two
  // characters.
  return aText.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The address stands between angle brackets in the SMTP command, so a bracket or space in it could
// close the address early and add parameters. An empty one is refused too.
bool IsSendableAddress(std::string_view aAddress) {
  return !aAddress.empty() && !BreaksCommandLine(aAddress) &&
         aAddress.find_first_of("<> ") == std::string_view::npos;
}

// Separates failures of TLS from other transfer errors, so that Perform can name the TLS step. A
// code outside the list, such as a time-out, leaves the stage as the dialogue saw it.
bool IsTlsFailure(CURLcode aCode) {
  switch (aCode) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED: return true;
    default: return false;
  }
}

const char* Scheme(TMailProtocol aProtocol, TMailTls aTls) {
  const bool implicit = aTls == TMailTls::Implicit;
  if (aProtocol == TMailProtocol::Pop3) return implicit ? "pop3s" : "pop3";
  return implicit ? "smtps" : "smtp";
}

// The server's URL, or empty when the host is no valid host name or address.
std::string MailUrl(TMailProtocol aProtocol, TMailTls aTls, const std::string& aHost, int aPort) {
  // Built with libcurl's URL functions instead of by joining strings, so that a host with stray
  // URL characters is not read as a path or a user name.
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url) return {};
  std::string host = aHost;
  // A colon in the host means an IPv6 address, which a URL needs in brackets: "::1" becomes
  // "[::1]", while "[::1]" stays as it is.
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  const std::string port = std::to_string(aPort);
  if (curl_url_set(url.get(), CURLUPART_SCHEME, Scheme(aProtocol, aTls), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK)
    return {};
  char* text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text) return {};
  std::string result = text;
  // The text was allocated by libcurl and must be freed by it, after the copy is made.
  curl_free(text);
  return result;
}

}  // namespace

// What libcurl's callbacks share with the transfer.
struct TMailCheckTransfer::TSession {
  explicit TSession(TMailProtocol aProtocol) : Dialogue(aProtocol) {}

  TMailDialogue Dialogue;
  // Starts at the creation of the session, so a server that never answers also runs into the idle
  // limit.
  TClock::time_point LastActivity = TClock::now();
  // A view only: the caller's message must stay alive until Perform returns.
  std::string_view Upload;
  std::size_t Uploaded = 0;
  std::size_t ReportedStages = 1;      // the first stage is where every session starts
  std::vector<curl_socket_t> Sockets;  // open now

  // A stopped SMTP session still sends the end of its mail and waits for the
  // server's answer as libcurl lets it go; with its sockets shut down it
  // learns at once that nobody answers.
  void ShutdownSockets() {
    for (curl_socket_t s : Sockets)
      vostra::platform::ShutdownSocket(static_cast<vostra::platform::TSocketHandle>(s));
  }

  // Called for each new socket before it connects. An exception must not pass through libcurl's C
  // code, so a failed insertion is returned as an error and that connection is given up.
  static int OnSocketOpened(void* aSelf, curl_socket_t aSocket, curlsocktype) {
    try {
      static_cast<TSession*>(aSelf)->Sockets.push_back(aSocket);
    } catch (...) {
      return CURL_SOCKOPT_ERROR;
    }
    return CURL_SOCKOPT_OK;
  }

  static int OnSocketClose(void* aSelf, curl_socket_t aSocket) {
    auto& sockets = static_cast<TSession*>(aSelf)->Sockets;
    // Removed from the list before it is closed: the system may give the same number to another
    // socket, which ShutdownSockets would then hit.
    sockets.erase(std::remove(sockets.begin(), sockets.end(), aSocket), sockets.end());
    vostra::platform::CloseSocket(static_cast<vostra::platform::TSocketHandle>(aSocket));
    return 0;
  }

  static int OnDebug(CURL*, curl_infotype aType, char* aData, size_t aSize, void* aSelf) {
    auto* s = static_cast<TSession*>(aSelf);
    // Text is libcurl's own remarks, not traffic, so it must not put off the idle time-out.
    // Everything else counts as activity, message data and TLS records included.
    if (aType == CURLINFO_TEXT) return 0;
    s->LastActivity = TClock::now();
    try {
      // Outgoing headers are the client's commands and incoming ones the server's answers; the
      // mail body arrives as another type and stays out of the dialogue.
      if (aType == CURLINFO_HEADER_OUT)
        s->Dialogue.ClientSent(std::string_view(aData, aSize));
      else if (aType == CURLINFO_HEADER_IN)
        s->Dialogue.ServerSent(std::string_view(aData, aSize));
    } catch (...) {
      // Out of memory while keeping the transcript: the session goes on without it.
    }
    return 0;
  }

  static size_t OnRead(char* aBuffer, size_t aSize, size_t aCount, void* aSelf) {
    auto* s = static_cast<TSession*>(aSelf);
    // Gives no more than the buffer holds or the message has left. At the end this is 0, which
    // tells libcurl that the upload is complete.
    const std::size_t n = std::min(aSize * aCount, s->Upload.size() - s->Uploaded);
    std::memcpy(aBuffer, s->Upload.data() + s->Uploaded, n);
    s->Uploaded += n;
    return n;
  }
};

TMailCheckTransfer::TMailCheckTransfer(TMailProtocol aProtocol, TMailServerLogin aLogin,
                                       TMailCheckSettings aSettings)
    : FProtocol(aProtocol), FLogin(std::move(aLogin)), FSettings(std::move(aSettings)) {}

// Meant for POP3: with SMTP the empty addresses are refused before connecting.
TMailTransferResult TMailCheckTransfer::Stat() { return Perform({}, {}, {}); }

TMailTransferResult TMailCheckTransfer::Send(std::string_view aFrom, std::string_view aTo,
                                             std::string_view aMessage) {
  return Perform(aFrom, aTo, aMessage);
}

TMailTransferResult TMailCheckTransfer::Perform(std::string_view aFrom, std::string_view aTo,
                                                std::string_view aMessage) {
  const bool pop3 = FProtocol == TMailProtocol::Pop3;
  const std::string where = std::string(MailProtocolName(FProtocol)) + " check " + FLogin.Host +
                            ":" + std::to_string(FLogin.Port);
  // Declared before the curl handles and so destroyed after them, because their clean-up may still
  // call the socket and debug callbacks.
  TSession session(FProtocol);
  TMailTransferResult result;

  auto finish = [&](TMailTransferEnd aEnd, std::string aError) {
    result.End = aEnd;
    // The stage is read from the dialogue at this moment, so a failure must be marked there before
    // this is called.
    result.Stage = session.Dialogue.Stage();
    result.StageLines = session.Dialogue.StageLines();
    result.Error = std::move(aError);
    vostra::TLog::D([&] {
      std::string transcript;
      for (const std::string& line : session.Dialogue.Transcript()) transcript += line + "\n";
      if (session.Dialogue.DroppedTranscriptLines() > 0)
        transcript +=
            "(" + std::to_string(session.Dialogue.DroppedTranscriptLines()) + " more lines)\n";
      vostra::TLog::O(vostra::lolDebug, where, transcript);
    });
    if (aEnd == TMailTransferEnd::Failed)
      vostra::TLog::O(
          vostra::lolInfo, where + " failed",
          std::string("stage ") + MailCheckStageName(result.Stage) + ": " + result.Error);
    return result;
  };
  // For failures found before the session runs: the dialogue has seen nothing yet, so the stage at
  // fault is named by hand.
  auto refuse = [&](TMailCheckStage aStage, std::string aError) {
    session.Dialogue.MarkFailedIn(aStage);
    return finish(TMailTransferEnd::Failed, std::move(aError));
  };
  // Reports the stages entered since the last call, in order. With three entered and one reported,
  // it reports the second and third. The count moves on before the callback runs, so no stage is
  // reported twice.
  auto reportStages = [&] {
    const auto& entered = session.Dialogue.EnteredStages();
    while (session.ReportedStages < entered.size()) {
      TMailCheckStage stage = entered[session.ReportedStages++];
      if (FStageProc) FStageProc(stage);
    }
  };

  // The tests from here to the addresses need no network, and their order decides which fault is
  // named when there are several.
  if (IsCancelled()) return finish(TMailTransferEnd::Cancelled, "cancelled");
  if (vostra::Trim(FLogin.Host).empty()) return refuse(TMailCheckStage::Connect, "no server name");
  if (FLogin.Port < 1 || FLogin.Port > 65535)
    return refuse(TMailCheckStage::Connect, "port out of range");
  const TMailTls tls = ChooseMailTls(FLogin.UseSsl, FLogin.Port, FProtocol);
  const std::string url = MailUrl(FProtocol, tls, FLogin.Host, FLogin.Port);
  if (url.empty()) return refuse(TMailCheckStage::Connect, "invalid server name");
  // SMTP has no user step: a user name is part of the login there.
  if (BreaksCommandLine(FLogin.User))
    return refuse(pop3 ? TMailCheckStage::User : TMailCheckStage::Password,
                  "the user name holds a line break");
  if (BreaksCommandLine(FLogin.Password))
    return refuse(TMailCheckStage::Password, "the password holds a line break");
  // Only SMTP uses the addresses; Stat passes empty ones, which this test would refuse.
  if (!pop3 && (!IsSendableAddress(aFrom) || !IsSendableAddress(aTo)))
    return refuse(TMailCheckStage::Send, "the mail address cannot be sent");

  vostra::CurlGlobalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) return refuse(TMailCheckStage::Connect, "cannot create a mail handle");
  CURL* h = easy.get();
  // libcurl keeps a pointer to the list and does not copy it, so it is owned here and not in the
  // SMTP branch below, which ends before the transfer starts.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(nullptr,
                                                                         &curl_slist_free_all);
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // libcurl takes whole seconds, so the limit is rounded up: 1500 ms gives 2, and 0 gives the
  // minimum of 1, since 0 would select libcurl's default.
  const long idleSeconds =
      std::max<long>(1, static_cast<long>((FSettings.IdleTimeOut.count() + 999) / 1000));

  // Keeps libcurl from using signals for time-outs, which is needed in a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, pop3 ? "pop3,pop3s" : "smtp,smtps");
  curl_easy_setopt(h, CURLOPT_USERNAME, FLogin.User.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, FLogin.Password.c_str());
  // With StartTls the session fails when the server offers no upgrade, instead of sending the
  // password in the clear. Implicit TLS needs nothing here, as it follows from the URL's scheme.
  curl_easy_setopt(h, CURLOPT_USE_SSL,
                   static_cast<long>(tls == TMailTls::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate names this host.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!FSettings.CaFile.empty()) {
    curl_easy_setopt(h, CURLOPT_CAINFO, FSettings.CaFile.c_str());
    // Drops libcurl's built-in certificate folder, so that authorities from there are not accepted
    // beside those of the file.
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(FSettings.ConnectTimeOut.count()));
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, idleSeconds);
  // The goodbye (QUIT) of a finished session is then part of the transfer.
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  // Without verbose mode libcurl does not call the debug function, and stages, transcript and idle
  // time would all stand still.
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &TSession::OnDebug);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &session);
  curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &TSession::OnSocketOpened);
  curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &session);
  curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &TSession::OnSocketClose);
  curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &session);
  if (pop3) {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "STAT");
    // The answer to STAT is a single line. Without this libcurl would wait for a message body
    // after it.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    // The views need not end in a NUL, so they are copied for libcurl, which makes its own copies
    // of the strings in turn.
    const std::string from(aFrom), to(aTo);
    recipients.reset(curl_slist_append(nullptr, to.c_str()));
    if (!recipients) return refuse(TMailCheckStage::Connect, "out of memory");
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    session.Upload = aMessage;
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &TSession::OnRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &session);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(aMessage.size()));
  }

  // A multi handle of its own: the session's connection is never kept for another.
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                              &curl_multi_cleanup);
  if (!multi) return refuse(TMailCheckStage::Connect, "cannot create a mail handle");
  // The function runs between slices of the transfer and decides whether it goes on. Cancelling is
  // tested before silence, so a cancelled session is not reported as timed out.
  const vostra::TCurlSliceResult run =
      vostra::PerformInSlices(multi.get(), h, [&](milliseconds& aWait) {
        reportStages();
        if (IsCancelled()) {
          session.ShutdownSockets();
          return vostra::TCurlSliceStop::Cancelled;
        }
        const auto idle =
            std::chrono::duration_cast<milliseconds>(TClock::now() - session.LastActivity);
        if (idle >= FSettings.IdleTimeOut) {
          session.ShutdownSockets();
          return vostra::TCurlSliceStop::IdleTimeOut;
        }
        // Shortens the wait so the next test comes just after the limit could pass: with a limit
        // of 1000 ms and 400 ms of silence it waits at most 601 ms.
        aWait = std::min(aWait, FSettings.IdleTimeOut - idle + milliseconds(1));
        return vostra::TCurlSliceStop::None;
      });
  // Leaves before the last stage report, so no further stage is announced once cancelling has
  // stopped the run.
  if (run.Stop == vostra::TCurlSliceStop::Cancelled)
    return finish(TMailTransferEnd::Cancelled, "cancelled");
  // Stages entered during the last slice have not been reported yet.
  reportStages();
  if (run.Stop == vostra::TCurlSliceStop::IdleTimeOut)
    return finish(
        TMailTransferEnd::Failed,
        "no data from the server for " + std::to_string(FSettings.IdleTimeOut.count()) + " ms");
  if (run.Code != CURLE_OK) {
    // A handshake that fails before any command counts as the TLS step.
    if (IsTlsFailure(run.Code) && session.Dialogue.Stage() == TMailCheckStage::Connect)
      session.Dialogue.MarkFailedIn(TMailCheckStage::Tls);
    return finish(TMailTransferEnd::Failed,
                  errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(run.Code));
  }
  return finish(TMailTransferEnd::Completed, {});
}

}  // namespace inquiry
