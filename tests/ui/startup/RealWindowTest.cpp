/*
 * Runs the real program inside the test process on an X server, presses the main window's close
 * button, answers yes and checks what is left. The environment and program folder are set up
 * first, then a driver callback collects window and box facts into locals while the program runs.
 * They are checked once the run has returned its exit code, followed by the singletons and the
 * log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/dal/DataManager.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/InquiryAllManager.h"
#include "ui/Program.h"
#include "ui/UiManager.h"
#include "ui/UiTexts.h"

// Runs only on a real X server (the e2e test starts it on an Xvfb of its own).
TEST(RealWindow, TheProgramRunsItsWindowAndStopsAfterTheCloseQuestion) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  orvane::test::TempDir home;
  std::filesystem::create_directories(home / "run");
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  // These variables and the folder override must be in place before RunOrvane, so that the
  // program's data and log end up in the temporary home.
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  vostra::platform::OverrideProgramFolder(home / "program", "Orvane");
  std::filesystem::create_directories(home / "program");

  QString windowTitle;
  QSize windowSize;
  bool uiAliveWithWindow = false;
  orvane::test::AnsweredBox box;
  int code = orvane::test::RunOrvane([&](orvane::test::UiDriver& aUi) {
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    // Widgets may be touched only on the GUI thread, so their properties are copied there into
    // plain values that outlive the window.
    aUi.OnMain([&] {
      windowTitle = window->windowTitle();
      windowSize = window->size();
      uiAliveWithWindow = ui::TUiManager::IsUiAlive();
    });
    aUi.OpenModal([window] { window->BtnCloseClick(); });
    box = aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes));
  });

  EXPECT_EQ(code, 0);
  EXPECT_EQ(windowTitle, QString::fromUtf8("Velmora"));
  EXPECT_EQ(windowSize, QSize(940, 641));
  EXPECT_TRUE(uiAliveWithWindow);
  EXPECT_EQ(box.Title, QString::fromUtf8(ui::kTitleConfirmation));
  EXPECT_EQ(box.Text, QString::fromUtf8(ui::kTextAskQuit));
  // Everything stopped and released.
  EXPECT_FALSE(ui::TUiManager::IsUiAlive());
  EXPECT_FALSE(ui::TInquiryAllManager::SingletonFactory().IsBuilt());
  EXPECT_FALSE(biz::TDataManager::SingletonFactory().IsBuilt());
  EXPECT_FALSE(biz::TBusinessManager::SingletonFactory().IsBuilt());
  EXPECT_FALSE(ui::TUiManager::SingletonFactory().IsBuilt());
  EXPECT_TRUE(std::filesystem::is_directory(home / "data" / "Orvane"));

  // The presentation root's guards, in start and stop order.
  std::vector<std::string> seen;
  // Walking the log on the outside keeps the matches in log order and keeps repeats, so a guard
  // logged twice makes the comparison fail, as does one missing or out of place.
  for (const auto& line : orvane::test::LogLinesIn(home / "program"))
    for (std::string text :
         {std::string("Log 启动"), std::string(">> ") + ui::kTextUiInit,
          std::string("<< ") + ui::kTextUiInit, std::string(">> ") + ui::kTextUiUninit,
          std::string("<< ") + ui::kTextUiUninit, std::string("Log 结束")})
      if (line.size() >= text.size() &&
          line.compare(line.size() - text.size(), text.size(), text) == 0)
        seen.push_back(text);
  EXPECT_EQ(seen, (std::vector<std::string>{"Log 启动", std::string(">> ") + ui::kTextUiInit,
                                            std::string("<< ") + ui::kTextUiInit,
                                            std::string(">> ") + ui::kTextUiUninit,
                                            std::string("<< ") + ui::kTextUiUninit, "Log 结束"}));
  // Passes an empty folder so that code running later in this process is not left with a path in
  // this test's home. The checks above are EXPECTs, so a failed one still gets here.
  vostra::platform::OverrideProgramFolder({});
}
