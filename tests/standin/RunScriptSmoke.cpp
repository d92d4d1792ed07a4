// scripts/run under a real X server: it starts the stand-in and Orvane,
// points Orvane's AppConfig.Ini at the stand-in, and ends the stand-in when
// Orvane ends, and Tarsel if one runs.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "framework/util/IniFile.h"
#include "tests/standin/ChildProcess.h"
#include "tests/standin/StandinTestSupport.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

// scripts/run configures and builds (nothing is left to build here) first.
constexpr std::chrono::minutes kReadyTime{4};
constexpr std::chrono::seconds kEndTime{30};

// The children of aParent whose program is aName.
std::vector<pid_t> ChildrenNamed(pid_t aParent, const std::string& aName) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "<pid> (<comm>) <state> <ppid> ..."; the name may hold blanks.
    auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == aParent && state != "Z" && line.substr(open + 1, close - open - 1) == aName)
      found.push_back(static_cast<pid_t>(std::stol(pid)));
  }
  return found;
}

bool Alive(pid_t aPid) {
  std::ifstream stat("/proc/" + std::to_string(aPid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  auto close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

// Puts a file back as it was when the object was made.
class FileKeeper {
 public:
  explicit FileKeeper(fs::path aFile) : FFile(std::move(aFile)) {
    if (fs::exists(FFile)) FContent = ReadFile(FFile);
  }
  ~FileKeeper() {
    std::error_code ignored;
    if (FContent)
      WriteFile(FFile, *FContent);
    else
      fs::remove(FFile, ignored);
  }

 private:
  fs::path FFile;
  std::optional<std::string> FContent;
};

TEST(RunScript, StartsTheStandinAndOrvaneAndStopsBoth) {
  TempDir home;
  for (const char* sub : {"data", "run", "tmp", "state"}) fs::create_directories(home / sub);
  fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  setenv("TMPDIR", (home / "tmp").c_str(), 1);
  setenv("STANDIN_STATE_DIR", (home / "state").c_str(), 1);

  const fs::path ini = fs::path(ORVANE_PROGRAM_DIR) / "AppConfig.Ini";
  const fs::path cfg = fs::path(ORVANE_PROGRAM_DIR) / "Orvane.cfg";
  FileKeeper keeper(ini);
  FileKeeper cfgKeeper(cfg);
  std::error_code ignored;
  fs::remove(ini, ignored);

  ChildProcess run({std::string(ORVANE_SOURCE_DIR) + "/scripts/run"}, home / "run.log");
  std::vector<pid_t> orvane, standin;
  bool ready = WaitUntil(
      [&] {
        orvane = ChildrenNamed(run.Pid(), "Orvane");
        standin = ChildrenNamed(run.Pid(), "orvane-standin");
        return (orvane.size() == 1 && standin.size() == 1) || !run.Running();
      },
      kReadyTime);
  ASSERT_TRUE(ready && run.Running()) << ReadFile(home / "run.log");
  ASSERT_EQ(orvane.size(), 1u);
  ASSERT_EQ(standin.size(), 1u);

  // The address Orvane reads answers a login of the demo account.
  const std::string business = vostra::TIniFile(ini).ReadString("Server", "OrvaneUrl", "");
  ASSERT_TRUE(business.starts_with("http://127.0.0.1:")) << business;
  StandinClient client(business);
  EXPECT_EQ(client.Ok("quellinSeverAction!login.action",
                      {"username", "demo", "password", DemoToken()})["userId"],
            kDemoId);

  // The mail side finds the mail service and the file manager on that port.
  vostra::TIniFile orvaneCfg(cfg);
  const std::string root = business.substr(0, business.size() - std::string("Parvex/").size());
  EXPECT_EQ(orvaneCfg.ReadString("QuellinServer", "Url", ""), root + "Quellin/");
  EXPECT_EQ(orvaneCfg.ReadString("QuellinServer", "FileManagerServerUrl", ""),
            root.substr(std::string("http://").size()) + "FileManager/");

  // The updater stands beside Orvane, where Orvane looks for it.
  EXPECT_TRUE(fs::exists(fs::path(ORVANE_PROGRAM_DIR) / "Tarsel"));

  // An update handed over: Orvane ends while Tarsel runs, and the stand-in
  // Tarsel downloads from stays up until Tarsel has ended too.
  const fs::path updater = home / "Tarsel";
  fs::copy_file("/bin/sleep", updater);
  auto tarsel = std::make_unique<ChildProcess>(std::vector<std::string>{updater.string(), "600"},
                                               home / "tarsel.log");
  kill(orvane[0], SIGKILL);
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadFile(home / "run.log").find("Tarsel is updating") != std::string::npos; },
      kEndTime))
      << ReadFile(home / "run.log");
  EXPECT_TRUE(Alive(standin[0])) << "the stand-in ended while Tarsel ran";
  EXPECT_TRUE(run.Running());

  tarsel.reset();
  EXPECT_TRUE(WaitUntil([&] { return !Alive(standin[0]); }, kEndTime))
      << "the stand-in outlived Orvane and Tarsel";
  EXPECT_TRUE(run.WaitExit(kEndTime).has_value());
}

}  // namespace
}  // namespace orvane::test
