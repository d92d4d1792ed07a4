#pragma once

namespace standin {

// The program's wait for its end: Ctrl-C or a request to terminate (SIGINT,
// SIGTERM; on Windows the console's close events).
class TStopSignal {
 public:
  // Call before any thread starts: the signals then reach only Wait().
  static void Prepare();
  // Returns once a stop was asked for.
  static void Wait();
};

}  // namespace standin
