/*
 * Holds the calling thread until the program is asked to end. On Windows a console handler sets a
 * flag under a mutex and wakes the waiter; elsewhere Prepare() blocks the signals and Wait()
 * collects one with sigwait, so Prepare() has to run first.
 */
#include "tools/standin/StopSignal.h"

#if defined(_WIN32)
#include <windows.h>

#include <condition_variable>
#include <mutex>
#else
#include <signal.h>
#endif

namespace standin {

#if defined(_WIN32)

namespace {

std::mutex gLock;
std::condition_variable gSignal;
bool gStopped = false;

BOOL WINAPI OnConsoleEvent(DWORD) {
  {
    std::lock_guard lock(gLock);
    gStopped = true;
  }
  gSignal.notify_all();
  return TRUE;
}

}  // namespace

void TStopSignal::Prepare() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void TStopSignal::Wait() {
  std::unique_lock lock(gLock);
  // The predicate lets a stop that came before this call count, and sends a spurious wakeup back
  // to waiting.
  gSignal.wait(lock, [] { return gStopped; });
}

#else

namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void TStopSignal::Prepare() {
  // Blocked in this thread and so in every thread it starts: only sigwait
  // takes them.
  sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void TStopSignal::Wait() {
  sigset_t set = StopSignals();
  int signal = 0;
  // sigwait returns an error number instead of setting errno; nonzero means no signal was taken,
  // so the wait starts again.
  while (sigwait(&set, &signal) != 0) {
  }
}

#endif

}  // namespace standin
