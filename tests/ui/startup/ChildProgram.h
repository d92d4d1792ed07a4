#pragma once

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::test {

// The program block run in a child process of this test program, with
// recording singletons and a recording message-box presenter. Each records
// one line per event into a file:
//   "<singleton>.Build|Init|Uninit|Release", "BOX <title>|<text>",
//   "WINDOW" (the main window is shown), "OPEN" (it is still shown after a
//   question was answered No), "EXIT <code>".
// Scenarios: "stay" (runs until killed), "close-yes" (closes at once),
// "close-no-yes" (answers No, then Yes), "init-raises" (TDataManager's
// stand-in raises in Init), "close-yes-real-ends" (like close-yes with the
// real TInquiryAllManager and TUiManager first and last in the batch),
// "engine-raises" (the real TInquiryAllManager first, whose engine cannot
// build its account manager).
// The child logs at debug level into Log/ beside the record file, where it
// also has its program folder.
int RunChildProgram(int argc, char** argv);

// Names of the recording singletons, in batch order.
inline const std::vector<std::string> kBatchNames = {"TInquiryAllManager", "TDataManager",
                                                     "TBusinessManager", "TUiManager"};

// Starts this test program as such a child, with the user folders pointed
// into aHome (XDG_DATA_HOME=aHome/data, XDG_CONFIG_HOME=aHome/config,
// XDG_RUNTIME_DIR=aHome/run, TMPDIR=aHome/tmp, XDG_STATE_HOME=aHome/state)
// and no mail data folder of the environment's choice (ZELKOR2FOLDER).
class ChildProgram {
 public:
  ChildProgram(const std::string& aScenario, const std::filesystem::path& aHome,
               const std::filesystem::path& aRecord);
  ~ChildProgram();

  // Waits until the record holds aLine (or the child ended); true when found.
  bool WaitForLine(const std::string& aLine, int aMilliseconds = 20000);
  // Waits for the end; the exit code, or -1 when it did not end in time or crashed.
  int WaitForExit(int aMilliseconds = 20000);
  void Kill();
  std::vector<std::string> Record() const;
  // The lines of the child's log files.
  std::vector<std::string> LogLines() const;

 private:
  std::filesystem::path FRecord;
  QProcess FProcess;
};

}  // namespace orvane::test
