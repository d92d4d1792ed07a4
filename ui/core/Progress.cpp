#include "ui/core/Progress.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/Clock.h"
#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/rc/AutoReleasePool.h"
#include "framework/server/HttpClient.h"

namespace ui {

using vostra::Ref;
using vostra::TLog;

namespace {

// How long an idle worker waits before it looks again.
constexpr std::chrono::milliseconds kIdleWait{3000};

// Procedures on their way to the main thread. The poster carries only a
// token that runs the oldest one, so the procedures themselves stay here
// where a shut-down can drop them, on its own thread and at once.
class TMainThreadPosts {
 public:
  // Once the queues are shut down, aProc is kept unposted, so that what it
  // holds is let go on the main thread when the shut-down drops it.
  void Post(TProc aProc) {
    std::shared_ptr<IMainThreadPoster> poster;
    std::uint64_t generation = 0;
    {
      std::lock_guard lock(FLock);
      FPending.push_back(std::move(aProc));
      if (!FOpen) return;
      poster = FPoster;
      generation = FGeneration;
    }
    if (poster) poster->Post([this, generation] { RunOldest(generation); });
  }

  void SetPoster(std::shared_ptr<IMainThreadPoster> aPoster) {
    std::deque<TProc> dropped;
    std::lock_guard lock(FLock);
    FPoster = std::move(aPoster);
    FOpen = true;
    ++FGeneration;
    // Posts of an earlier poster never run now.
    dropped.swap(FPending);
  }

  bool IsOpen() {
    std::lock_guard lock(FLock);
    return FOpen;
  }
  void Close() {
    std::lock_guard lock(FLock);
    FOpen = false;
  }
  // Drops what was posted and not run; tokens still on their way find nothing.
  void DropPending() {
    std::deque<TProc> dropped;
    std::lock_guard lock(FLock);
    ++FGeneration;
    dropped.swap(FPending);
  }
  int Pending() {
    std::lock_guard lock(FLock);
    return static_cast<int>(FPending.size());
  }

 private:
  void RunOldest(std::uint64_t aGeneration) {
    TProc proc;
    {
      std::lock_guard lock(FLock);
      if (aGeneration != FGeneration || FPending.empty()) return;
      proc = std::move(FPending.front());
      FPending.pop_front();
    }
    proc();
  }

  std::mutex FLock;
  std::deque<TProc> FPending;
  std::shared_ptr<IMainThreadPoster> FPoster;
  std::uint64_t FGeneration = 0;
  bool FOpen = true;
};

// Made once and never freed: a worker still running at the process's end
// may use them.
TMainThreadPosts& Posts() {
  static auto* posts = new TMainThreadPosts();
  return *posts;
}

struct TWorkItem {
  Ref<TProgressQueue> Owner;
  // Either the object, or the two procedures.
  Ref<IProgress> Progress;
  TUiQueueProc Executing;
  TProc Completion;
};

// The IUiQueue handed to executing code; it forgets its worker when that ends.
class TUiQueue : public vostra::TArcObject, public virtual IUiQueue {
 public:
  void Queue(TProc aProc) override {
    std::lock_guard lock(FLock);
    if (FOwnerAlive) Posts().Post(std::move(aProc));
  }
  void Forget() {
    std::lock_guard lock(FLock);
    FOwnerAlive = false;
  }

 private:
  std::mutex FLock;
  bool FOwnerAlive = true;
};

class TWorkers;
TWorkers& Workers();

}  // namespace

// One queue's worker. The thread holds the worker, so the worker goes with
// the thread; the queue only asks it to end.
class TProgressThread : public std::enable_shared_from_this<TProgressThread> {
 public:
  // Work given to an ended worker is dropped, after the lock is let go: its
  // item may hold the last reference of its queue.
  void Push(std::shared_ptr<TWorkItem> aItem) {
    std::lock_guard lock(FLock);
    if (FTerminated) return;
    FList.push_back(std::move(aItem));
    if (FWake) FWake->request_stop();
  }
  void Terminate() {
    std::lock_guard lock(FLock);
    FTerminated = true;
    if (FWake) FWake->request_stop();
  }
  // The work not yet started, taken away (the shut-down lets it go on the
  // main thread).
  std::deque<std::shared_ptr<TWorkItem>> TakeLeftWork() {
    std::deque<std::shared_ptr<TWorkItem>> left;
    std::lock_guard lock(FLock);
    left.swap(FList);
    return left;
  }
  // Ends the worker and calls off its running transfer.
  void Stop() {
    std::lock_guard lock(FLock);
    FTerminated = true;
    FCancelled = true;
    if (FScope) FScope->Cancel();
    if (FWake) FWake->request_stop();
  }

  void Execute();

 private:
  // The next item; nil once the worker is to end.
  std::shared_ptr<TWorkItem> Take();
  void Run(const std::shared_ptr<TWorkItem>& aItem);

  std::mutex FLock;
  std::deque<std::shared_ptr<TWorkItem>> FList;
  bool FTerminated = false;
  bool FCancelled = false;
  // The idle wait under way, which a new item or the end cuts short.
  std::stop_source* FWake = nullptr;
  vostra::THttpClient::TThreadCancelScope* FScope = nullptr;
  Ref<TUiQueue> FUiQueue = vostra::MakeRef<TUiQueue>();
};

namespace {

// Every worker, for the counts and the shut-down.
class TWorkers {
 public:
  void Add(const std::shared_ptr<TProgressThread>& aWorker) {
    std::lock_guard lock(FLock);
    std::erase_if(FAll, [](const auto& w) { return w.expired(); });
    FAll.push_back(aWorker);
    ++FLive;
  }
  void Ended() {
    {
      std::lock_guard lock(FLock);
      --FLive;
    }
    FEnded.notify_all();
  }
  int Live() {
    std::lock_guard lock(FLock);
    return FLive;
  }
  std::vector<std::shared_ptr<TProgressThread>> All() {
    std::vector<std::shared_ptr<TProgressThread>> workers;
    std::lock_guard lock(FLock);
    for (const auto& w : FAll)
      if (auto worker = w.lock()) workers.push_back(std::move(worker));
    return workers;
  }
  bool WaitAllEnded(std::chrono::milliseconds aBound) {
    std::unique_lock lock(FLock);
    return FEnded.wait_for(lock, aBound, [&] { return FLive == 0; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FEnded;
  std::vector<std::weak_ptr<TProgressThread>> FAll;
  int FLive = 0;
};

TWorkers& Workers() {
  static auto* workers = new TWorkers();
  return *workers;
}

// Counts its thread's worker as ended when the thread's last objects go: it
// is the thread's first thread-local object, so it is destroyed after all the
// others (the HTTP connections the worker kept among them).
struct TWorkerLife {
  ~TWorkerLife() { Workers().Ended(); }
};

}  // namespace

std::shared_ptr<TWorkItem> TProgressThread::Take() {
  std::unique_lock lock(FLock);
  while (!FTerminated && FList.empty()) {
    std::stop_source wake;
    FWake = &wake;
    lock.unlock();
    vostra::TClock::Current().SleepFor(kIdleWait, wake.get_token());
    lock.lock();
    FWake = nullptr;
  }
  if (FTerminated) return nullptr;
  std::shared_ptr<TWorkItem> item = std::move(FList.front());
  FList.pop_front();
  return item;
}

void TProgressThread::Run(const std::shared_ptr<TWorkItem>& aItem) {
  try {
    vostra::TRetainCountObjectAutoReleasePool::DoProc([&] {
      if (aItem->Progress)
        aItem->Progress->Executing(FUiQueue);
      else if (aItem->Executing)
        aItem->Executing(FUiQueue);
    });
  } catch (const std::exception& e) {
    TLog::OFmt(vostra::lolDebug, "progress work failed: %s: %s", vostra::ExceptionClassName(e),
               e.what());
  } catch (...) {
    TLog::O(vostra::lolDebug, "progress work failed: unknown exception");
  }
  // What the executing part holds goes here; what the completion holds goes
  // with the posted completion, on the main thread (it may hold widgets).
  aItem->Executing = nullptr;
  if (aItem->Progress || aItem->Completion)
    Posts().Post(
        [aItem, progress = std::move(aItem->Progress), completion = std::move(aItem->Completion)] {
          if (progress)
            progress->Completion();
          else
            completion();
        });
}

void TProgressThread::Execute() {
  thread_local TWorkerLife life;
  TLog::UpdateCurrentThreadName("ProgressQueue");
  {
    vostra::THttpClient::TThreadCancelScope scope;
    {
      std::lock_guard lock(FLock);
      FScope = &scope;
      if (FCancelled) scope.Cancel();
    }
    while (std::shared_ptr<TWorkItem> item = Take()) Run(item);
    std::lock_guard lock(FLock);
    FScope = nullptr;
  }
  FUiQueue->Forget();
}

// --- TProgressQueue ---

TProgressQueue::TProgressQueue() : FThread(std::make_shared<TProgressThread>()) {}

TProgressQueue::~TProgressQueue() { FThread->Terminate(); }

Ref<IProgressQueue> TProgressQueue::CreateQueue() {
  Ref<TProgressQueue> queue(new TProgressQueue());
  std::shared_ptr<TProgressThread> worker = queue->FThread;
  Workers().Add(worker);
  try {
    std::thread([worker] { worker->Execute(); }).detach();
  } catch (...) {
    Workers().Ended();
    throw;
  }
  return queue;
}

void TProgressQueue::ExecProgress(TUiQueueProc aExecuting, TProc aCompletion) {
  if (!Posts().IsOpen()) return;
  FThread->Push(std::make_shared<TWorkItem>(TWorkItem{
      Ref<TProgressQueue>(this), nullptr, std::move(aExecuting), std::move(aCompletion)}));
}

void TProgressQueue::ExecProgress(const Ref<IProgress>& aProgress) {
  if (!Posts().IsOpen()) return;
  FThread->Push(std::make_shared<TWorkItem>(
      TWorkItem{Ref<TProgressQueue>(this), aProgress, nullptr, nullptr}));
}

void TProgressQueue::SetMainThreadPoster(std::shared_ptr<IMainThreadPoster> aPoster) {
  Posts().SetPoster(std::move(aPoster));
}

int TProgressQueue::LiveWorkers() { return Workers().Live(); }

int TProgressQueue::PendingCompletions() { return Posts().Pending(); }

bool TProgressQueue::ShutDown(std::chrono::milliseconds aBound) {
  Posts().Close();
  for (const auto& worker : Workers().All()) worker->Stop();
  const bool ended = Workers().WaitAllEnded(aBound);
  if (!ended)
    TLog::OFmt(vostra::lolError, "progress queues: %d worker(s) still running at shut-down",
               Workers().Live());
  // Work never started and completions never run are let go here, on the
  // main thread.
  for (const auto& worker : Workers().All()) worker->TakeLeftWork();
  Posts().DropPending();
  return ended;
}

}  // namespace ui
