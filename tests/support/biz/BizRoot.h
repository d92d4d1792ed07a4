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
// folder, the given server addresses, and TDataManager and TBusinessManager
// built and initialised as the program batch does. It stops (in the reverse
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

  // The addresses the server layer gets (until a configuration manager
  // reads its own); nullopt for none.
  void SetServers(std::optional<Servers> aServers);

  const std::filesystem::path& Home() const { return FHome.Path(); }
  std::filesystem::path DataHome() const { return Home() / "data"; }
  std::filesystem::path ConfigHome() const { return Home() / "config"; }
  std::filesystem::path TempHome() const { return Home() / "tmp"; }
  std::filesystem::path ProgramFolder() const { return Home() / "program"; }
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
