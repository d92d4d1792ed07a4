#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/des/Des.h"
#include "tools/standin/Faults.h"
#include "tools/standin/Model.h"
#include "tools/standin/Passwords.h"
#include "tools/standin/Reply.h"
#include "tools/standin/Request.h"
#include "tools/standin/RequestRecord.h"

namespace standin {

struct TStandinOptions {
  // 0: a free port.
  int Port = 18080;
  // The seed file; empty: the source tree's data/standin/seed.json.
  std::filesystem::path SeedFile;
  // A seed given as text, in place of the file (tests).
  std::optional<std::string> SeedText;
  // Where the setup programs lie; empty: "install" beside the seed file.
  std::filesystem::path InstallFolder;
  // Where the raw mails of inquiries and cloud mails lie; empty: "mail"
  // beside the seed file.
  std::filesystem::path MailFolder;
  // Keeps what clients change; empty: everything stays in memory.
  std::filesystem::path StateFolder;
  // The file served as the rule library; empty: a generated block.
  std::filesystem::path RuleLibrary;
  // The program's password key, under which password tokens are made.
  std::string PasswordKey = std::string(vostra::kDefaultPasswordKey);
  // How often password digests are stretched (at least 1); a fuzzer that
  // starts a stand-in per input lowers it.
  int PasswordIterations = kPasswordIterations;
  // Receives one line per request: time, method, path, status, duration.
  // Never a body: logins and password changes carry secrets.
  std::function<void(std::string_view aLine)> Log;
};

// The stand-in for the maker's business, file and update servers and the
// product web site, on 127.0.0.1. The constructor loads the seed and the
// state; Start binds and serves on threads of the HTTP library.
class TStandin {
 public:
  // Raises ESeedError for a bad seed or state, EStandinError for any other
  // reason it cannot be made.
  explicit TStandin(TStandinOptions aOptions);
  ~TStandin();
  TStandin(const TStandin&) = delete;
  TStandin& operator=(const TStandin&) = delete;

  // Listens once it returns; raises EStandinError when it cannot bind.
  void Start();
  // Stops serving; requests under way are answered first, held and delayed
  // ones at once.
  void Stop();

  int Port() const;
  // "http://127.0.0.1:<port>/": the product web site.
  std::string RootUrl() const;
  // The business and the file server ("/Parvex/").
  std::string BusinessUrl() const;
  // The update server ("/Orvane/").
  std::string UpdateUrl() const;
  // The mail and translation service ("/Quellin/").
  std::string MailServiceUrl() const;
  // The file manager as the mail side names it: host and path without a
  // scheme ("127.0.0.1:<port>/FileManager/").
  std::string FileManagerHost() const;
  // The icon folder of the mail templates ("/attachicon/").
  std::string AttachIconUrl() const;

  // Answers one request as the HTTP handlers do (its body already decoded).
  TReply Handle(const TRequest& aRequest);

  // Scripted failures, for tests: the next aCount requests of the route (an
  // action such as "product!getProductInfo.action", or "Update/info.json")
  // answer aFault. Raises EStandinError for a route it does not have.
  void FailNext(std::string_view aRoute, std::size_t aCount, const TFault& aFault);
  // Every request for the details of that product is refused with aCode.
  void FailProductDetails(const std::string& aProductId, std::string aCode);
  void ClearFaults();

  // Pacing, for tests; routes are named as FailNext takes them, and an
  // unknown one raises EStandinError. A waiting request holds no lock: the
  // others are answered meanwhile.
  // The next aCount requests of the route are answered aDelay late.
  void DelayNext(std::string_view aRoute, std::size_t aCount, std::chrono::milliseconds aDelay);
  // The next aCount requests of the route wait until Release, ReleaseAll or Stop.
  void HoldNext(std::string_view aRoute, std::size_t aCount = 1);
  // Waits until at least aCount requests of the route are held; false when
  // aTimeOut passed first.
  bool WaitHeld(std::string_view aRoute, std::size_t aCount, std::chrono::milliseconds aTimeOut);
  // The route is held no longer: its held requests are answered, and holds
  // not yet used are dropped.
  void Release(std::string_view aRoute);
  void ReleaseAll();
  // The next aCount requests of the route get their connection closed before
  // a whole reply went out: the client sees a transport failure, not a status.
  void DropNext(std::string_view aRoute, std::size_t aCount);

  // The last requests received (at most TRequestRecord::kMaxRequests), in the
  // order they were answered. In memory only: they hold tokens.
  std::vector<TRecordedRequest> Requests() const;
  std::vector<TRecordedRequest> RequestsOf(std::string_view aRoute) const;
  void ClearRequests();
  // Waits until at least aCount requests of the route were answered; false
  // when aTimeOut passed first.
  bool WaitForRequests(std::string_view aRoute, std::size_t aCount,
                       std::chrono::milliseconds aTimeOut);

  // A copy of the model as it stands.
  TModel Snapshot() const;
  // The bytes of an upload (of either file server); nothing for an unknown id.
  std::optional<std::string> UploadContent(const std::string& aId) const;

  // The default seed file: the source tree's data/standin/seed.json.
  static std::filesystem::path DefaultSeedFile();

 private:
  // aRoute when the stand-in has such a route; raises EStandinError otherwise.
  std::string RouteName(std::string_view aRoute) const;

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace standin
