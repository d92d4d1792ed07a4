#pragma once

namespace orvane::test {

// How often the program asked the system to put a file on the disk (fsync);
// -1 where the test program cannot count (it counts on Linux, where it is
// linked with --wrap=fsync).
int FsyncCalls();

}  // namespace orvane::test
