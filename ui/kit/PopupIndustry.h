#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>

#include "framework/arc/ArcObject.h"
#include "framework/typ/ResPath.h"
#include "ui/kit/Refresh.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QListWidget;

namespace ui {

using TResPathProc = std::function<void(const vostra::IResPath& aPath)>;

// The picker's window: a popup that closes when the user clicks elsewhere
// or presses Esc. While it is open it holds the picker.
class TAlertIndustryPopup : public QFrame {
  Q_OBJECT

 public:
  explicit TAlertIndustryPopup(QWidget* aParent);

  vostra::Ref<vostra::IArcObject> OwnerForRef;

 signals:
  void PopupClosed();

 protected:
  void hideEvent(QHideEvent* aEvent) override;
};

class IAlertIndustry : public virtual vostra::IArcObject {
 public:
  // Opens the popup; the picker lives until it closes.
  virtual void Show() = 0;
};

// The industry picker: the top industries on the left, the children of the
// selected one on the right; a double click on a child hands its path to
// the caller's procedure and closes the picker. Both lists load on workers
// under their own waiting overlay. Main thread only.
//
//   auto picker = vostra::MakeRef<TAlertIndustry>(button, [](const IResPath& aPath) { ... });
//   picker->Show();
class TAlertIndustry : public vostra::TArcObject, public virtual IAlertIndustry {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 350;
  static constexpr int kLeftWidth = 160;
  static constexpr int kRowHeight = 36;

  // The popup opens below aOwner.
  TAlertIndustry(QWidget* aOwner, TResPathProc aPathProc);

  void Show() override;

  QListWidget* LeftListBox() const { return FLeftListBox; }
  QListWidget* RightListBox() const { return FRightListBox; }
  TAlertIndustryPopup* Popup() const { return FPopup; }

 protected:
  ~TAlertIndustry() override;

 private:
  class TRefresh;

  // A current listing of one side: shown in its list.
  void ShowIndustries(bool aLeft, const vostra::Ref<vostra::IResVisitor>& aVisitor);
  void LeftListBoxChange(int aRow);
  void RightListBoxDblClick();

  QPointer<QListWidget> FLeftListBox;
  QPointer<QListWidget> FRightListBox;
  QPointer<TAlertIndustryPopup> FPopup;
  IResVisitorAdapter FLeftAdapter;
  IResVisitorAdapter FRightAdapter;
  vostra::Ref<IRefreshBase> FLeftRefresh;
  vostra::Ref<IRefreshBase> FRightRefresh;
  IAdapterListWorker FWorker;
  TResPathProc FPathProc;
};

using IAlertIndustryRef = vostra::Ref<IAlertIndustry>;

}  // namespace ui
