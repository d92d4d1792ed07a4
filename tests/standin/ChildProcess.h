#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "tests/support/WaitUntil.h"

extern char** environ;

namespace orvane::test {

// A program the test starts, in a process group of its own, with standard
// output and error in a file. Whatever of the group still runs when the
// object goes is killed, so a failed test leaves nothing behind.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& aArgs, const std::filesystem::path& aOutput) {
    std::vector<char*> argv;
    for (const std::string& a : aArgs) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, aOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The test's own signal mask and dispositions are not the child's.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    int failed = posix_spawn(&FPid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed) throw vostra::Exception("cannot start " + aArgs[0]);
  }
  ~ChildProcess() {
    if (FPid <= 0) return;
    kill(-FPid, SIGKILL);
    if (!FExit) waitpid(FPid, nullptr, 0);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return FPid; }
  void Signal(int aSignal) { kill(FPid, aSignal); }
  bool Running() {
    Reap();
    return !FExit;
  }
  // The exit code once it ended within aTimeOut (128 + n for signal n).
  std::optional<int> WaitExit(std::chrono::milliseconds aTimeOut) {
    WaitUntil([&] { return !Running(); }, aTimeOut);
    return FExit;
  }

 private:
  void Reap() {
    if (FExit) return;
    int status = 0;
    if (waitpid(FPid, &status, WNOHANG) != FPid) return;
    FExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t FPid = -1;
  std::optional<int> FExit;
};

}  // namespace orvane::test
