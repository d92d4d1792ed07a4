#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "framework/arc/ArcObject.h"
#include "ui/core/MainThreadPoster.h"

namespace ui {

using TProc = std::function<void()>;

// Lets work on a queue's worker reach the screen: posts a procedure to the
// main thread, after everything posted before it. After the worker ended, a
// post is ignored.
class IUiQueue : public virtual vostra::IArcObject {
 public:
  virtual void Queue(TProc aProc) = 0;
};

// The executing part of a work item, run on the queue's worker.
using TUiQueueProc = std::function<void(const vostra::Ref<IUiQueue>& aUiQueue)>;

// A piece of work as one object.
class IProgress : public virtual vostra::IArcObject {
 public:
  // On the queue's worker.
  virtual void Executing(const vostra::Ref<IUiQueue>& aUiQueue) = 0;
  // Afterwards on the main thread, also when Executing raised.
  virtual void Completion() = 0;
};

// A queue of work with a worker thread of its own.
class IProgressQueue : public virtual vostra::IArcObject {
 public:
  // Appends one item; the worker runs the items one at a time, first in first
  // out, and posts each completion to the main thread in the same order.
  virtual void ExecProgress(TUiQueueProc aExecuting, TProc aCompletion) = 0;
  virtual void ExecProgress(const vostra::Ref<IProgress>& aProgress) = 0;
};

class TProgressThread;

// A progress queue. Screens never call the managers on the main thread: they
// hand the call to a queue and show its result in the completion.
//
//   auto queue = TProgressQueue::CreateQueue();
//   queue->ExecProgress([=](const Ref<IUiQueue>&) { info = manager->Get(&error); },
//                       [=] { Show(info, error); });
//
// An exception of an executing part is logged (debug) and dropped; the
// completion comes all the same, so the executing part keeps its error where
// the completion reads it. Each item keeps its queue alive, and a posted
// completion its item: a queue whose last outside reference goes ends after
// all its work, completions included, and its worker then ends and frees
// itself.
class TProgressQueue : public vostra::TArcObject, public virtual IProgressQueue {
 public:
  // A new queue with its worker started.
  static vostra::Ref<IProgressQueue> CreateQueue();
  // Drops the caller's reference.
  static void ReleaseQueue(vostra::Ref<IProgressQueue>& aQueue) { aQueue = nullptr; }

  void ExecProgress(TUiQueueProc aExecuting, TProc aCompletion) override;
  void ExecProgress(const vostra::Ref<IProgress>& aProgress) override;

  // How procedures reach the main thread, for the whole process; set by the
  // program (tests set their own). Setting one also opens the queues again
  // after a shut-down.
  static void SetMainThreadPoster(std::shared_ptr<IMainThreadPoster> aPoster);

  // Workers that have not ended yet, of all queues.
  static int LiveWorkers();
  // Procedures posted to the main thread and not yet run: completions and
  // posts of executing parts.
  static int PendingCompletions();

  // The program's end, on the main thread: the queues take no more work and
  // post nothing more, the HTTP transfers of the workers are cancelled, and
  // the workers are awaited up to aBound (one still running is logged at
  // error level); posted procedures not yet run are dropped. True when every
  // worker ended.
  static bool ShutDown(std::chrono::milliseconds aBound);

 private:
  TProgressQueue();
  ~TProgressQueue() override;

  std::shared_ptr<TProgressThread> FThread;
};

}  // namespace ui
