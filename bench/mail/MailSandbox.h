/*
 * Points the program folder and the user data folder at a temporary tree, then registers the units
 * and builds the configuration and temporary-file singletons on top of it. Benchmarks reach it
 * through one function: its first call does the whole set-up, and the static object undoes it in
 * reverse order at program exit.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>

#include "framework/platform/Paths.h"
#include "inquiry/Units.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/mail/TempFileManager.h"
#include "tests/support/TestEnv.h"

namespace orvane::bench {

// The engine's configuration and temporary folder in private folders, built
// once for every benchmark of the program (the singletons allow one build).
class TMailSandbox {
 public:
  TMailSandbox() {
    std::filesystem::create_directories(FRoot / "program");
    std::filesystem::create_directories(FRoot / "appdata");
    // Redirected before the builds below, so a path looked up during them already resolves into
    // the private tree.
    vostra::platform::OverrideProgramFolder(FRoot / "program", "Orvane");
    setenv("XDG_DATA_HOME", (FRoot / "appdata").c_str(), 1);
    unsetenv("ZELKOR2FOLDER");
    inquiry::RegisterUnits();
    inquiry::TConfigManager::BuildInstance();
    inquiry::TTempFileManager::BuildInstance();
  }
  ~TMailSandbox() {
    inquiry::TTempFileManager::ReleaseInstance();
    inquiry::TConfigManager::ReleaseInstance();
    inquiry::UnRegisterUnits();
    vostra::platform::OverrideProgramFolder({});
  }
  TMailSandbox(const TMailSandbox&) = delete;
  TMailSandbox& operator=(const TMailSandbox&) = delete;

  const std::filesystem::path& Root() const { return FRoot.Path(); }

 private:
  // As a member it outlives the destructor's body, so the singletons are released while their
  // folders still exist.
  orvane::test::TempDir FRoot;
};

inline TMailSandbox& MailSandbox() {
  static TMailSandbox sandbox;
  return sandbox;
}

}  // namespace orvane::bench
