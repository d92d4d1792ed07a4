#include "tests/support/ui/RunOrvane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/log/Log.h"
#include "ui/FormMain.h"
#include "ui/Program.h"
#include "ui/app/Screens.h"

namespace orvane::test {

namespace {

const std::function<void(UiDriver&)>* gScript = nullptr;
std::thread gScriptThread;

void RunScriptThread() {
  UiDriver driver;
  try {
    (*gScript)(driver);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the script raised: " << e.what();
  }
  // A script that stopped halfway (a failed assertion) leaves the program
  // open; the run ends instead of waiting for good.
  try {
    UiDriver::PostToMain([] {
      if (ShownMainWindow()) QCoreApplication::exit(kExitScriptLeftProgramOpen);
    });
  } catch (const std::future_error&) {
    // The program has ended already.
  }
}

// Starts the script once the main window has shown.
class TScriptStarter : public QObject {
 public:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::Show && qobject_cast<ui::TfrmMain*>(aWatched)) {
      qApp->removeEventFilter(this);
      deleteLater();
      // After the show event: the window stands when the script begins.
      UiDriver::PostToMain([] { gScriptThread = std::thread(RunScriptThread); });
    }
    return false;
  }
};

void WatchForTheMainWindow() { qApp->installEventFilter(new TScriptStarter()); }

}  // namespace

ui::TfrmMain* ShownMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<ui::TfrmMain*>(widget); main && main->isVisible()) return main;
  return nullptr;
}

int RunOrvane(const std::function<void(UiDriver&)>& aScript) {
  gScript = &aScript;
  qAddPreRoutine(WatchForTheMainWindow);
  ui::RegisterScreens();
  int argc = 1;
  char arg0[] = "Orvane";
  char* argv[] = {arg0, nullptr};
  vostra::TLog::Start({"Orvane", "-LogToMode", "File", "-LogOutLevel", "Debug"});
  const int code = ui::RunProgram(argc, argv);
  vostra::TLog::Stop();
  if (gScriptThread.joinable()) gScriptThread.join();
  gScript = nullptr;
  return code;
}

}  // namespace orvane::test
