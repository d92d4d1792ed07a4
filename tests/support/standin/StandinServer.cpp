#include "tests/support/standin/StandinServer.h"

#include "framework/des/Des.h"
#include "tests/support/HttpLibSanitizer.h"
#include "tools/standin/Passwords.h"

namespace orvane::test {

StandinServer::StandinServer() { StartServer(); }

StandinServer::StandinServer(std::string aSeedText)
    : StandinServer(Options{.SeedText = std::move(aSeedText)}) {}

StandinServer::StandinServer(Options aOptions) : FOptions(std::move(aOptions)) { StartServer(); }

StandinServer::~StandinServer() = default;

std::string StandinServer::Token(const std::string& aPassword) {
  return standin::PasswordToken(aPassword, vostra::kDefaultPasswordKey);
}

void StandinServer::Restart() {
  FServer.reset();
  StartServer();
}

void StandinServer::StartServer() {
  UseHttpLibSanitizerSettings();
  standin::TStandinOptions options;
  options.Port = 0;
  options.SeedText = FOptions.SeedText;
  options.StateFolder = StateFolder();
  // A seed text has no folder of its own; its setups and mails are the
  // demo's unless the test names its own setups.
  const auto demoFolder = standin::TStandin::DefaultSeedFile().parent_path();
  options.InstallFolder =
      FOptions.InstallFolder.empty() ? demoFolder / "install" : FOptions.InstallFolder;
  options.MailFolder = demoFolder / "mail";
  FServer = std::make_unique<standin::TStandin>(std::move(options));
  FServer->Start();
}

}  // namespace orvane::test
