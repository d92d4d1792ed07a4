#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

namespace orvane::test {

// The business root in a sandbox: a temporary home with its own data,
// configuration, state and temporary folders (XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR, TMPDIR) and program
// folder (with a program file "Orvane" of its own, so the program's digest
// is that of a known file), the given server addresses in the program
// folder's AppConfig.Ini, and TDataManager and TBusinessManager built and
// initialised as the program batch does. It stops (in the reverse
// order) and puts the environment back when it goes, and can be made any
// number of times in one process.
//
//   orvane::test::BizRoot root({fake.BaseUrl() + "/", fake.BaseUrl() + "/"});
//   auto* accounts = biz::BizAccountManager();
class BizRoot {
 public:
  struct Servers {
    std::string OrvaneUrl;
    std::string FileUrl;
    std::string ParvexUrl;
    std::string AppUpdateUrl;  // left out of the file when empty
  };

  // Starts at once unless aStart is false (Start() then starts it).
  explicit BizRoot(std::optional<Servers> aServers = std::nullopt, bool aStart = true);
  ~BizRoot();
  BizRoot(const BizRoot&) = delete;
  BizRoot& operator=(const BizRoot&) = delete;

  // Builds and initialises TDataManager, then TBusinessManager. A failure
  // passes on and leaves the root stopped.
  void Start();
  // Uninitialises and releases both, in the reverse order.
  void Stop();
  bool IsStarted() const { return FStarted; }

  // Writes the addresses into the [Server] section of the program folder's
  // AppConfig.Ini, which the configuration manager reads when the root
  // starts (a started root takes them at its next Start); nullopt removes
  // the section, leaving the built-in addresses.
  void SetServers(std::optional<Servers> aServers);

  const std::filesystem::path& Home() const { return FHome.Path(); }
  std::filesystem::path DataHome() const { return Home() / "data"; }
  std::filesystem::path ConfigHome() const { return Home() / "config"; }
  std::filesystem::path TempHome() const { return Home() / "tmp"; }
  std::filesystem::path ProgramFolder() const { return Home() / "program"; }
  // The program folder's AppConfig.Ini.
  std::filesystem::path ProgramConfigFile() const { return ProgramFolder() / "AppConfig.Ini"; }
  // The business data folder (DataHome()/Orvane).
  std::filesystem::path DataFolder() const { return DataHome() / "Orvane"; }

 private:
  TempDir FHome;
  ScopedEnv FData;
  ScopedEnv FConfig;
  ScopedEnv FState;
  ScopedEnv FRuntime;
  ScopedEnv FTemp;
  bool FStarted = false;
};

}  // namespace orvane::test
