/*
 * Runs a work behind the progress overlay and brings what it raised back to the caller.
 * RunOnWorker catches the exception into a shared slot and hands it to the completion;
 * WaitOnWorker builds on it and spins a local event loop until the completion has run or been
 * destroyed.
 */
#include "ui/kit/WorkerWait.h"

#include <QEventLoop>
#include <QWidget>

#include "framework/core/Exception.h"
#include "framework/rc/AutoReleasePool.h"
#include "ui/UiTexts.h"
#include "ui/kit/ProgressUtils.h"

namespace ui {

void RunOnWorker(QWidget* aReference, const std::string& aText, std::function<void()> aWork,
                 std::function<void(std::exception_ptr)> aDone) {
  auto raised = std::make_shared<std::exception_ptr>();
  TProgressUtils::ProgressHud(
      THudTarget(aReference), aText, false, nullptr, nullptr,
      [raised, work = std::move(aWork)](const vostra::Ref<IProgressHud>&,
                                        const vostra::Ref<IUiQueue>&) {
        try {
          vostra::TRetainCountObjectAutoReleasePool::DoProc(work);
        } catch (...) {
          *raised = std::current_exception();
        }
      },
      [raised, done = std::move(aDone)](const vostra::Ref<IProgressHud>& aHud, bool) {
        aHud->Hide();
        done(*raised);
      });
}

void WaitOnWorker(QWidget* aReference, const std::string& aText, std::function<void()> aWork) {
  struct TWait {
    std::exception_ptr Raised;
    bool Done = false;
    bool Ended = false;
    QEventLoop Loop;
  };
  auto wait = std::make_shared<TWait>();
  // Ends the wait also when the completion is let go without running.
  auto ended = std::shared_ptr<void>(nullptr, [wait](void*) {
    wait->Ended = true;
    wait->Loop.quit();
  });
  // The guard is moved in: a copy left in this frame would keep its deleter from running when the
  // completion is dropped.
  RunOnWorker(aReference, aText, std::move(aWork),
              [wait, ended = std::move(ended)](std::exception_ptr aRaised) {
                wait->Raised = std::move(aRaised);
                wait->Done = true;
                wait->Ended = true;
                wait->Loop.quit();
              });
  // A quit() that came before exec() is lost, so a wait that has already ended must not enter the
  // loop.
  if (!wait->Ended) wait->Loop.exec();
  if (wait->Raised) std::rethrow_exception(wait->Raised);
  if (!wait->Done) throw vostra::Exception(kTextWorkerWaitDropped);
}

}  // namespace ui
