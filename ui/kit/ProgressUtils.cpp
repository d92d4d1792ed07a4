// TProgressUtils::ProgressHud: the half of the helpers that needs widgets
// (the queue half is in ui/core).
#include "ui/kit/ProgressUtils.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <memory>

#include "framework/core/Exception.h"
#include "ui/UiTexts.h"

namespace ui {

using vostra::Ref;

namespace {

Ref<IProgressHud> OverlayFor(const THudTarget& aHud) {
  if (aHud.Hud()) return aHud.Hud();
  QObject* object = aHud.Object();
  if (!object) return vostra::MakeRef<TDialogProgressHud>(nullptr);
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) throw vostra::Exception(kTextNoHud);
  if (widget->isWindow()) return vostra::MakeRef<TDialogProgressHud>(widget);
  // A scroll box moves its content under an overlay inside it.
  if (qobject_cast<QScrollArea*>(widget)) throw vostra::Exception(kTextHudOverScrollBox);
  return vostra::MakeRef<TControlProgressHud>(widget);
}

// Hides the overlay when the completion is done, also when it raises.
struct THideWhenDone {
  Ref<IProgressHud> Hud;
  ~THideWhenDone() { Hud->Hide(); }
};

// Hides the overlay when its completion is let go without running, as the
// queues' shut-down lets go of what it drops (on the main thread): the
// screen may still show.
struct THideWhenDropped {
  explicit THideWhenDropped(Ref<IProgressHud> aHud) : Hud(std::move(aHud)) {}
  THideWhenDropped(const THideWhenDropped&) = delete;
  THideWhenDropped& operator=(const THideWhenDropped&) = delete;
  ~THideWhenDropped() {
    if (!Ran) Hud->Hide();
  }

  Ref<IProgressHud> Hud;
  bool Ran = false;
};

}  // namespace

void TProgressUtils::ProgressHud(const THudTarget& aHud, const std::string& aMessage,
                                 bool aCancelable, const Ref<IProgressQueue>& aQueue,
                                 TProgressUtilsHudInitHudProc aInitHudProc,
                                 TProgressUtilsHudExecutingProc aExecutingProc,
                                 TProgressUtilsHudCompletionProc aCompletionProc) {
  Ref<IProgressHud> hud = OverlayFor(aHud);
  if (aInitHudProc) aInitHudProc(hud);
  hud->SetText(aMessage);
  // A completion comes back only while what the overlay covers lives: the
  // screen may have closed while its work ran.
  QPointer<QObject> covered = aHud.Object();
  const bool coversObject = covered;
  hud->Show([hud, aQueue, executing = std::move(aExecutingProc),
             completion = std::move(aCompletionProc), covered, coversObject] {
    auto dropped = std::make_shared<THideWhenDropped>(hud);
    Progress(
        aQueue,
        [hud, executing](const Ref<IUiQueue>& aUiQueue) {
          if (executing) executing(hud, aUiQueue);
        },
        [hud, completion, covered, coversObject, dropped] {
          dropped->Ran = true;
          THideWhenDone hide{hud};
          if (coversObject && !covered) return;
          if (completion) completion(hud, false);
        });
  });
}

void TProgressUtils::ProgressHud(const THudTarget& aHud, const std::string& aMessage,
                                 bool aCancelable, const Ref<IProgressQueue>& aQueue,
                                 const Ref<IHudProgress>& aProgress) {
  ProgressHud(
      aHud, aMessage, aCancelable, aQueue,
      [aProgress](const Ref<IProgressHud>& aHud) { aProgress->InitHud(aHud); },
      [aProgress](const Ref<IProgressHud>& aHud, const Ref<IUiQueue>& aUiQueue) {
        aProgress->Executing(aHud, aUiQueue);
      },
      [aProgress, aCancelable](const Ref<IProgressHud>& aHud, bool) {
        aProgress->Completion(aHud, aCancelable);
      });
}

}  // namespace ui
