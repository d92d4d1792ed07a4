#pragma once

#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

#include "framework/arc/ArcObject.h"
#include "framework/error/Error.h"
#include "framework/manager/ListOption.h"
#include "framework/manager/ResVisitor.h"
#include "framework/manager/VisitorInfo.h"
#include "framework/typ/ResPath.h"
#include "framework/typ/ResType.h"
#include "ui/kit/ProgressHud.h"

class QListWidgetItem;
class QObject;

namespace ui {

// Shows a refresh's error in place of the plain error box; the UI manager
// sets it while the program runs. Main thread only.
using TShowErrorHook = std::function<void(const vostra::Ref<vostra::IError>&)>;

const TShowErrorHook& ShowErrorHook();
// An empty hook puts the plain error box back.
void SetShowErrorHook(TShowErrorHook aHook);

// A row whose data RefreshItem loads: a control (a row widget, a scroll
// box's row) or a plain row of a list box. It notices when its row goes
// away, so a late result never reaches a freed row. Main thread only.
class TRefreshRow {
 public:
  TRefreshRow() = default;
  TRefreshRow(QObject* aControl);
  // aItem must belong to a list box.
  TRefreshRow(QListWidgetItem* aItem);

  // The row still exists.
  bool IsAlive() const;
  // The control; nil for a list box's row and for a row that went away.
  QObject* Control() const { return FControl; }
  // The list box's row; nil for a control and for a row that went away.
  QListWidgetItem* ListItem() const;
  // The row's integer tag; 0 once it went away.
  int Tag() const;
  // Does nothing once it went away.
  void SetTag(int aValue) const;

 private:
  QPointer<QObject> FControl;
  QPointer<QListWidget> FList;
  QPersistentModelIndex FRow;
};

class IRefreshBase : public virtual vostra::IArcObject {
 public:
  // Any background work: aVersion -1 asks for a new version.
  virtual void RefreshNormal(int aVersion, const vostra::Ref<vostra::IArcObject>& aData) = 0;
  // The first page of the children of aPath of type aType.
  virtual void RefreshList(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                           const vostra::IResPath& aPath,
                           const vostra::Ref<vostra::IResType>& aType,
                           const vostra::Ref<vostra::IListOption>& aOption) = 0;
  // The items after aVisitor's last item; nothing for a nil visitor.
  virtual void RefreshMore(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                           const vostra::Ref<vostra::IResVisitor>& aVisitor) = 0;
  // The items before aVisitor's first item; nothing for a nil visitor.
  virtual void RefreshNew(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                          const vostra::Ref<vostra::IResVisitor>& aVisitor) = 0;
  // Page aPage of the listing aVisitor belongs to; nothing for a nil visitor.
  virtual void RefreshPage(int aVersion, const vostra::Ref<vostra::IArcObject>& aData, int aPage,
                           const vostra::Ref<vostra::IResVisitor>& aVisitor) = 0;
  // One row's data.
  virtual void RefreshItem(const vostra::IResPath& aPath, const TRefreshRow& aItem) = 0;
  // The screen goes away: later completions must not reach it.
  virtual void ClearOwner() = 0;
};

// How a list screen loads its data. Each request runs its executing hook on
// a worker of its own (most under the waiting overlay "刷新中…") and its
// update and complete hooks on the main thread; the request keeps the
// object alive until its completion has run. The base only moves data
// between the hooks: a subclass keeps the version rule, that is NextVersion
// counts up and its update and complete hooks act only for the current
// version while its screen is attached, so a slow old answer never
// overwrites a newer one.
//
// aData is passed untouched to every hook of its request. An executing hook
// reports through aError; one that raises ends its request as if it found
// nothing.
class TRefreshBase : public vostra::TArcObject, public virtual IRefreshBase {
 public:
  void RefreshNormal(int aVersion, const vostra::Ref<vostra::IArcObject>& aData) override;
  void RefreshList(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                   const vostra::IResPath& aPath, const vostra::Ref<vostra::IResType>& aType,
                   const vostra::Ref<vostra::IListOption>& aOption) override;
  void RefreshMore(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                   const vostra::Ref<vostra::IResVisitor>& aVisitor) override;
  void RefreshNew(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                  const vostra::Ref<vostra::IResVisitor>& aVisitor) override;
  void RefreshPage(int aVersion, const vostra::Ref<vostra::IArcObject>& aData, int aPage,
                   const vostra::Ref<vostra::IResVisitor>& aVisitor) override;
  void RefreshItem(const vostra::IResPath& aPath, const TRefreshRow& aItem) override;
  // Nothing: the base holds no screen.
  void ClearOwner() override {}

 protected:
  ~TRefreshBase() override = default;

  // The hooks, in their order. "worker" hooks run on the request's worker
  // and must not touch widgets; the others run on the main thread.

  // worker. Nothing.
  virtual void NormalExecuting(const vostra::Ref<vostra::IArcObject>& aData,
                               vostra::PtrError aError);
  virtual void NormalUpdate(int aVersion, const vostra::Ref<vostra::IArcObject>& aData);
  virtual void NormalComplete(int aVersion, const vostra::Ref<vostra::IArcObject>& aData);
  // worker. The resource manager's listing when aPath and aType are given,
  // else no visitor.
  virtual void ListExecuting(const vostra::Ref<vostra::IArcObject>& aData,
                             const vostra::IResPath& aPath,
                             vostra::Ref<vostra::IResVisitor>& aVisitor, vostra::PtrError aError,
                             const vostra::Ref<vostra::IListOption>& aOption,
                             const vostra::Ref<vostra::IResType>& aType);
  // aVisitor may be nil.
  virtual void ListUpdate(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                          const vostra::Ref<vostra::IResVisitor>& aVisitor);
  virtual void ListComplete(int aVersion, const vostra::Ref<vostra::IArcObject>& aData);
  // worker. The resource manager's ListMore.
  virtual void MoreExecuting(const vostra::Ref<vostra::IArcObject>& aData,
                             const vostra::IVisitorInfo& aInfo,
                             vostra::Ref<vostra::IResVisitor>& aVisitor, vostra::PtrError aError);
  // aVisitor: the old items, then the new ones not already listed.
  virtual void MoreUpdate(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                          const vostra::Ref<vostra::IResVisitor>& aVisitor);
  virtual void MoreComplete(int aVersion, const vostra::Ref<vostra::IArcObject>& aData);
  // worker. The resource manager's ListNew.
  virtual void NewExecuting(const vostra::Ref<vostra::IArcObject>& aData,
                            const vostra::IVisitorInfo& aInfo,
                            vostra::Ref<vostra::IResVisitor>& aVisitor, vostra::PtrError aError);
  // aVisitor: the new items, then the old ones not among them.
  virtual void NewUpdate(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                         const vostra::Ref<vostra::IResVisitor>& aVisitor);
  virtual void NewComplete(int aVersion, const vostra::Ref<vostra::IArcObject>& aData);
  // worker. The resource manager's ListPage.
  virtual void PageExecuting(const vostra::Ref<vostra::IArcObject>& aData,
                             const vostra::IVisitorInfo& aInfo,
                             vostra::Ref<vostra::IResVisitor>& aVisitor, vostra::PtrError aError,
                             int aPage);
  virtual void PageUpdate(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                          const vostra::Ref<vostra::IResVisitor>& aVisitor);
  virtual void PageComplete(int aVersion, const vostra::Ref<vostra::IArcObject>& aData);
  // What the waiting overlay covers; none gives a small overlay window in
  // the middle of the screen.
  virtual THudTarget GetHud();
  // 0.
  virtual int NextVersion();
  // The ShowErrorHook when one is set, else the error box "发生了错误".
  virtual void ShowError(const vostra::Ref<vostra::IError>& aError,
                         const vostra::Ref<vostra::IArcObject>& aData);
  // Sets the row's version to ItemVersion + 1 and returns it.
  virtual int IncItemVersion(const TRefreshRow& aItem);
  // The row's integer tag.
  virtual int ItemVersion(const TRefreshRow& aItem);
  // worker. The resource manager's Preload.
  virtual void PreloadItemExecuting(const vostra::IResPath& aPath, vostra::PtrError aError);
  // aState: 1 loading, 2 loaded.
  virtual void UpdateItem(const vostra::IResPath& aPath, const TRefreshRow& aItem, int aState);
  virtual void ItemError(const TRefreshRow& aItem, const vostra::Ref<vostra::IError>& aError);

 private:
  struct TFound;

  int ResolveVersion(int aVersion) { return aVersion == -1 ? NextVersion() : aVersion; }
  // Runs aExecuting on a queue of its own, under the overlay "刷新中…" when
  // aOverlay is set, and then aCompletion on the main thread. The request
  // holds this object until aCompletion has run; everything aCompletion
  // holds is let go on the main thread.
  void Start(bool aOverlay, std::function<void()> aExecuting, std::function<void()> aCompletion);
  using TContinueExecuting =
      std::function<void(const vostra::IVisitorInfo& aInfo,
                         vostra::Ref<vostra::IResVisitor>& aFound, vostra::PtrError aError)>;
  using TContinueUpdate =
      std::function<void(int aVersion, const vostra::Ref<vostra::IResVisitor>& aFound)>;
  // Runs a More, New or Page request, which continues aVisitor's listing;
  // nothing for a nil visitor. aUpdate gets what the executing part found,
  // and is skipped when it found nothing.
  void Continue(bool aOverlay, int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                const vostra::Ref<vostra::IResVisitor>& aVisitor, TContinueExecuting aExecuting,
                TContinueUpdate aUpdate, std::function<void(int aVersion)> aComplete);
  // ShowError when the request set an error, else aUpdate; then aComplete,
  // also when those raise.
  void Finish(const TFound& aFound, const vostra::Ref<vostra::IArcObject>& aData,
              const std::function<void()>& aUpdate, const std::function<void()>& aComplete);
};

}  // namespace ui
