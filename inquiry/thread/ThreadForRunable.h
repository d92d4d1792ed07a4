#pragma once

#include <mutex>
#include <stop_token>
#include <thread>

#include "framework/core/Ref.h"
#include "inquiry/thread/Runable.h"

namespace inquiry {

// A thread that runs one runnable inside an autorelease pool of its own and
// lets go of the runnable when Run returns or raises. Made suspended, it
// runs only once Start is called. It never frees itself: its owner does, and
// that waits until the body has ended. A thread never started never runs its
// runnable.
class TThreadForRunable {
 public:
  TThreadForRunable(const vostra::Ref<IRunable>& aRunable, bool aCreateSuspended);
  ~TThreadForRunable();
  TThreadForRunable(const TThreadForRunable&) = delete;
  TThreadForRunable& operator=(const TThreadForRunable&) = delete;

  // Runs the body; a second Start raises kTextThreadAlreadyStarted.
  void Start();
  // Asks the body to end. The runnable learns of it through its own means
  // (the scheduler's Terminate); this only marks the thread.
  void Terminate();
  bool Terminated() const;
  // Waits until the body has ended; at once when it never started.
  void WaitFor();

 private:
  void Execute();

  std::mutex FLock;
  vostra::Ref<IRunable> FRunable;
  bool FStarted = false;
  std::stop_source FStop;
  std::jthread FThread;
};

}  // namespace inquiry
