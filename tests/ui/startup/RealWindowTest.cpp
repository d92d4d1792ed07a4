#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ChildProgram.h"
#include "biz/BusinessManager.h"
#include "biz/dal/DataManager.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "ui/FormMain.h"
#include "ui/InquiryAllManager.h"
#include "ui/Program.h"
#include "ui/UiManager.h"
#include "ui/UiTexts.h"
#include "ui/kit/MessageDlg.h"

namespace {

struct Seen {
  QString WindowTitle;
  QSize WindowSize;
  QString BoxTitle;
  QString BoxText;
  bool UiAliveWithWindow = false;
};
Seen gSeen;

// Answers the first question box with its "是" button.
void AnswerYesWhenTheBoxShows() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer] {
    auto* box = qobject_cast<ui::TFrmMsgDlg*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    timer->stop();
    gSeen.BoxTitle = box->TitleText->text();
    gSeen.BoxText = box->LabText->text();
    if (box->BtnOk->text() == QString::fromUtf8(ui::kTextButtonYes)) box->BtnOk->click();
  });
  timer->start(20);
}

void CloseTheMainWindowOnceShown() {
  QMetaObject::invokeMethod(
      qApp,
      [] {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [timer] {
          for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<ui::TfrmMain*>(w);
            if (!window || !window->isVisible()) continue;
            timer->stop();
            gSeen.WindowTitle = window->windowTitle();
            gSeen.WindowSize = window->size();
            gSeen.UiAliveWithWindow = ui::TUiManager::IsUiAlive();
            AnswerYesWhenTheBoxShows();
            window->BtnCloseClick();
            return;
          }
        });
        timer->start(20);
      },
      Qt::QueuedConnection);
}

}  // namespace

// Runs only on a real X server (the e2e test starts it on an Xvfb of its own).
TEST(RealWindow, TheProgramRunsItsWindowAndStopsAfterTheCloseQuestion) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  orvane::test::TempDir home;
  std::filesystem::create_directories(home / "run");
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  vostra::platform::OverrideProgramFolder(home / "program", "Orvane");
  std::filesystem::create_directories(home / "program");

  qAddPreRoutine(CloseTheMainWindowOnceShown);
  int argc = 1;
  char arg0[] = "Orvane";
  char* argv[] = {arg0, nullptr};
  vostra::TLog::Start({"Orvane", "-LogToMode", "File", "-LogOutLevel", "Debug"});
  int code = ui::RunProgram(argc, argv);
  vostra::TLog::Stop();

  EXPECT_EQ(code, 0);
  EXPECT_EQ(gSeen.WindowTitle, QString::fromUtf8("Velmora"));
  EXPECT_EQ(gSeen.WindowSize, QSize(940, 641));
  EXPECT_TRUE(gSeen.UiAliveWithWindow);
  EXPECT_EQ(gSeen.BoxTitle, QString::fromUtf8(ui::kTitleConfirmation));
  EXPECT_EQ(gSeen.BoxText, QString::fromUtf8(ui::kTextAskQuit));
  // Everything stopped and released.
  EXPECT_FALSE(ui::TUiManager::IsUiAlive());
  EXPECT_FALSE(ui::TInquiryAllManager::SingletonFactory().IsBuilt());
  EXPECT_FALSE(biz::TDataManager::SingletonFactory().IsBuilt());
  EXPECT_FALSE(biz::TBusinessManager::SingletonFactory().IsBuilt());
  EXPECT_FALSE(ui::TUiManager::SingletonFactory().IsBuilt());
  EXPECT_TRUE(std::filesystem::is_directory(home / "data" / "Orvane"));

  // The presentation root's guards, in start and stop order.
  std::vector<std::string> seen;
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
  vostra::platform::OverrideProgramFolder({});
}
