/*
 * Runs the program block in a child process and lets the parent test follow it through a record
 * file. RunChildProgram is the child's side: it prepares the scenario, the answers and the
 * singleton batch, then hands over to ui::RunProgram, while a timer planted by DriveScenario
 * presses the close button. The ChildProgram class is the parent's side: it starts this same
 * executable with redirected user folders and reads the record again whenever it is asked. The two
 * sides share nothing but the command line, the environment and the files.
 */
#include "ChildProgram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/singleton/Singleton.h"
#include "inquiry/account/AccountManager.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/InquiryAllManager.h"
#include "ui/Program.h"
#include "ui/UiManager.h"
#include "ui/kit/MessageBoxPresenter.h"

namespace orvane::test {

namespace {

// Kept as plain text: singletons still built at process exit record their
// release from static destructors.
char gRecordFile[4096];

// Opens, appends and closes on each call, so a line is in the file before the next step runs. The
// parent can read it while the child still lives, and a kill loses no earlier line.
void Record(const std::string& aLine) {
  std::ofstream out(gRecordFile, std::ios::app);
  out << aLine << '\n';
}

bool gInitRaises = false;

// N picks the name from kBatchNames and also makes each instantiation a class of its own, so four
// separate singletons come from one template.
template <int N>
class TRecordingSingleton : public vostra::TSingleton {
 public:
  TRecordingSingleton() { Note("Build"); }
  ~TRecordingSingleton() override { Note("Release"); }
  void Init() override {
    // Noted before the raise, so the record shows that Init was entered even in the scenario where
    // it fails.
    Note("Init");
    if (N == 1 && gInitRaises) throw std::runtime_error("数据库打不开");
  }
  void Uninit() override { Note("Uninit"); }
  VOSTRA_SINGLETON(TRecordingSingleton)

 private:
  static void Note(const char* aStep) {
    std::string line = kBatchNames[N] + "." + aStep;
    vostra::TLog::O(vostra::lolWorn, line);
    Record(line);
  }
};

class TRecordingPresenter : public ui::IMessageBoxPresenter {
 public:
  explicit TRecordingPresenter(std::deque<int> aAnswers) : FAnswers(std::move(aAnswers)) {}
  int Show(const ui::TMessageBoxRequest& aRequest) override {
    Record("BOX " + aRequest.Title + "|" + aRequest.Text);
    // Once the prepared answers are used up, a further box is cancelled at once instead of
    // blocking the child.
    if (FAnswers.empty()) return ui::mrCancel;
    int answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
  }

 private:
  std::deque<int> FAnswers;
};

std::string gScenario;

// Runs once the application object exists: waits for the main window and
// then plays the scenario.
void DriveScenario() {
  // A pre-routine runs while the application object is still being constructed. The queued call
  // puts the timer off until events are processed.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        auto* timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QTimer::timeout, [timer] {
          ui::TfrmMain* window = ShownMainWindow();
          // Not shown yet: the next tick, 10 ms later, looks again.
          if (!window) return;
          // Stopped before anything is played; otherwise further ticks would record WINDOW and
          // press the button again.
          timer->stop();
          Record("WINDOW");
          if (gScenario == "stay") return;
          // The presenter answers this click with the first prepared answer. In "close-no-yes"
          // that is No, so the window should still be visible for the OPEN line and needs the
          // second click.
          window->BtnCloseClick();
          if (gScenario == "close-no-yes") {
            if (window->isVisible()) Record("OPEN");
            window->BtnCloseClick();
          }
        });
        timer->start(10);
      },
      Qt::QueuedConnection);
}

}  // namespace

int RunChildProgram(int argc, char** argv) {
  // argv: <program> --child <scenario> <record file>
  gScenario = argv[2];
  // Cuts the path at 4095 characters and keeps the terminating zero.
  std::snprintf(gRecordFile, sizeof gRecordFile, "%s", argv[3]);
  gInitRaises = gScenario == "init-raises";
  std::deque<int> answers;
  if (gScenario == "close-yes" || gScenario == "close-yes-real-ends") answers = {ui::mrYes};
  if (gScenario == "close-no-yes") answers = {ui::mrNo, ui::mrYes};
  // The presenter and the pre-routine are put in place before RunProgram, since both must stand
  // when the application starts.
  ui::SetMessageBoxPresenter(std::make_shared<TRecordingPresenter>(answers));
  qAddPreRoutine(DriveScenario);
  // The program folder (log, rule-library target) is the record's folder.
  vostra::platform::OverrideProgramFolder(std::filesystem::path(gRecordFile).parent_path(),
                                          "Orvane");

  // A count of 1 presents just the program name, so the --child arguments are not taken for the
  // program's own.
  int childArgc = 1;
  std::vector<std::string> args{"Orvane", "-LogToMode", "File", "-LogOutLevel", "Debug"};
  vostra::TLog::Start(args);
  std::vector<vostra::ISingletonFactory*> batch = {
      &TRecordingSingleton<0>::SingletonFactory(), &TRecordingSingleton<1>::SingletonFactory(),
      &TRecordingSingleton<2>::SingletonFactory(), &TRecordingSingleton<3>::SingletonFactory()};
  // The batch keeps its length and order; just its end entries are exchanged, so the middle ones
  // still record.
  if (gScenario == "close-yes-real-ends") {
    // The real first and last members around recording middle ones.
    batch.front() = &ui::TInquiryAllManager::SingletonFactory();
    batch.back() = &ui::TUiManager::SingletonFactory();
  }
  if (gScenario == "engine-raises") {
    // The engine's account manager stands already, so the engine's start
    // fails halfway.
    batch.front() = &ui::TInquiryAllManager::SingletonFactory();
    inquiry::TAccountManager::BuildInstance();
  }
  int code = ui::RunProgram(childArgc, argv, batch);
  vostra::TLog::Stop();
  // Written straight to the file, so it does not need the log that has just been stopped. Release
  // lines from static destructors may still follow it.
  Record("EXIT " + std::to_string(code));
  return code;
}

ChildProgram::ChildProgram(const std::string& aScenario, const std::filesystem::path& aHome,
                           const std::filesystem::path& aRecord)
    : FRecord(aRecord) {
  std::error_code ec;  // a test may have put a file where a folder goes
  for (const char* sub : {"data", "config", "run", "tmp"})
    std::filesystem::create_directories(aHome / sub, ec);
  // A runtime folder has to be accessible to its owner alone. Unlike the calls above, this
  // overload throws on failure.
  std::filesystem::permissions(aHome / "run", std::filesystem::perms::owner_all);
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", QString::fromStdString((aHome / "data").string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((aHome / "config").string()));
  env.remove("ZELKOR2FOLDER");
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString((aHome / "run").string()));
  env.insert("TMPDIR", QString::fromStdString((aHome / "tmp").string()));
  env.insert("XDG_STATE_HOME", QString::fromStdString((aHome / "state").string()));
  FProcess.setProcessEnvironment(env);
  // The child's output appears in the test's own output, which helps when a start fails.
  FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
  FProcess.start(
      QString::fromStdString(vostra::platform::ProgramFile().string()),
      {"--child", QString::fromStdString(aScenario), QString::fromStdString(aRecord.string())});
  if (!FProcess.waitForStarted(10000)) throw std::runtime_error("child did not start");
}

// Ends a child that a test left running, as "stay" does by design, so that it doesn't outlive its
// test.
ChildProgram::~ChildProgram() {
  if (FProcess.state() != QProcess::NotRunning) {
    FProcess.kill();
    FProcess.waitForFinished(10000);
  }
}

std::vector<std::string> ChildProgram::LogLines() const {
  return LogLinesIn(FRecord.parent_path());
}

// Reads the whole file anew on each call. A file that does not exist yet gives an empty list.
std::vector<std::string> ChildProgram::Record() const {
  std::vector<std::string> lines;
  std::ifstream in(FRecord);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool ChildProgram::WaitForLine(const std::string& aLine, int aMilliseconds) {
  auto recorded = [&] {
    const std::vector<std::string> lines = Record();
    return std::find(lines.begin(), lines.end(), aLine) != lines.end();
  };
  // A child that has ended writes no more.
  WaitUntil([&] { return recorded() || FProcess.state() == QProcess::NotRunning; },
            std::chrono::milliseconds(aMilliseconds));
  // Looked up once more, because the child may write the line and end between the two checks of
  // the condition above.
  return recorded();
}

int ChildProgram::WaitForExit(int aMilliseconds) {
  if (!FProcess.waitForFinished(aMilliseconds)) return -1;
  if (FProcess.exitStatus() != QProcess::NormalExit) return -1;
  return FProcess.exitCode();
}

// The child gets no chance to shut down, so Uninit and Release lines are not written. Waiting up
// to 10 seconds lets the caller read a record that no longer grows.
void ChildProgram::Kill() {
  FProcess.kill();
  FProcess.waitForFinished(10000);
}

}  // namespace orvane::test
