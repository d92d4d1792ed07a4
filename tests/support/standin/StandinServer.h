#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/TestEnv.h"
#include "tools/standin/Standin.h"

namespace orvane::test {

// The stand-in of the maker's servers, in-process on 127.0.0.1 with a free
// port and a temporary state folder, serving once constructed. End-to-end
// tests of the business layer and the mail engine talk to it over HTTP.
class StandinServer {
 public:
  // The demo account of the seed.
  static constexpr const char* DemoUser = "demo";
  static constexpr const char* DemoPassword = "demo1234";
  static constexpr const char* DemoUserId = "10001";
  static constexpr const char* NewbieUser = "newbie";
  static constexpr const char* NewbiePassword = "newbie1234";
  static constexpr const char* NewbieUserId = "10002";
  // The demo's mail account as the mail service knows it.
  static constexpr const char* DemoMailAddress = "demo@orvane.example";
  static constexpr const char* DemoMailPassword = "demo-mail-1234";

  struct Options {
    // A seed of the test's own (the format of docs/standin.md); without it
    // the demo seed of data/standin.
    std::optional<std::string> SeedText;
    // The folder of the setup programs served under Update/Install/; empty:
    // the demo's.
    std::filesystem::path InstallFolder;
  };

  // With the demo seed of data/standin.
  StandinServer();
  // With a seed of the test's own.
  explicit StandinServer(std::string aSeedText);
  explicit StandinServer(Options aOptions);
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // The server itself: faults, a look at the model.
  standin::TStandin& Server() { return *FServer; }

  int Port() const { return FServer->Port(); }
  // "http://127.0.0.1:<port>/": ParvexUrl, the product web site.
  std::string RootUrl() const { return FServer->RootUrl(); }
  // OrvaneUrl, the business server.
  std::string BusinessUrl() const { return FServer->BusinessUrl(); }
  // FileUrl, the file server (the same address as the business server).
  std::string FileUrl() const { return FServer->BusinessUrl(); }
  // AppUpdateUrl, the update server.
  std::string UpdateUrl() const { return FServer->UpdateUrl(); }
  // [QuellinServer] Url, the mail and translation service.
  std::string MailServiceUrl() const { return FServer->MailServiceUrl(); }
  // [QuellinServer] FileManagerServerUrl: host and path, no scheme.
  std::string FileManagerHost() const { return FServer->FileManagerHost(); }
  std::filesystem::path StateFolder() const { return FStateFolder.Path() / "state"; }

  // The token the client sends for a password (under the default key).
  static std::string Token(const std::string& aPassword);

  // Stops the server and starts a new one on the same state folder, as a
  // restart of the program would (the port changes).
  void Restart();

 private:
  void StartServer();

  Options FOptions;
  TempDir FStateFolder;
  std::unique_ptr<standin::TStandin> FServer;
};

}  // namespace orvane::test
