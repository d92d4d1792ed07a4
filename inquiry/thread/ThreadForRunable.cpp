/*
 * Carries one runnable on a thread: Start launches Execute, which copies the reference under
 * FLock, runs it unlocked, logs what escapes and then drops it. The destructor requests the stop
 * and joins.
 */
#include "inquiry/thread/ThreadForRunable.h"

#include <exception>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/rc/AutoReleasePool.h"
#include "inquiry/Texts.h"

namespace inquiry {

TThreadForRunable::TThreadForRunable(const vostra::Ref<IRunable>& aRunable, bool aCreateSuspended)
    : FRunable(aRunable) {
  if (!aCreateSuspended) Start();
}

TThreadForRunable::~TThreadForRunable() {
  Terminate();
  WaitFor();
}

void TThreadForRunable::Start() {
  std::lock_guard guard(FLock);
  if (FStarted) throw vostra::Exception(kTextThreadAlreadyStarted);
  FStarted = true;
  // FLock is still held here, so Execute cannot pass its first lock before FThread is assigned.
  FThread = std::jthread([this] { Execute(); });
}

void TThreadForRunable::Terminate() {
  std::lock_guard guard(FLock);
  FStop.request_stop();
}

bool TThreadForRunable::Terminated() const { return FStop.stop_requested(); }

void TThreadForRunable::WaitFor() {
  // The handle is moved out so that the join happens without FLock, which Execute needs at its
  // end. A later call finds an empty handle and returns.
  std::jthread thread;
  {
    std::lock_guard guard(FLock);
    thread = std::move(FThread);
  }
  if (thread.joinable()) thread.join();
}

void TThreadForRunable::Execute() {
  vostra::Ref<IRunable> runable;
  {
    std::lock_guard guard(FLock);
    runable = FRunable;
  }
  if (runable) {
    try {
      vostra::TRetainCountObjectAutoReleasePool pool;
      runable->Run();
      // Inside the try, so that an exception from ending the pool is logged too.
      pool.End();
    } catch (const std::exception& e) {
      vostra::TLog::OFmt(vostra::lolError, kLogThreadRunFailed, vostra::ExceptionClassName(e),
                         e.what());
    } catch (...) {
      vostra::TLog::OFmt(vostra::lolError, kLogThreadRunFailed, "?", "?");
    }
  }
  runable = nullptr;
  std::lock_guard guard(FLock);
  FRunable = nullptr;
}

}  // namespace inquiry
