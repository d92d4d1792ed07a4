#pragma once

#include <QPointer>

#include "framework/arc/ArcObject.h"
#include "ui/kit/adapter/List.h"

class QBoxLayout;
class QListWidget;
class QListWidgetItem;
class QScrollArea;

namespace ui {

// A list box (QListWidget) as an adapter list. Plain rows are drawn by the
// adapter's row delegate, which the list box gets when it is bound; a row of
// a widget class or of a registered custom style carries its row widget
// while it is near the view (TShownRows). The list box is held, not owned.
class TListBoxAdapterList : public vostra::TArcObject, public virtual IAdapterList {
 public:
  explicit TListBoxAdapterList(QListWidget* aListBox);

  // The row: its widget (nil for a plain row; made when the row has none
  // yet), version, texts, tag interface.
  QWidget* GetItem() override;
  int GetVersion() override;
  void SetVersion(int aValue) override;
  void SetText(const QString& aText) override;
  void SetSubText(const QString& aText) override;
  void SetTagInterface(const vostra::Ref<vostra::IArcObject>& aInterface) override;
  vostra::Ref<vostra::IArcObject> GetTagInterface() override;

  QWidget* GetList() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void Clear() override;
  // Heights: 19 for aitDefalut, 40 for the other kinds, unless aItemHeight
  // is not -1. A widget class, or a custom style whose row widget is
  // registered, gives the row its row widget, made when it is first asked
  // for or the row comes near the view.
  vostra::Ref<IAdapterItem> AddItem(const TAdapterItemClass& aItemClass, TAdapterItemType aItemType,
                                    const QString& aItemStyleName, int aItemHeight) override;
  int Count() override;
  void MoveTo(int aRow) override { FIndex = aRow; }
  vostra::Ref<IAdapterItem> CurrentItem() override;
  int CurrentIndex() override { return FIndex; }

  // The list box's row at the current row; nil when there is none.
  QListWidgetItem* CurrentListItem() const;

 private:
  QPointer<QListWidget> FListBox;
  int FIndex = -1;
  int FUpdating = 0;
};

// A vertical scroll box (QScrollArea) as an adapter list: each row is a
// control stacked from the top in the content's QVBoxLayout (made when the
// content has none). In a box that has its TShownRows a row holds its place
// until it comes near the view or is asked for. The scroll box is held, not
// owned.
class TVertScrollBoxAdapterList : public vostra::TArcObject, public virtual IAdapterList {
 public:
  explicit TVertScrollBoxAdapterList(QScrollArea* aVertScrollBox);

  QWidget* GetItem() override;
  int GetVersion() override;
  void SetVersion(int aValue) override;
  // The control's own text when it shows one, else its child "text".
  void SetText(const QString& aText) override;
  // Its child "detail".
  void SetSubText(const QString& aText) override;
  void SetTagInterface(const vostra::Ref<vostra::IArcObject>& aInterface) override;
  vostra::Ref<vostra::IArcObject> GetTagInterface() override;

  QWidget* GetList() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  // Frees every control of the content, last first.
  void Clear() override;
  // The nil class gives a push button, and only then aItemHeight (when not
  // -1) sets its height. Raises "属主不能是 nil！" without scroll box.
  vostra::Ref<IAdapterItem> AddItem(const TAdapterItemClass& aItemClass, TAdapterItemType aItemType,
                                    const QString& aItemStyleName, int aItemHeight) override;
  int Count() override;
  void MoveTo(int aRow) override { FIndex = aRow; }
  vostra::Ref<IAdapterItem> CurrentItem() override;
  int CurrentIndex() override { return FIndex; }

 private:
  // The content's layout, made when missing; nil without scroll box.
  QBoxLayout* Rows();

  QPointer<QScrollArea> FVertScrollBox;
  int FIndex = -1;
  int FUpdating = 0;
};

}  // namespace ui
