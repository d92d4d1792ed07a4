#pragma once

#include <QWidget>

#include <functional>

#include "biz/account/RealAccount.h"
#include "framework/core/Ref.h"
#include "framework/typ/ResPath.h"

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

}  // namespace ui
