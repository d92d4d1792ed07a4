/*
 * Builds a group's list row and runs the in-place edit of its name. A stacked layout shows either
 * the label or the edit; OpenNameEdit and CloseNameEdit switch between them, and FEditOpen tells
 * the event filter whether the edit's events count. The filter notes in FEnd how the user ends the
 * edit and reports it by signals. The row neither checks nor stores the new name, so its frame
 * must act on the signals and close the edit.
 */
#include "ui/kit/GroupRow.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QToolButton>

#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/adapter/RowWidgets.h"

namespace ui {

namespace {

constexpr int kDeleteButtonSize = 22;
constexpr int kDeleteIconSize = 10;
constexpr int kMarkWidth = 6;

}  // namespace

TGroupRow::TGroupRow(const TGroupRowStyle& aStyle, QWidget* aParent) : QWidget(aParent) {
  setObjectName(aStyle.Name);
  TSkin::SetStyleLookup(this, aStyle.Row);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 6, 0);
  row->setSpacing(6);

  if (aStyle.Mark) {
    FMark = new QLabel(this);
    FMark->setObjectName("LeftIcon");
    FMark->setFixedWidth(kMarkWidth);
    TSkin::SetStyleLookup(FMark, aStyle.Mark);
    row->addWidget(FMark);
  }

  // The name and its edit share one place.
  auto* nameArea = new QWidget(this);
  auto* names = new QStackedLayout(nameArea);
  names->setContentsMargins(0, 0, 0, 0);
  FText = new QLabel(nameArea);
  FText->setObjectName("text");
  // Group names come from the server: never rich text.
  FText->setTextFormat(Qt::PlainText);
  TSkin::SetStyleLookup(FText, aStyle.Text);
  names->addWidget(FText);
  FEditName = new QLineEdit(nameArea);
  FEditName->setObjectName("EditName");
  TSkin::SetStyleLookup(FEditName, aStyle.Edit);
  // Lets the row see the edit's keys and focus changes before the edit does.
  FEditName->installEventFilter(this);
  names->addWidget(FEditName);
  names->setCurrentWidget(FText);
  row->addWidget(nameArea, 1);

  FDeleteGroupLayout = new QWidget(this);
  FDeleteGroupLayout->setObjectName("DeleteGroupLayout");
  auto* deleteLayout = new QHBoxLayout(FDeleteGroupLayout);
  deleteLayout->setContentsMargins(0, 0, 0, 0);
  FBtnDeleteGroup = new QToolButton(FDeleteGroupLayout);
  FBtnDeleteGroup->setObjectName("BtnDeleteGroup");
  TSkin::SetStyleLookup(FBtnDeleteGroup, aStyle.Delete);
  FBtnDeleteGroup->setIcon(TSkin::Icon("Close.png"));
  FBtnDeleteGroup->setIconSize(QSize(kDeleteIconSize, kDeleteIconSize));
  FBtnDeleteGroup->setFixedSize(kDeleteButtonSize, kDeleteButtonSize);
  FBtnDeleteGroup->setToolTip(kTextDeleteGroup);
  FBtnDeleteGroup->setAccessibleName(kTextDeleteGroup);
  FBtnDeleteGroup->setCursor(Qt::PointingHandCursor);
  deleteLayout->addWidget(FBtnDeleteGroup);
  // The wrapper is hidden, not the button, so a frame has to show DeleteGroupLayout. While hidden
  // it takes no room and the name gets the width.
  FDeleteGroupLayout->hide();
  row->addWidget(FDeleteGroupLayout);

  connect(FBtnDeleteGroup, &QToolButton::clicked, this, &TGroupRow::DeleteClicked);
}

// The factory keeps its own copy of aStyle, but that copies just the pointers: the strings must
// outlive the registration.
void TGroupRow::Register(const TGroupRowStyle& aStyle) {
  TAdapterRowWidgets::Register(QString::fromUtf8(aStyle.Name),
                               [aStyle] { return static_cast<QWidget*>(new TGroupRow(aStyle)); });
}

void TGroupRow::OpenNameEdit(const QString& aText, const QString& aPrompt, int aMaxLength) {
  // The limit goes in before the text, else a shorter one from an earlier edit would cut it.
  FEditName->setMaxLength(aMaxLength);
  FEditName->setText(aText);
  FEditName->setPlaceholderText(aPrompt);
  FEnd = eeLeft;
  FEditOpen = true;
  // The stacked layout is not kept in a field but reached through the label's parent, so the cast
  // relies on FText staying a direct child of that area.
  static_cast<QStackedLayout*>(FText->parentWidget()->layout())->setCurrentWidget(FEditName);
  FEditName->setFocus(Qt::OtherFocusReason);
}

void TGroupRow::CloseNameEdit() {
  // Closed first: hiding the focused edit moves the focus, which must not
  // count as leaving it.
  FEditOpen = false;
  FEnd = eeLeft;
  static_cast<QStackedLayout*>(FText->parentWidget()->layout())->setCurrentWidget(FText);
}

void TGroupRow::SelectNameEdit() {
  if (!FEditOpen) return;
  // After a refused name FEnd may still be eeConfirmed; without the reset, a later click elsewhere
  // would be reported as Enter.
  FEnd = eeLeft;
  FEditName->setFocus(Qt::OtherFocusReason);
  FEditName->selectAll();
}

bool TGroupRow::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched != FEditName || !FEditOpen) return QWidget::eventFilter(aWatched, aEvent);
  if (aEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Set before the signal, since a frame that moves the focus in its handler brings on
      // FocusOut within it: Escape gives NameEditKey(1), then NameEditLeft(1).
      FEnd = key == Qt::Key_Escape ? eeCancelled : eeConfirmed;
      emit NameEditKey(FEnd);
      // Swallowed, so that the key does not also act on the edit or the window around it.
      return true;
    }
  } else if (aEvent->type() == QEvent::FocusOut) {
    // Another window or a popup taking the focus for a while is no leaving.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(aEvent)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      emit NameEditLeft(FEnd);
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

}  // namespace ui
