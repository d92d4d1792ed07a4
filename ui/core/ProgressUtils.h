#pragma once

#include <functional>
#include <string>

#include "framework/arc/ArcObject.h"
#include "ui/core/Progress.h"

namespace ui {

// The waiting overlays and what they cover live with the widgets (ui/kit);
// ui/kit/ProgressUtils.h declares them for the callers of ProgressHud.
class IProgressHud;
class IHudProgress;
class THudTarget;

using TProgressUtilsHudInitHudProc = std::function<void(const vostra::Ref<IProgressHud>& aHud)>;
using TProgressUtilsHudExecutingProc = std::function<void(const vostra::Ref<IProgressHud>& aHud,
                                                          const vostra::Ref<IUiQueue>& aUiQueue)>;
// The flag is always False here.
using TProgressUtilsHudCompletionProc =
    std::function<void(const vostra::Ref<IProgressHud>& aHud, bool aFlag)>;

// The helpers every screen runs its work through.
class TProgressUtils {
 public:
  TProgressUtils() = delete;

  // Runs the work on aQueue; a nil queue gives a queue for this one piece of
  // work, which ends with it.
  static void Progress(const vostra::Ref<IProgressQueue>& aQueue, TUiQueueProc aExecuting,
                       TProc aCompletion);
  static void Progress(const vostra::Ref<IProgressQueue>& aQueue,
                       const vostra::Ref<IProgress>& aProgress);

  // Runs the work under a waiting overlay (ui/kit/ProgressUtils.cpp): the
  // overlay aHud is, or one over the window or widget it names (nil: a small
  // one of its own), with aMessage; the completion gets the overlay and
  // False, and the overlay hides afterwards, also when the completion
  // raises. There is no cancel control. Main thread only.
  static void ProgressHud(const THudTarget& aHud, const std::string& aMessage, bool aCancelable,
                          const vostra::Ref<IProgressQueue>& aQueue,
                          TProgressUtilsHudInitHudProc aInitHudProc,
                          TProgressUtilsHudExecutingProc aExecutingProc,
                          TProgressUtilsHudCompletionProc aCompletionProc);
  // The same with the three parts taken from aProgress, whose Completion gets
  // aCancelable as its flag.
  static void ProgressHud(const THudTarget& aHud, const std::string& aMessage, bool aCancelable,
                          const vostra::Ref<IProgressQueue>& aQueue,
                          const vostra::Ref<IHudProgress>& aProgress);
};

}  // namespace ui
