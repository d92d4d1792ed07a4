#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ScopedEnv.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/standin/StandinServer.h"

namespace orvane::test {

// Where a test runs the real program: a temporary home (XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_STATE_HOME, an owner-only XDG_RUNTIME_DIR, TMPDIR; no
// ZELKOR2FOLDER) and a program folder of its own with copies of what the
// build puts beside Orvane (Skin/, TranslateLanguage.ini,
// AccountInfoTemplate.ini, AppProfilesLibrary.Prof), pointed by its
// AppConfig.Ini and Orvane.cfg (the mail service and the mail templates'
// icon folder, [Links] AttachIconUrl) at an in-process stand-in. Everything
// is put back when it goes.
class ProgramSandbox {
 public:
  // With the demo seed, or a seed file of the test's own
  // (tests/data/standin/...).
  explicit ProgramSandbox(const std::filesystem::path& aSeedFile = {});
  // With a stand-in made from these options (a seed text, setup programs of
  // the test's own).
  explicit ProgramSandbox(StandinServer::Options aStandin);
  ~ProgramSandbox();
  ProgramSandbox(const ProgramSandbox&) = delete;
  ProgramSandbox& operator=(const ProgramSandbox&) = delete;

  StandinServer& Standin() { return *FStandin; }
  const std::filesystem::path& Home() const { return FRoot.Home(); }
  std::filesystem::path ProgramFolder() const { return FRoot.ProgramFolder(); }
  // The lines of the program's log files.
  std::vector<std::string> LogLines() const;

 private:
  // The home and the program folder, the program's singletons not started.
  BizRoot FRoot{std::nullopt, false};
  ScopedEnv FMailFolder{"ZELKOR2FOLDER", std::nullopt};
  std::unique_ptr<StandinServer> FStandin;
};

// The lines of the log files in <aProgramFolder>/Log.
std::vector<std::string> LogLinesIn(const std::filesystem::path& aProgramFolder);

}  // namespace orvane::test
