#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/core/Ref.h"
#include "inquiry/inquiry/MailContact.h"
#include "inquiry/mime/MyIdMessage.h"

class QFrame;
class QGraphicsDropShadowEffect;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QWidget;

namespace ui {

class TFlowLayout;

// The recipient box of the mail editors: one chip (a small label) per
// address in a flow layout inside a scroll box, and a text edit behind the
// last chip. What is typed there becomes a chip on Return, Escape, a blank
// or leaving the edit; while typing, contacts whose name or address begins
// with the text are offered in a popup below. Backspace in the empty edit
// removes the last chip, Delete on a chip that chip.
//
// After every operation but InsertMailAddress, the layout holds the chips
// in the order of EMailAddressList, then the edit. Main thread only; it goes
// with the scroll box.
class TAddressEditScrollBox : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultMaxLineCount = 3;
  // A chip is this much wider than its text.
  static constexpr int kChipPadding = 20;
  // The edit wraps to a new line when less is left on the line.
  static constexpr int kEditMinWidth = 80;

  // aLayout lies in aCustomScrollBox's widget and holds aEdit; every chip
  // takes its font, style and height from aTemplate, a hidden label.
  TAddressEditScrollBox(QScrollArea* aCustomScrollBox, TFlowLayout* aLayout, QLineEdit* aEdit,
                        QLabel* aTemplate);
  ~TAddressEditScrollBox() override;

  // Appends a chip for a copy of the address behind the edit; the caller
  // runs RefreshView afterwards.
  void InsertMailAddress(const inquiry::TMailAddress& aAddressItem);
  // Removes a chip and its address and puts the focus into the edit; any
  // other control is left alone.
  void DeleteMailItem(QWidget* aControl);
  // Removes every chip (the edit stays), then RefreshView.
  void DeleteAllMailItem();
  // Places the edit last (emptied), sizes the box and scrolls to its end.
  void RefreshView();

  // The number of addresses.
  int GetItemCount() const { return static_cast<int>(FEMailAddressList.size()); }
  // The layout's child at aIndex (a chip, or the edit); nil when there is none.
  QWidget* GetItemByIndex(int aIndex) const;
  // A child's index in the layout; -1 for any other control.
  int GetItemIndexByControl(QWidget* aControl) const;

  int MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(int aValue);
  // The height that MaxLineCount lines of chips take.
  double MaxHeight() const { return FMaxHeight; }
  const inquiry::TMailAddressList& EMailAddressList() const { return FEMailAddressList; }
  const vostra::Ref<inquiry::TRcMailContactList>& MailContactList() const {
    return FMailContactList;
  }
  // The suggestions' source; the box holds it, the caller keeps its own.
  void SetMailContactList(vostra::Ref<inquiry::TRcMailContactList> aValue);
  // Optional controls whose heights follow the box.
  QWidget* ScrollBoxParent() const { return FScrollBoxParent; }
  void SetScrollBoxParent(QWidget* aValue) { FScrollBoxParent = aValue; }
  QWidget* ScrollBoxFirstChild() const { return FScrollBoxFirstChild; }
  void SetScrollBoxFirstChild(QWidget* aValue) { FScrollBoxFirstChild = aValue; }

  // The suggestion popup and its list.
  QFrame* Popup() const { return FPopup; }
  QListWidget* PopupList() const { return FPopupList; }

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void PlaceEdit();
  void EditKeyUp(const QKeyEvent& aKey);
  void CommitEdit();
  void PickSuggestion();
  void SearchSuggestions(const QString& aText);
  void ClosePopup();
  bool PopupVisible() const;
  QWidget* FlowWidget() const;

  int FMaxLineCount = 0;
  double FMaxHeight = 0;
  QPointer<QListWidget> FPopupList;
  QPointer<QFrame> FPopup;
  QPointer<QFrame> FPopupRectangle;
  QPointer<QGraphicsDropShadowEffect> FPopupShadowEffect;
  QPointer<QLabel> FControl;
  QPointer<QScrollArea> FScrollBox;
  QPointer<TFlowLayout> FFlowLayout;
  QPointer<QLineEdit> FEdit;
  QString FEditText;
  inquiry::TMailAddressList FEMailAddressList;
  vostra::Ref<inquiry::TRcMailContactList> FMailContactList;
  QPointer<QWidget> FScrollBoxParent;
  QPointer<QWidget> FScrollBoxFirstChild;
  // Whose events the box watches, compared by address only.
  const QObject* FEditObject = nullptr;
  const QObject* FFlowWidgetObject = nullptr;
};

}  // namespace ui
