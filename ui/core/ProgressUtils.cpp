#include "ui/core/ProgressUtils.h"

namespace ui {

namespace {

// The caller's queue, or one made for a single piece of work: the item keeps
// it until its completion has run.
vostra::Ref<IProgressQueue> QueueFor(const vostra::Ref<IProgressQueue>& aQueue) {
  return aQueue ? aQueue : TProgressQueue::CreateQueue();
}

}  // namespace

void TProgressUtils::Progress(const vostra::Ref<IProgressQueue>& aQueue, TUiQueueProc aExecuting,
                              TProc aCompletion) {
  QueueFor(aQueue)->ExecProgress(std::move(aExecuting), std::move(aCompletion));
}

void TProgressUtils::Progress(const vostra::Ref<IProgressQueue>& aQueue,
                              const vostra::Ref<IProgress>& aProgress) {
  QueueFor(aQueue)->ExecProgress(aProgress);
}

}  // namespace ui
