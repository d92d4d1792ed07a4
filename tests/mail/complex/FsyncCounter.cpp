#include "tests/mail/complex/FsyncCounter.h"

#include <atomic>

namespace {

std::atomic<int> gFsyncCalls{0};

}  // namespace

#ifdef ORVANE_COUNT_FSYNC
// The linker sends every call of fsync in the test program here (--wrap).
extern "C" int __real_fsync(int aFd);
extern "C" int __wrap_fsync(int aFd) {
  ++gFsyncCalls;
  return __real_fsync(aFd);
}
#endif

namespace orvane::test {

int FsyncCalls() {
#ifdef ORVANE_COUNT_FSYNC
  return gFsyncCalls.load();
#else
  return -1;
#endif
}

}  // namespace orvane::test
