#include "tools/standin/Standin.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "framework/core/Text.h"
#include "framework/core/Types.h"
#include "framework/platform/Paths.h"
#include "tools/standin/FileStore.h"
#include "tools/standin/ModelJson.h"
#include "tools/standin/Pacing.h"
#include "tools/standin/Router.h"
#include "tools/standin/SeedJson.h"
#include "tools/standin/StandinError.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/StateStore.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

constexpr std::string_view kHost = "127.0.0.1";
// Room for the multipart framing around the largest upload.
constexpr std::size_t kMaxRequestBytes = kMaxUploadBytes + 1024 * 1024;

// A path as a log line shows it: control characters cannot start a new line.
std::string Printable(std::string_view aText) {
  std::string out;
  for (char c : aText) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      out += fmt::format("\\x{:02X}", static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

// What a request body may hold, counted as it is read. The HTTP library
// checks only a body that declares its length, so a chunked one is bounded
// here, and so is what a body of countless small parts costs to hold: each
// part counts what it takes in memory besides its content.
class TBodyLimit {
 public:
  // False, and false from then on, once aSize more bytes would pass the limit.
  bool Take(std::size_t aSize) {
    if (FExceeded || aSize > kMaxRequestBytes - FTaken) {
      FExceeded = true;
      return false;
    }
    FTaken += aSize;
    return true;
  }
  bool TakePart(const httplib::MultipartFormData& aPart) {
    return Take(sizeof aPart + aPart.name.size() + aPart.filename.size() +
                aPart.content_type.size());
  }

 private:
  std::size_t FTaken = 0;
  bool FExceeded = false;
};

bool IsFormBody(const httplib::Request& aRequest) {
  return vostra::StartsText("application/x-www-form-urlencoded",
                            aRequest.get_header_value("Content-Type"));
}

}  // namespace

struct TStandin::TImpl {
  TStandinOptions Options;
  TStandinSettings Settings;
  TRouter Router;
  std::unique_ptr<TStateStore> State;
  std::unique_ptr<TFileStore> Files;

  // One lock around the model, the files and the faults: the HTTP library
  // serves on several threads.
  mutable std::mutex Lock;
  TModel Model;
  TFaults Faults;
  TServerUrls Urls;
  // Each with a lock of its own: a request waits or is recorded outside the
  // model's lock.
  TPacing Pacing;
  TRequestRecord Record;

  httplib::Server Server;
  std::thread Thread;
  int Port = 0;

  TReply Handle(const TRequest& aRequest);
  // The answer of the route found for the request (none: not routed).
  TReply Answer(const TRoute* aRoute, const TRequest& aRequest, std::string_view aTail);
  TReply Run(const TRoute& aRoute, const TRequest& aRequest, std::string_view aTail);
  // Puts the model back as it was before a change that is not kept; the
  // bytes of uploads that the change made go with it, so that no file is
  // left that no record names.
  void RollBack(TModel aBefore);
  // Reads the body of a POST into aRequest; false with the answer in aReply
  // when it cannot be taken.
  bool ReadBody(const httplib::Request& aIn, httplib::Response& aOut,
                const httplib::ContentReader& aReader, TRequest& aRequest, TReply& aReply);
  void Serve(const httplib::Request& aIn, httplib::Response& aOut,
             const httplib::ContentReader* aReader);
  void LogLine(std::string_view aMethod, std::string_view aPath, int aStatus,
               std::chrono::steady_clock::duration aTime) const;
};

TReply TStandin::TImpl::Handle(const TRequest& aRequest) {
  std::string tail;
  return Answer(Router.Find(aRequest.Method, aRequest.Path, tail), aRequest, tail);
}

TReply TStandin::TImpl::Answer(const TRoute* aRoute, const TRequest& aRequest,
                               std::string_view aTail) {
  if (aRoute) return Run(*aRoute, aRequest, aTail);
  // Every other page belongs to the product web site; the servers' own
  // folders know only their routes.
  if (aRequest.Method == "GET" && !Router.IsMounted(aRequest.Path))
    return TReply::Html(std::string(kPlaceholderPage));
  return TReply::NotFound();
}

TReply TStandin::TImpl::Run(const TRoute& aRoute, const TRequest& aRequest,
                            std::string_view aTail) {
  std::lock_guard lock(Lock);
  if (auto fault = Faults.Take(aRoute.Key())) return fault->Reply();
  TRouteCall call{aRequest, aTail, Model, *Files, Faults, Urls, Settings};
  if (aRoute.Access == TRouteAccess::Reads) return aRoute.Handler(call);

  TModel before = Model;
  TReply reply = aRoute.Handler(call);
  if (!reply.KeepChanges) {
    RollBack(std::move(before));
    return reply;
  }
  vostra::Ref<vostra::IError> error;
  if (State && !State->Save(Model, &error)) {
    RollBack(std::move(before));
    if (Options.Log)
      Options.Log("state not saved: " + vostra::platform::PathToUtf8(State->StateFile()) + ": " +
                  vostra::TError::MessageOf(error));
    return TReply::Text(500, "the change could not be saved");
  }
  return reply;
}

void TStandin::TImpl::RollBack(TModel aBefore) {
  for (const TUpload& upload : Model.Uploads)
    if (!aBefore.FindUpload(upload.Id)) Files->Remove(upload.Id);
  Model = std::move(aBefore);
}

bool TStandin::TImpl::ReadBody(const httplib::Request& aIn, httplib::Response& aOut,
                               const httplib::ContentReader& aReader, TRequest& aRequest,
                               TReply& aReply) {
  // Past a limit the rest is read and dropped, so that the client, still
  // sending, gets the answer rather than a broken connection; what was kept
  // goes at once.
  TBodyLimit limit;
  bool tooLarge = false;
  bool read = false;
  if (aIn.is_multipart_form_data()) {
    std::vector<httplib::MultipartFormData> parts;
    auto drop = [&] {
      tooLarge = true;
      std::vector<httplib::MultipartFormData>().swap(parts);
    };
    read = aReader(
        [&](const httplib::MultipartFormData& aPart) {
          if (tooLarge) return true;
          if (!limit.TakePart(aPart)) {
            drop();
            return true;
          }
          parts.push_back(aPart);
          return true;
        },
        [&](const char* aData, std::size_t aSize) {
          if (tooLarge) return true;
          httplib::MultipartFormData& part = parts.back();
          if (part.content.size() + aSize > kMaxUploadBytes || !limit.Take(aSize)) {
            drop();
            return true;
          }
          part.content.append(aData, aSize);
          return true;
        });
    for (httplib::MultipartFormData& part : parts) {
      if (part.filename.empty())
        aRequest.Fields.emplace_back(part.name, std::move(part.content));
      else
        aRequest.Files.push_back(
            {part.name, part.filename, part.content_type, std::move(part.content)});
    }
  } else {
    std::string body;
    read = aReader([&](const char* aData, std::size_t aSize) {
      if (tooLarge) return true;
      if (!limit.Take(aSize)) {
        tooLarge = true;
        std::string().swap(body);
        return true;
      }
      body.append(aData, aSize);
      return true;
    });
    if (IsFormBody(aIn) && !tooLarge) aRequest.Fields = vostra::FormDecode(body);
  }
  if (read && !tooLarge) return true;
  // The library answers 413 itself when the body is larger than it takes.
  if (tooLarge || aOut.status == 413)
    aReply = TReply::Text(413, "the request is too large");
  else
    aReply = TReply::Text(400, "the request body could not be read");
  return false;
}

void TStandin::TImpl::Serve(const httplib::Request& aIn, httplib::Response& aOut,
                            const httplib::ContentReader* aReader) {
  const auto start = std::chrono::steady_clock::now();
  TRequest request;
  request.Method = aIn.method;
  request.Path = aIn.path;
  for (const auto& [name, value] : aIn.params) request.Query.emplace_back(name, value);
  std::string tail;
  const TRoute* route = Router.Find(request.Method, request.Path, tail);
  const std::string routeName = route ? route->Key() : std::string();
  TReply reply;
  bool drop = false;
  if (!aReader || ReadBody(aIn, aOut, *aReader, request, reply)) {
    drop = Pacing.Apply(routeName);
    reply = Answer(route, request, tail);
  }
  Record.Add({routeName, std::move(request.Method), std::move(request.Path),
              std::move(request.Query), std::move(request.Fields), std::move(request.Files),
              drop ? 0 : reply.Status});

  aOut.status = reply.Status;
  for (const auto& [name, value] : reply.Headers) aOut.set_header(name, value);
  if (drop) {
    // The head goes out announcing the body, then the provider gives up and
    // the connection is closed with nothing of it sent.
    aOut.set_content_provider(reply.Body.size() + 1, reply.ContentType,
                              [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
  } else {
    aOut.set_content(std::move(reply.Body), reply.ContentType);
  }
  LogLine(aIn.method, aIn.path, drop ? 0 : reply.Status, std::chrono::steady_clock::now() - start);
}

void TStandin::TImpl::LogLine(std::string_view aMethod, std::string_view aPath, int aStatus,
                              std::chrono::steady_clock::duration aTime) const {
  if (!Options.Log) return;
  const vostra::TDateTime::Parts now = vostra::TDateTime::NowUtc().Decode();
  const double ms = std::chrono::duration<double, std::milli>(aTime).count();
  Options.Log(fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z {} {} {} {:.1f} ms", now.Year,
                          now.Month, now.Day, now.Hour, now.Minute, now.Second, Printable(aMethod),
                          Printable(aPath), aStatus, ms));
}

TStandin::TStandin(TStandinOptions aOptions) : FImpl(std::make_unique<TImpl>()) {
  TImpl& s = *FImpl;
  s.Options = std::move(aOptions);
  if (s.Options.SeedFile.empty()) s.Options.SeedFile = DefaultSeedFile();
  s.Settings.PasswordKey = s.Options.PasswordKey;
  s.Settings.PasswordIterations = std::max(1, s.Options.PasswordIterations);
  s.Settings.RuleLibrary = s.Options.RuleLibrary;
  s.Settings.InstallFolder = s.Options.InstallFolder.empty()
                                 ? s.Options.SeedFile.parent_path() / "install"
                                 : s.Options.InstallFolder;
  s.Settings.MailFolder = s.Options.MailFolder.empty() ? s.Options.SeedFile.parent_path() / "mail"
                                                       : s.Options.MailFolder;
  s.Settings.AttachIconFolder = s.Options.SeedFile.parent_path() / "attachicon";
  if (!s.Settings.RuleLibrary.empty() && !std::filesystem::is_regular_file(s.Settings.RuleLibrary))
    throw EStandinError(vostra::platform::PathToUtf8(s.Settings.RuleLibrary) +
                        ": the rule library is no file");

  if (s.Options.SeedText) {
    s.Model = ModelFromSeed(ParseSeedJson(*s.Options.SeedText, "seed text"), "seed text",
                            s.Settings.InstallFolder, s.Settings.MailFolder,
                            s.Settings.PasswordIterations);
  } else {
    s.Model = ModelFromSeed(
        ReadSeedFile(s.Options.SeedFile), vostra::platform::PathToUtf8(s.Options.SeedFile),
        s.Settings.InstallFolder, s.Settings.MailFolder, s.Settings.PasswordIterations);
  }
  if (!s.Options.StateFolder.empty()) {
    s.State = std::make_unique<TStateStore>(s.Options.StateFolder);
    s.State->LoadInto(s.Model);
    s.Files = std::make_unique<TFileStore>(s.State->FilesFolder());
    std::set<std::string> kept;
    for (const TUpload& upload : s.Model.Uploads) kept.insert(upload.Id);
    const std::size_t removed = s.Files->RemoveAllBut(kept);
    if (removed > 0 && s.Options.Log)
      s.Options.Log(fmt::format("{} files that no upload names removed from {}", removed,
                                vostra::platform::PathToUtf8(s.State->FilesFolder())));
  } else {
    s.Files = std::make_unique<TFileStore>();
  }
  for (TModuleRegistration registration : AllModules) registration(s.Router);

  s.Server.Get(".*", [&s](const httplib::Request& aIn, httplib::Response& aOut) {
    s.Serve(aIn, aOut, nullptr);
  });
  s.Server.Post(".*",
                [&s](const httplib::Request& aIn, httplib::Response& aOut,
                     const httplib::ContentReader& aReader) { s.Serve(aIn, aOut, &aReader); });
  s.Server.set_payload_max_length(kMaxRequestBytes);
  // An idle kept-alive connection holds Stop() no longer than this.
  s.Server.set_keep_alive_timeout(1);
  // A client keeps its connection for a whole page of goods (eleven requests
  // and more), as it would with the real servers. Without TCP_NODELAY every
  // reply on a kept connection waits about 40 ms for the client's delayed
  // acknowledgement.
  s.Server.set_keep_alive_max_count(100);
  s.Server.set_tcp_nodelay(true);
}

TStandin::~TStandin() { Stop(); }

void TStandin::Start() {
  TImpl& s = *FImpl;
  if (s.Thread.joinable()) return;
  s.Pacing.Start();
  const std::string host(kHost);
  if (s.Options.Port == 0) {
    s.Port = s.Server.bind_to_any_port(host);
  } else {
    s.Port = s.Server.bind_to_port(host, s.Options.Port) ? s.Options.Port : -1;
  }
  if (s.Port <= 0)
    throw EStandinError("cannot listen on " + host + ":" + std::to_string(s.Options.Port));
  s.Urls.Root = "http://" + host + ":" + std::to_string(s.Port) + "/";
  s.Thread = std::thread([&s] { s.Server.listen_after_bind(); });
  // The socket queues connections already; Stop() reaches the accept loop
  // only once it runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!s.Server.is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!s.Server.is_running()) {
    Stop();
    throw EStandinError("the server did not start");
  }
}

void TStandin::Stop() {
  TImpl& s = *FImpl;
  if (!s.Thread.joinable()) return;
  // The server waits for every request under way: none may wait any longer.
  s.Pacing.Stop();
  s.Server.stop();
  s.Thread.join();
}

int TStandin::Port() const { return FImpl->Port; }

std::string TStandin::RootUrl() const { return FImpl->Urls.Root; }

std::string TStandin::BusinessUrl() const {
  return FImpl->Urls.Root + std::string(kMountBusiness.substr(1));
}

std::string TStandin::UpdateUrl() const {
  return FImpl->Urls.Root + std::string(kMountUpdate.substr(1));
}

std::string TStandin::MailServiceUrl() const {
  return FImpl->Urls.Root + std::string(kMountMailService.substr(1));
}

std::string TStandin::FileManagerHost() const {
  return std::string(kHost) + ":" + std::to_string(FImpl->Port) + std::string(kMountFileManager);
}

std::string TStandin::AttachIconUrl() const {
  return RootUrl() + std::string(kMountAttachIcon.substr(1));
}

TReply TStandin::Handle(const TRequest& aRequest) { return FImpl->Handle(aRequest); }

void TStandin::FailNext(std::string_view aRoute, std::size_t aCount, const TFault& aFault) {
  std::string route = RouteName(aRoute);
  std::lock_guard lock(FImpl->Lock);
  FImpl->Faults.FailNext(route, aCount, aFault);
}

std::string TStandin::RouteName(std::string_view aRoute) const {
  if (!FImpl->Router.HasName(aRoute)) throw EStandinError("no route " + std::string(aRoute));
  return std::string(aRoute);
}

void TStandin::DelayNext(std::string_view aRoute, std::size_t aCount,
                         std::chrono::milliseconds aDelay) {
  FImpl->Pacing.DelayNext(RouteName(aRoute), aCount, aDelay);
}

void TStandin::HoldNext(std::string_view aRoute, std::size_t aCount) {
  FImpl->Pacing.HoldNext(RouteName(aRoute), aCount);
}

bool TStandin::WaitHeld(std::string_view aRoute, std::size_t aCount,
                        std::chrono::milliseconds aTimeOut) {
  return FImpl->Pacing.WaitHeld(RouteName(aRoute), aCount, aTimeOut);
}

void TStandin::Release(std::string_view aRoute) { FImpl->Pacing.Release(RouteName(aRoute)); }

void TStandin::ReleaseAll() { FImpl->Pacing.ReleaseAll(); }

void TStandin::DropNext(std::string_view aRoute, std::size_t aCount) {
  FImpl->Pacing.DropNext(RouteName(aRoute), aCount);
}

std::vector<TRecordedRequest> TStandin::Requests() const { return FImpl->Record.Requests(); }

std::vector<TRecordedRequest> TStandin::RequestsOf(std::string_view aRoute) const {
  return FImpl->Record.RequestsOf(RouteName(aRoute));
}

void TStandin::ClearRequests() { FImpl->Record.Clear(); }

bool TStandin::WaitForRequests(std::string_view aRoute, std::size_t aCount,
                               std::chrono::milliseconds aTimeOut) {
  return FImpl->Record.WaitFor(RouteName(aRoute), aCount, aTimeOut);
}

void TStandin::FailProductDetails(const std::string& aProductId, std::string aCode) {
  std::lock_guard lock(FImpl->Lock);
  FImpl->Faults.FailProductDetails(aProductId, std::move(aCode));
}

void TStandin::ClearFaults() {
  std::lock_guard lock(FImpl->Lock);
  FImpl->Faults.Clear();
}

TModel TStandin::Snapshot() const {
  std::lock_guard lock(FImpl->Lock);
  return FImpl->Model;
}

std::optional<std::string> TStandin::UploadContent(const std::string& aId) const {
  std::lock_guard lock(FImpl->Lock);
  if (!FImpl->Model.FindUpload(aId)) return std::nullopt;
  return FImpl->Files->Get(aId);
}

std::filesystem::path TStandin::DefaultSeedFile() {
  return vostra::platform::PathFromUtf8(ORVANE_STANDIN_DATA_DIR) / "seed.json";
}

}  // namespace standin
