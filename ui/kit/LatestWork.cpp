/*
 * Starts a screen's work through TProgressUtils and lets just the newest request report back;
 * older work is not stopped, its outcome is dropped.
 */
#include "ui/kit/LatestWork.h"

#include <QWidget>

#include <memory>
#include <string>
#include <utility>

#include "framework/rc/AutoReleasePool.h"
#include "ui/kit/ProgressUtils.h"

namespace ui {

void TLatestWork::Run(QWidget* aCover, std::function<void()> aWork,
                      std::function<void(std::exception_ptr)> aDone) {
  const int version = ++FVersion;
  FRunning = version;
  // Shared by both lambdas, so what the worker caught lives on until the completion reads it.
  auto raised = std::make_shared<std::exception_ptr>();
  auto executing = [raised, work = std::move(aWork)] {
    try {
      vostra::TRetainCountObjectAutoReleasePool::DoProc(work);
    } catch (...) {
      *raised = std::current_exception();
    }
  };
  // Of requests 1 and 2, the completion of 1 finds FVersion at 2 and returns, leaving FRunning at
  // 2.
  auto completion = [this, owner = FOwner, version, raised, done = std::move(aDone)] {
    // The owner holds this object: while it lives, so does this.
    if (!owner || version != FVersion) return;
    // Cleared before aDone, which may call Run again; clearing afterwards would wipe that new
    // request's version.
    FRunning = -1;
    if (done) done(*raised);
  };
  if (!aCover) {
    TProgressUtils::Progress(
        nullptr, [executing = std::move(executing)](const vostra::Ref<IUiQueue>&) { executing(); },
        std::move(completion));
    return;
  }
  TProgressUtils::ProgressHud(
      THudTarget(aCover), std::string(), false, nullptr, nullptr,
      [executing = std::move(executing)](const vostra::Ref<IProgressHud>&,
                                         const vostra::Ref<IUiQueue>&) { executing(); },
      [completion = std::move(completion)](const vostra::Ref<IProgressHud>&, bool) {
        completion();
      });
}

}  // namespace ui
