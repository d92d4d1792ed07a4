#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <mutex>
#include <string>

#include "biz/account/RealAccount.h"
#include "biz/product/Product.h"
#include "biz/rule/ProductRule.h"
#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"
#include "framework/error/Error.h"
#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResPath.h"
#include "ui/core/Progress.h"
#include "ui/kit/Refresh.h"
#include "ui/kit/adapter/ObjectAdapter.h"

class QLabel;
class QListWidgetItem;
class QObject;

namespace ui {

// An event that names what raised it (a tile, a button).
using TNotifyEvent = std::function<void(QObject* aSender)>;

// The kind of a product row: of the built-in product library, of a store,
// or of a store's goods waiting to be published.
enum TProductType { ptQuellin, ptPlatform, ptPlatFormToBeDeployed };

// The base of the main window's tab frames: a panel at the left for the
// frame's group or platform list, the rest for the tab itself. The main
// window makes a frame when its tab is first shown and calls Init every
// time the tab is chosen.
class TFreBase : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 918;
  static constexpr int kDesignHeight = 549;
  static constexpr int kLeftPanelWidth = 220;

  explicit TFreBase(QWidget* aParent = nullptr);

  // The frame's list column, style "leftbg". Like any plain widget it lets
  // a click through to the frame; its own controls take theirs.
  QWidget* LeftPanel = nullptr;
  // Everything right of LeftPanel; it fills the frame when LeftPanel hides.
  QWidget* ClientPanel = nullptr;

  int GetLeftWidth() const;
  // Shows or hides the delete button ("DeleteGroupLayout") of a group row
  // whose row widget has one.
  static void UI_SetVisibleForDeleteGroupButton(QListWidgetItem* mItem, bool aValue);

  // The tab was chosen; aPath is the path of the saved login account.
  virtual void Init(const vostra::IResPath& aPath);
  // The user leaves the tab (or chose it again).
  virtual void OnExit();

 protected:
  // Opens the link aGetLink gives, asked for on a worker (it may ask the
  // server) under an overlay over the frame; signed on for the account of
  // aSignOnAccount when that is given.
  void OpenCommonLink(std::function<std::string()> aGetLink,
                      const vostra::IResPath& aSignOnAccount);
};

// What the main window asks of the home tab, which holds the login.
class IHomeFrame {
 public:
  virtual ~IHomeFrame() = default;

  // Somebody is logged in.
  virtual bool Ctrl_GetLogin() = 0;
  // Shows the login panel unless it shows already.
  virtual void Ctrl_OpenLogin() = 0;
  // The logged-in platform user; nil when none.
  virtual vostra::Ref<biz::IRealAccount> RealAccount() = 0;
  // Called with the clicked tile, whose integer tag names the tab.
  virtual void SetOnImageClick(TNotifyEvent aEvent) = 0;
};

// What the main window gives the assistant tab: the three events by which
// it asks for another tab, and the logged-in user.
class IAssistantFrame {
 public:
  virtual ~IAssistantFrame() = default;

  // Asks for the customers tab.
  virtual void SetInitCustomerNoneGroup(TNotifyEvent aEvent) = 0;
  // Asks for the goods tab.
  virtual void SetInitProcedure(TNotifyEvent aEvent) = 0;
  // Asks for the inquiry tab.
  virtual void SetloadInquiry(TNotifyEvent aEvent) = 0;
  // Init with the platform user the home tab logged in.
  virtual void Init(const vostra::IResPath& aPath,
                    const vostra::Ref<biz::IRealAccount>& aRealAccount) = 0;
};

// Carries a path into the background part of a normal refresh and a
// visitor back.
class TRefreshData : public vostra::TArcObject {
 public:
  explicit TRefreshData(vostra::IResPath aPath) : FPath(std::move(aPath)) {}

  const vostra::IResPath& Path() const { return FPath; }
  // Set by the background part; read once the request completed.
  const vostra::Ref<vostra::IResVisitor>& Visitor() const { return FVisitor; }
  void SetVisitor(vostra::Ref<vostra::IResVisitor> aVisitor) { FVisitor = std::move(aVisitor); }

 protected:
  ~TRefreshData() override = default;

 private:
  vostra::IResPath FPath;
  vostra::Ref<vostra::IResVisitor> FVisitor;
};

class IListRefresh : public virtual IRefreshBase {};

// How a tab frame loads its lists in the background: the frame sets the
// handlers of the kinds of request it starts, and the refresh hands each
// result to them only while its control is still served (ClearOwner not
// called, the control alive) and the request is the latest one, so a late
// answer never overwrites a newer one or reaches a closed frame. The
// waiting overlay covers that control.
class TListRefresh : public TRefreshBase, public virtual IListRefresh {
 public:
  using TProListUpdate = std::function<void(const vostra::Ref<vostra::IResVisitor>& aVisitor)>;
  // Runs on the request's worker: it must touch no control and nothing of
  // its frame but what aData carries.
  using TNormalExecuting =
      std::function<void(const vostra::Ref<vostra::IArcObject>& aData, vostra::PtrError aError)>;
  using TNormalUpdate =
      std::function<void(int aVersion, const vostra::Ref<vostra::IArcObject>& aData)>;
  using TNormalComplete =
      std::function<void(int aVersion, const vostra::Ref<vostra::IArcObject>& aData)>;
  using TOnPageUpdate =
      std::function<void(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                         const vostra::Ref<vostra::IResVisitor>& aVisitor)>;

  explicit TListRefresh(QWidget* aContent) : FContent(aContent) {}

  void SetListUpdate(TProListUpdate aHandler) { FListUpdate = std::move(aHandler); }
  void SetNormalExecuting(TNormalExecuting aHandler);
  void SetNormalUpdate(TNormalUpdate aHandler) { FNormalUpdate = std::move(aHandler); }
  // The one handler a frame may leave unset.
  void SetNormalComplete(TNormalComplete aHandler) { FNormalComplete = std::move(aHandler); }
  void SetPageUpdate(TOnPageUpdate aHandler) { FOnPageUpdate = std::move(aHandler); }

  // The frame goes: no later result reaches it, and the handlers (which
  // belong to it) are dropped.
  void ClearOwner() override;

 protected:
  ~TListRefresh() override = default;

  void NormalExecuting(const vostra::Ref<vostra::IArcObject>& aData,
                       vostra::PtrError aError) override;
  void NormalUpdate(int aVersion, const vostra::Ref<vostra::IArcObject>& aData) override;
  void NormalComplete(int aVersion, const vostra::Ref<vostra::IArcObject>& aData) override;
  void ListUpdate(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                  const vostra::Ref<vostra::IResVisitor>& aVisitor) override;
  void PageUpdate(int aVersion, const vostra::Ref<vostra::IArcObject>& aData,
                  const vostra::Ref<vostra::IResVisitor>& aVisitor) override;
  // The served control.
  THudTarget GetHud() override;
  int NextVersion() override { return ++FVersion; }

 private:
  bool IsCurrent(int aVersion) const { return FContent && aVersion == FVersion; }

  int FVersion = 0;
  QPointer<QWidget> FContent;
  TProListUpdate FListUpdate;
  TNormalUpdate FNormalUpdate;
  TNormalComplete FNormalComplete;
  TOnPageUpdate FOnPageUpdate;
  // The executing handler is read on the workers.
  std::mutex FExecutingLock;
  TNormalExecuting FNormalExecuting;
};

// Fills the rows of products: the picture, the name and the columns of the
// row's kind, read through the property rules of the listed store's
// product rule. A row's picture is fetched on the delegate's own queue and
// set when it arrives; a row filled again meanwhile drops the late one.
class TGoodsDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  static constexpr int kRowHeight = 81;

  // aImageClick: what a click on a library row's store picture does.
  TGoodsDelegate(TFreBase* aOwner, TProductType aType, vostra::Ref<biz::IProductRule> aRule,
                 TNotifyEvent aImageClick);

  // A product path gets a row widget of the kind's style, 81 high.
  bool DescribeItem(const vostra::Ref<vostra::IArcObject>& aObject, TAdapterItemClass& aItemClass,
                    int& aItemHeight, QString& aItemStyleName,
                    TAdapterItemType& aItemType) override;
  bool UpdateItem(const vostra::Ref<vostra::IArcObject>& aObject,
                  const vostra::Ref<IAdapterItem>& aItem) override;
  // The frame goes: nothing is filled any more.
  void ClearOwner() { FOwner = nullptr; }

 protected:
  ~TGoodsDelegate() override = default;

 private:
  // Clears aPicture now and fetches the product's picture into it.
  void LoadPicture(QLabel* aPicture, const vostra::IResPath& aPath,
                   const vostra::Ref<biz::IProduct>& aProduct);

  QPointer<TFreBase> FOwner;
  TProductType FType;
  vostra::Ref<biz::IProductRule> FRule;
  TNotifyEvent FImageClick;
  // Made for the pictures on their way and let go once none is, so no
  // worker idles while the list only shows.
  vostra::Ref<IProgressQueue> FPictureQueue;
  int FPicturesOnTheWay = 0;
};

// Fills the rows of stores: the store of the built-in product library shows
// its name (or is hidden), the others the white picture of their platform
// kind, or their name when the kind has none. The rows take the adapter's
// style; its row widget shows the picture in "ItemImage" and the name in
// "text".
class TPlatformDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  static constexpr int kImageWidth = 90;

  // aIsHideQuellin: the library and the distribution store are not listed.
  TPlatformDelegate(TFreBase* aOwner, bool aIsHideQuellin)
      : FOwner(aOwner), FIsHideQuellin(aIsHideQuellin) {}

  bool UpdateItem(const vostra::Ref<vostra::IArcObject>& aObject,
                  const vostra::Ref<IAdapterItem>& aItem) override;
  void ClearOwner() { FOwner = nullptr; }

  // Fills a store's row: the picture of its platform kind aKind (white or
  // coloured) aImageWidth wide in "ItemImage", or, for a kind without one,
  // the name aName in the row's text. The element "text" shows only then.
  static void ShowKindPicture(const vostra::Ref<IAdapterItem>& aItem, const std::string& aKind,
                              const std::string& aName, int aImageWidth, bool aIsWhite);

 protected:
  ~TPlatformDelegate() override = default;

 private:
  QPointer<TFreBase> FOwner;
  bool FIsHideQuellin;
};

}  // namespace ui
