#pragma once

#include <functional>
#include <vector>

namespace vostra {

class TRcObject;
class TRetainCountObjectAutoReleasePool;

// The stack of open pools of one thread (innermost last). One exists per
// thread while that thread has a pool open.
class TAutoReleasePoolManager {
 public:
  void PushPool(TRetainCountObjectAutoReleasePool* aPool);
  TRetainCountObjectAutoReleasePool* PopPool();
  TRetainCountObjectAutoReleasePool* PeekPool() const;
  bool Empty() const { return FPoolList.empty(); }

  // The calling thread's manager, nil when it has no open pool.
  static TAutoReleasePoolManager* Current();

 private:
  std::vector<TRetainCountObjectAutoReleasePool*> FPoolList;
};

// A scoped autorelease pool. It releases the objects handed to it, last added
// first, when it ends. End() ends it explicitly and raises EInvalidPointer when
// pools are ended out of nesting order; the destructor ends a pool that is
// still open and never raises.
class TRetainCountObjectAutoReleasePool {
 public:
  TRetainCountObjectAutoReleasePool();
  ~TRetainCountObjectAutoReleasePool();
  TRetainCountObjectAutoReleasePool(const TRetainCountObjectAutoReleasePool&) = delete;
  TRetainCountObjectAutoReleasePool& operator=(const TRetainCountObjectAutoReleasePool&) = delete;

  void End();
  bool Ended() const { return FEnded; }
  std::size_t Count() const { return FRcObjectList.size(); }

  // Appends an object to the innermost pool of the calling thread (what
  // AutoRelease calls). Raises EInvalidPointer when the thread has no pool.
  static void AddRcObjectToTopPool(TRcObject* aObject);

  // Runs aProc inside a new pool; the pool ends also when aProc raises.
  static void DoProc(const std::function<void()>& aProc);

 private:
  std::vector<TRcObject*> FRcObjectList;
  bool FEnded = false;
};

// One step of a message loop: opens a pool, lets aTakeAndDispatch take and
// handle at most one message (its result says whether it found one), and
// closes the pool in every case.
bool HandleMessage(const std::function<bool()>& aTakeAndDispatch);

}  // namespace vostra
