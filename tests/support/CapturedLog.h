#pragma once

#include <string>

#include "framework/log/Log.h"
#include "tests/support/TestEnv.h"

namespace orvane::test {

// The program's log at debug level in a file of the test's own, for tests
// that check what was (or was never) written to it, such as a password.
class CapturedLog {
 public:
  CapturedLog() { vostra::TLog::StartFile(FDir / "test.csl", vostra::lolDebug); }
  ~CapturedLog() { vostra::TLog::Stop(); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::string Text() const { return ReadFile(FDir / "test.csl"); }

 private:
  TempDir FDir;
};

}  // namespace orvane::test
