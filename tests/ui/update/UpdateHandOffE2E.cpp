// The real program on a real X server finds a newer version on the stand-in,
// asks, and hands over to the built updater, which fetches the test's setup
// program, checks it against the list's digest and opens it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "framework/core/Json.h"
#include "framework/util/Digest.h"
#include "framework/util/IniFile.h"
#include "framework/util/SafeSprintf.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/update/UpdateCheck.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kInstallFolder = fs::path(ORVANE_SOURCE_DIR) / "tests/data/standin/install";
constexpr const char* kSetup = "MarkerSetup.sh";
const std::string kVersions = R"({"versions": [
  {"Version": "v1.0.0 Build 100", "ShortDescribe": "修复若干问题", "SetupUrl": "MarkerSetup.sh"},
  {"Version": "v0.9.0 Build 90", "ShortDescribe": "首个版本", "SetupUrl": "MarkerSetup.sh"}]})";

// Set once the program's message loop has ended.
class LoopEnd {
 public:
  void Done() {
    std::lock_guard lock(FLock);
    FEnded = true;
    FChanged.notify_all();
  }
  bool WaitFor(std::chrono::milliseconds aLimit) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, aLimit, [this] { return FEnded; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FEnded = false;
};

TEST(UpdateHandOffE2E, TheUserTakesTheNewVersionAndTheUpdaterOpensItsSetup) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox({.SeedText = kVersions, .InstallFolder = kInstallFolder});
  vostra::TIniFile programIni(sandbox.ProgramFolder() / "Orvane.cfg");
  programIni.WriteString("Application", "Version", "v0.9.0 Build 90");
  ASSERT_TRUE(programIni.UpdateFile());
  fs::copy_file(TARSEL_PROGRAM, sandbox.ProgramFolder() / ui::kUpdaterFileName);
  const fs::path update = sandbox.Home() / "data" / "Orvane" / "Update";

  AnsweredBox question;
  LoopEnd loopEnd;
  const int code = RunOrvane([&](UiDriver& aUi) {
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    ASSERT_TRUE(window);
    aUi.OnMain(
        [&] { QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { loopEnd.Done(); }); });
    // The check waits five seconds after the rule library first.
    ASSERT_TRUE(aUi.WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 60s));
    aUi.Screenshot(window, "update_question");
    question = aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes));
    // The hand-off ends the loop; the script ends only then, so it cannot
    // take the program for one it left open.
    EXPECT_TRUE(loopEnd.WaitFor(30s));
  });

  EXPECT_EQ(code, 0);
  EXPECT_EQ(question.Text.toStdString(),
            vostra::SafeSprintf(ui::kTextAskUpdate, "v1.0.0 Build 100", "修复若干问题"));
  const std::string job = ReadFile(update / "Tarsel.json");
  auto value = vostra::ParseJson(std::string_view(job).substr(3));
  EXPECT_EQ(value.value("Sha256", ""),
            vostra::TDigest::HexOfFile(vostra::TDigestKind::Sha256, kInstallFolder / kSetup));
  EXPECT_EQ(value.value("SavePath", ""), (update / "Install").string());

  // The updater runs on in its own process: it downloads the setup program,
  // checks it and opens it, and the setup program leaves its mark.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(update / "Install" / "setup-ran"); }, 60000))
      << ReadFile(update / "Tarsel.log");
  EXPECT_EQ(sandbox.Standin().Server().RequestsOf("Update/Install/").size(), 1u);
}

}  // namespace
}  // namespace orvane::test
