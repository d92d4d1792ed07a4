/*
 * Runs each load of a list screen as a request in two parts: an executing hook on a worker, then
 * the hooks that show the result on the main thread. The public Refresh methods make one shared
 * TFound per request and hand both parts to Start, which queues them through TProgressUtils. The
 * worker part fills the TFound through Keep; the completion reads it through Finish, except in
 * RefreshItem, which compares row versions instead. More, New and Page requests share Continue.
 * The default hooks call the resource manager or do nothing, so a subclass overrides them to show
 * results.
 */
#include "ui/kit/Refresh.h"

#include <memory>
#include <utility>

#include "framework/manager/ResourceManager.h"
#include "framework/manager/utils/ResUtils.h"
#include "ui/UiTexts.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

using vostra::IArcObject;
using vostra::IError;
using vostra::IResPath;
using vostra::IResVisitor;
using vostra::IVisitorInfo;
using vostra::MakeRef;
using vostra::PtrError;
using vostra::Ref;
using vostra::TResourceManager;
using vostra::TResUtils;
using vostra::TVisitorInfo;

namespace {

// The one hook that both the getter and the setter reach. It is built on first use, so it is ready
// even for code that runs during static initialization.
TShowErrorHook& Hook() {
  static TShowErrorHook hook;
  return hook;
}

}  // namespace

const TShowErrorHook& ShowErrorHook() { return Hook(); }

void SetShowErrorHook(TShowErrorHook aHook) { Hook() = std::move(aHook); }

// --- TRefreshRow ---

TRefreshRow::TRefreshRow(QObject* aControl) : FControl(aControl) {}

TRefreshRow::TRefreshRow(QListWidgetItem* aItem) {
  // An item that is null or in no list leaves the row empty: IsAlive gives false and Tag gives 0.
  if (!aItem || !aItem->listWidget()) return;
  FList = aItem->listWidget();
  // Keeps an index rather than aItem itself, because a list item is no QObject and a QPointer
  // could not notice its deletion.
  FRow = QPersistentModelIndex(FList->model()->index(FList->row(aItem), 0));
}

bool TRefreshRow::IsAlive() const { return FControl || ListItem(); }

QListWidgetItem* TRefreshRow::ListItem() const {
  // The persistent index follows the row while rows come and go before it,
  // and turns invalid when the row, or the whole list, goes.
  if (!FList || !FRow.isValid()) return nullptr;
  return FList->item(FRow.row());
}

int TRefreshRow::Tag() const {
  if (FControl) return TTags::Tag(FControl.data());
  if (QListWidgetItem* item = ListItem()) return TTags::Tag(item);
  return 0;
}

// Const because the tag is written through the control or item, not into this object. Copies of a
// row thus see the same tag, which the version check in RefreshItem relies on.
void TRefreshRow::SetTag(int aValue) const {
  if (FControl)
    TTags::SetTag(FControl.data(), aValue);
  else if (QListWidgetItem* item = ListItem())
    TTags::SetTag(item, aValue);
}

// --- TRefreshBase ---

// What a request found: written by its executing part on the worker, read
// by its completion on the main thread once the worker has posted it.
struct TRefreshBase::TFound {
  Ref<IResVisitor> Visitor;
  Ref<IError> Error;

  // Runs an executing hook and keeps what it gave back. A hook that raises
  // leaves nothing: the request then found nothing.
  template <class F>
  void Keep(F&& aHook) {
    // Locals take the results first: if aHook raises, the moves below are skipped and both members
    // stay null, even when the hook had already set one of them.
    Ref<IResVisitor> visitor;
    Ref<IError> error;
    aHook(visitor, &error);
    Visitor = std::move(visitor);
    Error = std::move(error);
  }
};

void TRefreshBase::Start(bool aOverlay, std::function<void()> aExecuting,
                         std::function<void()> aCompletion) {
  // Each part is moved out of its holder and dropped once it has run: the
  // executing part's references go on the worker while the completion still
  // holds its own, and the completion's (this object, the request data, a
  // row) go on the main thread, whatever copies of the procedures the queue
  // keeps. A screen's objects thus never die on a worker.
  auto executing = std::make_shared<std::function<void()>>(std::move(aExecuting));
  // The self reference is what keeps the plain this pointers captured by both parts valid. The
  // executing part holds no reference of its own; it relies on the completion being held until it
  // has run.
  auto completion = std::make_shared<std::function<void()>>(
      [self = Ref<IRefreshBase>(this), aCompletion = std::move(aCompletion)] { aCompletion(); });
  auto runExecuting = [executing] {
    // All copies of this procedure share one holder, so a second call finds it empty and does
    // nothing.
    if (!*executing) return;
    // Moving into a local ties the captures to this call: they are destroyed here on the worker,
    // even when proc raises. A moved-from std::function has no specified content, hence the
    // explicit reset that follows.
    std::function<void()> proc = std::move(*executing);
    *executing = nullptr;
    proc();
  };
  auto runCompletion = [completion] {
    if (!*completion) return;
    std::function<void()> proc = std::move(*completion);
    *completion = nullptr;
    // When proc goes out of scope it releases self, which may be the last reference, so this
    // object can be destroyed right after this call. Nothing here may use it afterwards.
    proc();
  };
  // Both branches drive the same two wrappers; the overlay's callbacks only discard the arguments
  // that the wrappers have no use for.
  if (aOverlay) {
    TProgressUtils::ProgressHud(
        GetHud(), kTextRefreshing, false, nullptr, nullptr,
        [runExecuting](const Ref<IProgressHud>&, const Ref<IUiQueue>&) { runExecuting(); },
        [runCompletion](const Ref<IProgressHud>&, bool) { runCompletion(); });
  } else {
    TProgressUtils::Progress(
        nullptr, [runExecuting](const Ref<IUiQueue>&) { runExecuting(); }, runCompletion);
  }
}

void TRefreshBase::Finish(const TFound& aFound, const Ref<IArcObject>& aData,
                          const std::function<void()>& aUpdate,
                          const std::function<void()>& aComplete) {
  try {
    // An error wins over a result: when the hook set both, the visitor is ignored and aUpdate is
    // not called.
    if (aFound.Error)
      ShowError(aFound.Error, aData);
    else
      aUpdate();
  } catch (...) {
    // Completes before passing the exception on. The normal call stands outside the try block, so
    // an aComplete that raises is not run a second time.
    aComplete();
    throw;
  }
  aComplete();
}

void TRefreshBase::RefreshNormal(int aVersion, const Ref<IArcObject>& aData) {
  // Resolved before the work is queued, so versions follow the order of the calls, not of the
  // answers. With a NextVersion that counts up, two requests given -1 may get 5 and 6; if 5
  // answers last, its hooks still receive 5 and can tell that it is outdated.
  const int version = ResolveVersion(aVersion);
  auto found = std::make_shared<TFound>();
  Start(
      true,
      [this, aData, found] {
        // Only the error is kept here. Whatever else NormalExecuting produces has to reach
        // NormalUpdate through aData or the subclass's own fields.
        found->Keep([&](Ref<IResVisitor>&, PtrError aError) { NormalExecuting(aData, aError); });
      },
      [this, version, aData, found] {
        Finish(
            *found, aData, [&] { NormalUpdate(version, aData); },
            [&] { NormalComplete(version, aData); });
      });
}

void TRefreshBase::RefreshList(int aVersion, const Ref<IArcObject>& aData, const IResPath& aPath,
                               const Ref<vostra::IResType>& aType,
                               const Ref<vostra::IListOption>& aOption) {
  const int version = ResolveVersion(aVersion);
  auto found = std::make_shared<TFound>();
  Start(
      true,
      [this, aData, aPath, aType, aOption, found] {
        // Mind the order: ListExecuting takes aOption before aType, the reverse of RefreshList.
        found->Keep([&](Ref<IResVisitor>& aVisitor, PtrError aError) {
          ListExecuting(aData, aPath, aVisitor, aError, aOption, aType);
        });
      },
      [this, version, aData, found] {
        // Unlike the updates that go through Continue, ListUpdate is called without an error even
        // when no visitor was found.
        Finish(
            *found, aData, [&] { ListUpdate(version, aData, found->Visitor); },
            [&] { ListComplete(version, aData); });
      });
}

void TRefreshBase::Continue(bool aOverlay, int aVersion, const Ref<IArcObject>& aData,
                            const Ref<IResVisitor>& aVisitor, TContinueExecuting aExecuting,
                            TContinueUpdate aUpdate, std::function<void(int)> aComplete) {
  // Leaves before a version is taken, so a call with a nil visitor neither outdates a running
  // request nor reaches any hook.
  if (!aVisitor) return;
  const int version = ResolveVersion(aVersion);
  // The snapshot moves the visitor, which belongs to this thread.
  const IVisitorInfo info = MakeRef<TVisitorInfo>(aVisitor);
  auto found = std::make_shared<TFound>();
  Start(
      aOverlay,
      [info, found, aExecuting = std::move(aExecuting)] {
        found->Keep(
            [&](Ref<IResVisitor>& aFound, PtrError aError) { aExecuting(info, aFound, aError); });
      },
      [this, version, aData, found, aUpdate = std::move(aUpdate),
       aComplete = std::move(aComplete)] {
        // A request that found nothing and set no error skips the update but still completes, so a
        // subclass can end its loading state in the complete hook.
        Finish(
            *found, aData,
            [&] {
              if (found->Visitor) aUpdate(version, found->Visitor);
            },
            [&] { aComplete(version); });
      });
}

void TRefreshBase::RefreshMore(int aVersion, const Ref<IArcObject>& aData,
                               const Ref<IResVisitor>& aVisitor) {
  // Only the update part captures aVisitor; the worker gets the snapshot aInfo. If the old listing
  // stands at page 2 of 5 and the new result at page 3 of 5, the merged visitor is given page 3 of
  // 5. When the merge yields nothing, MoreUpdate is skipped and MoreComplete still runs.
  Continue(
      true, aVersion, aData, aVisitor,
      [this, aData](const IVisitorInfo& aInfo, Ref<IResVisitor>& aFound, PtrError aError) {
        MoreExecuting(aData, aInfo, aFound, aError);
      },
      [this, aData, aVisitor](int aCurrent, const Ref<IResVisitor>& aNext) {
        // The old items first, then the new ones; paging from the new page.
        if (Ref<IResVisitor> merged =
                TResUtils::MergeVisitor(aVisitor, aNext, aVisitor->Option(), aNext->HasMore(),
                                        aNext->CurrPage(), aNext->TotalPage()))
          MoreUpdate(aCurrent, aData, merged);
      },
      [this, aData](int aCurrent) { MoreComplete(aCurrent, aData); });
}

void TRefreshBase::RefreshNew(int aVersion, const Ref<IArcObject>& aData,
                              const Ref<IResVisitor>& aVisitor) {
  // Runs without the overlay, unlike More and Page. If the old listing stands at page 3 of 5, the
  // merged visitor keeps page 3 of 5 whatever page the newer items came with, so the place reached
  // in the listing is not lost.
  Continue(
      false, aVersion, aData, aVisitor,
      [this, aData](const IVisitorInfo& aInfo, Ref<IResVisitor>& aFound, PtrError aError) {
        NewExecuting(aData, aInfo, aFound, aError);
      },
      [this, aData, aVisitor](int aCurrent, const Ref<IResVisitor>& aNewer) {
        // The new items first, then the old ones; paging stays the old.
        if (Ref<IResVisitor> merged =
                TResUtils::MergeVisitor(aNewer, aVisitor, aVisitor->Option(), aVisitor->HasMore(),
                                        aVisitor->CurrPage(), aVisitor->TotalPage()))
          NewUpdate(aCurrent, aData, merged);
      },
      [this, aData](int aCurrent) { NewComplete(aCurrent, aData); });
}

void TRefreshBase::RefreshPage(int aVersion, const Ref<IArcObject>& aData, int aPage,
                               const Ref<IResVisitor>& aVisitor) {
  // Nothing is merged here: aVisitor only supplies the listing to page through, and PageUpdate
  // gets the found page alone.
  Continue(
      true, aVersion, aData, aVisitor,
      [this, aData, aPage](const IVisitorInfo& aInfo, Ref<IResVisitor>& aFound, PtrError aError) {
        PageExecuting(aData, aInfo, aFound, aError, aPage);
      },
      [this, aData](int aCurrent, const Ref<IResVisitor>& aPageFound) {
        PageUpdate(aCurrent, aData, aPageFound);
      },
      [this, aData](int aCurrent) { PageComplete(aCurrent, aData); });
}

void TRefreshBase::RefreshItem(const IResPath& aPath, const TRefreshRow& aItem) {
  // Data that the resource manager already counts as valid is shown at once as loaded, with no
  // worker involved.
  if (TResourceManager::Instance()->IsValid(aPath)) {
    UpdateItem(aPath, aItem, 2);
    return;
  }
  // The row's tag serves as its version, so other code must not use that tag. If it was 3, this
  // load gets 4; a second load started on the row makes it 5, and the first completion then finds
  // 5 instead of 4 and leaves the row alone.
  const int version = IncItemVersion(aItem);
  UpdateItem(aPath, aItem, 1);
  auto found = std::make_shared<TFound>();
  // aItem goes into the completion only, since a TRefreshRow must stay on the main thread.
  Start(
      false,
      [this, aPath, found] {
        found->Keep(
            [&](Ref<IResVisitor>&, PtrError aError) { PreloadItemExecuting(aPath, aError); });
      },
      [this, aPath, aItem, version, found] {
        // A row that went away, or was filled anew meanwhile, keeps what it shows.
        if (!aItem.IsAlive() || ItemVersion(aItem) != version) return;
        if (found->Error)
          ItemError(aItem, found->Error);
        else
          UpdateItem(aPath, aItem, 2);
      });
}

// --- default hooks ---

void TRefreshBase::NormalExecuting(const Ref<IArcObject>&, PtrError) {}
void TRefreshBase::NormalUpdate(int, const Ref<IArcObject>&) {}
void TRefreshBase::NormalComplete(int, const Ref<IArcObject>&) {}

void TRefreshBase::ListExecuting(const Ref<IArcObject>&, const IResPath& aPath,
                                 Ref<IResVisitor>& aVisitor, PtrError aError,
                                 const Ref<vostra::IListOption>& aOption,
                                 const Ref<vostra::IResType>& aType) {
  // Without a path or a type aError stays unset, so the request counts as successful and
  // ListUpdate receives a null visitor.
  aVisitor =
      aPath && aType ? TResourceManager::Instance()->List(aPath, aType, aOption, aError) : nullptr;
}

void TRefreshBase::ListUpdate(int, const Ref<IArcObject>&, const Ref<IResVisitor>&) {}
void TRefreshBase::ListComplete(int, const Ref<IArcObject>&) {}

void TRefreshBase::MoreExecuting(const Ref<IArcObject>&, const IVisitorInfo& aInfo,
                                 Ref<IResVisitor>& aVisitor, PtrError aError) {
  aVisitor = TResourceManager::Instance()->ListMore(aInfo, aError);
}

void TRefreshBase::MoreUpdate(int, const Ref<IArcObject>&, const Ref<IResVisitor>&) {}
void TRefreshBase::MoreComplete(int, const Ref<IArcObject>&) {}

void TRefreshBase::NewExecuting(const Ref<IArcObject>&, const IVisitorInfo& aInfo,
                                Ref<IResVisitor>& aVisitor, PtrError aError) {
  aVisitor = TResourceManager::Instance()->ListNew(aInfo, aError);
}

void TRefreshBase::NewUpdate(int, const Ref<IArcObject>&, const Ref<IResVisitor>&) {}
void TRefreshBase::NewComplete(int, const Ref<IArcObject>&) {}

void TRefreshBase::PageExecuting(const Ref<IArcObject>&, const IVisitorInfo& aInfo,
                                 Ref<IResVisitor>& aVisitor, PtrError aError, int aPage) {
  aVisitor = TResourceManager::Instance()->ListPage(aInfo, aPage, aError);
}

void TRefreshBase::PageUpdate(int, const Ref<IArcObject>&, const Ref<IResVisitor>&) {}
void TRefreshBase::PageComplete(int, const Ref<IArcObject>&) {}

// Start asks for this anew for each request with an overlay, at the moment the request is made.
THudTarget TRefreshBase::GetHud() { return nullptr; }

// With this default all requests given -1 share version 0 and cannot be told apart, so a subclass
// that compares versions has to override it.
int TRefreshBase::NextVersion() { return 0; }

// Finish calls this inside its try block, so the complete hook runs even when the error hook
// raises. Errors of a single row go to ItemError instead.
void TRefreshBase::ShowError(const Ref<IError>& aError, const Ref<IArcObject>&) {
  // A copy: the hook may be replaced while it runs.
  if (const TShowErrorHook hook = ShowErrorHook())
    hook(aError);
  else
    TUiUtils::AlertErrorMsgDlg(kTextErrorOccurred);
}

// For a row that is gone the tag reads 0, so this returns 1 and stores nothing; the completion
// then stops at its IsAlive check.
int TRefreshBase::IncItemVersion(const TRefreshRow& aItem) {
  const int version = ItemVersion(aItem) + 1;
  aItem.SetTag(version);
  return version;
}

// IncItemVersion writes the tag directly, so a subclass that keeps versions elsewhere must
// override both methods together.
int TRefreshBase::ItemVersion(const TRefreshRow& aItem) { return aItem.Tag(); }

// Nothing is handed back but the error. UpdateItem gets only the path and has to fetch the loaded
// data by it.
void TRefreshBase::PreloadItemExecuting(const IResPath& aPath, PtrError aError) {
  TResourceManager::Instance()->Preload(aPath, aError);
}

void TRefreshBase::UpdateItem(const IResPath&, const TRefreshRow&, int) {}
void TRefreshBase::ItemError(const TRefreshRow&, const Ref<IError>&) {}

}  // namespace ui
