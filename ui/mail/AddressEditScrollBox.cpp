/*
 * Turns typed text into address chips and keeps the layout, the address list and the suggestion
 * popup in step. Events of the edit, the chips and the flow widget arrive in eventFilter: key
 * releases go to EditKeyUp, which searches, moves through the popup or commits, and losing the
 * focus commits too. CommitEdit inserts a chip and runs RefreshView, which puts the edit last
 * again and resizes the box. A chip's layout index is also its index in FEMailAddressList, which
 * holds only while the edit stands behind the chips. FEditText keeps the text seen at the previous
 * key release.
 */
#include "ui/mail/AddressEditScrollBox.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <tuple>
#include <vector>

#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "inquiry/mime/EmailAddress.h"
#include "ui/UiTexts.h"
#include "ui/core/MailSuggest.h"
#include "ui/kit/Skin.h"
#include "ui/mail/FlowLayout.h"

namespace ui {

namespace {

// Room beside an entry's text: its indent and the scroll bar.
constexpr int kSuggestEntryPadding = 36;

bool IsReturn(int aKey) { return aKey == Qt::Key_Return || aKey == Qt::Key_Enter; }

}  // namespace

TAddressEditScrollBox::TAddressEditScrollBox(QScrollArea* aCustomScrollBox, TFlowLayout* aLayout,
                                             QLineEdit* aEdit, QLabel* aTemplate)
    : QObject(aCustomScrollBox),
      FControl(aTemplate),
      FScrollBox(aCustomScrollBox),
      FFlowLayout(aLayout),
      FEdit(aEdit),
      FMailContactList(vostra::MakeRef<inquiry::TRcMailContactList>()) {
  // Reads the template, the layout and the scroll box, so it runs after they are set in the
  // initializer list.
  SetMaxLineCount(kDefaultMaxLineCount);
  FEdit->setMinimumWidth(kEditMinWidth);
  FEdit->setAccessibleName(QString::fromUtf8(kTextRecipientsName));
  FFlowLayout->SetLineFiller(FEdit);
  FEditObject = aEdit;
  FEdit->installEventFilter(this);
  if (QWidget* flow = FlowWidget()) {
    FFlowWidgetObject = flow;
    flow->installEventFilter(this);
  }

  // The suggestions: a window of its own over the form that never takes
  // the focus, so typing goes on in the edit.
  FPopup = new QFrame(FEdit->window(),
                      Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  FPopup->setObjectName("AddressPopup");
  FPopup->setAttribute(Qt::WA_ShowWithoutActivating);
  TSkin::SetStyleLookup(FPopup, "backgroundstyle");
  FPopupRectangle = new QFrame(FPopup);
  FPopupRectangle->setObjectName("AddressPopupRectangle");
  FPopupShadowEffect = new QGraphicsDropShadowEffect(FPopupRectangle);
  FPopupShadowEffect->setColor(QColor(0, 0, 0, 60));
  FPopupShadowEffect->setBlurRadius(6);
  FPopupShadowEffect->setOffset(0, 1);
  FPopupRectangle->setGraphicsEffect(FPopupShadowEffect);
  FPopupList = new QListWidget(FPopupRectangle);
  FPopupList->setObjectName("AddressPopupList");
  FPopupList->setAccessibleName(QString::fromUtf8(kTextSuggestionListName));
  TSkin::SetStyleLookup(FPopupList, "CustomerListBoxs");
  FPopupList->setFocusPolicy(Qt::NoFocus);
  FPopupList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FPopupList->setUniformItemSizes(true);
  for (auto [layout, parent, child] :
       {std::tuple<QVBoxLayout*, QWidget*, QWidget*>{new QVBoxLayout(FPopup), FPopup,
                                                     FPopupRectangle},
        {new QVBoxLayout(FPopupRectangle), FPopupRectangle, FPopupList}}) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
  }
  FPopup->hide();
  // A click makes its row current before itemClicked arrives, so PickSuggestion can read the
  // current item for both mouse and Return.
  connect(FPopupList, &QListWidget::itemClicked, this, [this] { PickSuggestion(); });
}

// The popup is a child of the edit's window, not of this object, so it is deleted here. If that
// window went first, the guarded pointer is nil and the delete does nothing.
TAddressEditScrollBox::~TAddressEditScrollBox() {
  if (FEdit) FEdit->removeEventFilter(this);
  delete FPopup;
}

void TAddressEditScrollBox::SetMaxLineCount(int aValue) {
  FMaxLineCount = aValue;
  const QMargins flow = FFlowLayout->contentsMargins();
  const QMargins scroll = FScrollBox->contentsMargins();
  // Lines plus the gaps between them plus both margins: with a 24 pixel template, spacing 4 and 3
  // lines, 72 + 8 = 80 before margins. It is computed only here, so a later change of template
  // height or margins needs another call.
  FMaxHeight = FControl->height() * aValue + (aValue - 1) * FFlowLayout->VerticalSpacing() +
               flow.top() + flow.bottom() + scroll.top() + scroll.bottom();
}

void TAddressEditScrollBox::SetMailContactList(vostra::Ref<inquiry::TRcMailContactList> aValue) {
  FMailContactList = std::move(aValue);
}

QWidget* TAddressEditScrollBox::FlowWidget() const {
  return FFlowLayout ? FFlowLayout->parentWidget() : nullptr;
}

void TAddressEditScrollBox::InsertMailAddress(const inquiry::TMailAddress& aAddressItem) {
  const QString text = QString::fromStdString(aAddressItem.Address);
  auto* chip = new QLabel(FlowWidget());
  chip->setObjectName("MailItem");
  // Plain text keeps an address containing markup characters from being rendered as rich text.
  chip->setTextFormat(Qt::PlainText);
  chip->setText(text);
  chip->setAccessibleName(text);
  chip->setFont(FControl->font());
  chip->setAlignment(FControl->alignment());
  chip->setProperty(kStyleLookupProperty, FControl->property(kStyleLookupProperty));
  chip->setAttribute(Qt::WA_StyledBackground);
  // A chip must be able to take the focus by click or Tab, or it would never get the Delete key
  // that removes it.
  chip->setFocusPolicy(Qt::StrongFocus);
  chip->setFixedSize(chip->fontMetrics().horizontalAdvance(text) + kChipPadding,
                     FControl->height());
  chip->installEventFilter(this);
  FEMailAddressList.push_back(aAddressItem);
  // The chip lands behind the edit, so its index is one too high until PlaceEdit moves the edit
  // last: with one chip before, the layout is chip, edit, chip and the new one has index 2 for
  // address 1.
  FFlowLayout->addWidget(chip);
  chip->show();
}

void TAddressEditScrollBox::DeleteMailItem(QWidget* aControl) {
  const int index = GetItemIndexByControl(aControl);
  // The edit's index equals the address count, so this also turns away the edit, along with
  // controls that are not in the layout (-1).
  if (index < 0 || index >= GetItemCount()) return;
  FEMailAddressList.erase(FEMailAddressList.begin() + index);
  // The focus moves before the chip is hidden, since Qt would pass the focus of a hidden widget on
  // to the next one in the tab order. If the edit gains the focus here, FocusIn runs PlaceEdit,
  // which empties it.
  FEdit->setFocus(Qt::OtherFocusReason);
  FFlowLayout->removeWidget(aControl);
  aControl->hide();
  // It may be the chip whose key event is running.
  aControl->deleteLater();
}

void TAddressEditScrollBox::DeleteAllMailItem() {
  // Starts at count - 2, the chip before the edit, and goes backwards so that the remaining
  // indexes stay valid. With no chips the count is 1 and the loop does not run.
  for (int i = FFlowLayout->count() - 2; i >= 0; --i) DeleteMailItem(GetItemByIndex(i));
  RefreshView();
}

void TAddressEditScrollBox::RefreshView() {
  // Comes first because the height below depends on the edit's place in the last line. It also
  // empties the edit, so text still to be kept must be committed before RefreshView.
  PlaceEdit();
  QWidget* flow = FlowWidget();
  if (!flow) return;
  const QMargins margins = FFlowLayout->contentsMargins();
  // Before the flow widget has a width, the viewport's stands in for it.
  const int width = flow->width() > 0 ? flow->width() : FScrollBox->viewport()->width();
  const int h = FFlowLayout->heightForWidth(width);
  flow->resize(width, h);
  FFlowLayout->activate();
  const QMargins scroll = FScrollBox->contentsMargins();
  // The parent follows the content only below FMaxHeight; from there on it keeps the height it
  // had.
  if (h < FMaxHeight && FScrollBoxParent)
    FScrollBoxParent->setFixedHeight(scroll.top() + h + scroll.bottom());
  if (FScrollBoxFirstChild)
    FScrollBoxFirstChild->setFixedHeight(h + margins.top() + margins.bottom());
  // Set last, because the bar's maximum depends on the sizes set above.
  FScrollBox->verticalScrollBar()->setValue(FScrollBox->verticalScrollBar()->maximum());
}

QWidget* TAddressEditScrollBox::GetItemByIndex(int aIndex) const {
  QLayoutItem* item = FFlowLayout->itemAt(aIndex);
  return item ? item->widget() : nullptr;
}

int TAddressEditScrollBox::GetItemIndexByControl(QWidget* aControl) const {
  return aControl ? FFlowLayout->indexOf(aControl) : -1;
}

void TAddressEditScrollBox::PlaceEdit() {
  // This runs inside event handlers, and Qt does not support exceptions passing through its event
  // loop, so they are logged and end here.
  try {
    for (int i = 0; i < FFlowLayout->count(); ++i)
      if (QWidget* child = GetItemByIndex(i))
        vostra::TLog::OFmt(vostra::lolDebug, kLogPlaceEditChild, i + 1,
                           child->metaObject()->className());
    vostra::TLog::OFmt(vostra::lolDebug, kLogPlaceEditForm,
                       FEdit->window()->metaObject()->className());
    FEdit->clear();
    // Cleared along with the edit, so the next key release compares against an empty text.
    FEditText.clear();
    FFlowLayout->MoveLast(FEdit);
    FFlowLayout->activate();
  } catch (const std::exception& e) {
    vostra::TLog::OFmt(vostra::lolError, "recipient edit not placed: %s", e.what());
  }
}

bool TAddressEditScrollBox::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // The edit also reports while it is being destroyed, when it is no edit
  // any more: only a whole one is handled.
  if (aWatched == FEditObject) {
    if (!qobject_cast<QLineEdit*>(aWatched) || !FEdit) return false;
    switch (aEvent->type()) {
      case QEvent::FocusIn: PlaceEdit(); break;
      // The popup refuses the focus, so clicking a suggestion does not come through here and
      // commit the half-typed text.
      case QEvent::FocusOut:
        ClosePopup();
        CommitEdit();
        break;
      case QEvent::KeyRelease: EditKeyUp(*static_cast<QKeyEvent*>(aEvent)); break;
      default: break;
    }
  } else if (aWatched == FFlowWidgetObject) {
    if (aEvent->type() == QEvent::MouseButtonPress && FEdit) FEdit->setFocus(Qt::MouseFocusReason);
  } else if (aEvent->type() == QEvent::KeyRelease &&
             static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Delete) {
    auto* chip = qobject_cast<QLabel*>(aWatched);
    if (chip && FFlowLayout && GetItemIndexByControl(chip) >= 0 &&
        GetItemIndexByControl(chip) < GetItemCount()) {
      DeleteMailItem(chip);
      RefreshView();
      return true;
    }
  }
  return QObject::eventFilter(aWatched, aEvent);
}

void TAddressEditScrollBox::EditKeyUp(const QKeyEvent& aKey) {
  const QString before = FEditText;
  const QString text = FEdit->text();
  // Arrow keys leave the text unchanged, so they start no new search, which would rebuild the list
  // and put the selection back on its first row.
  if (!vostra::SameText(text.toStdString(), FEditText.toStdString())) SearchSuggestions(text);
  FEditText = text;

  const int key = aKey.key();
  if (PopupVisible()) {
    const int count = FPopupList->count();
    if (IsReturn(key)) {
      PickSuggestion();
    } else if (key == Qt::Key_Up && count > 0) {
      // Both directions wrap: with 5 rows, Up from row 0 or from no row gives 4, and Down from 4
      // gives 0.
      FPopupList->setCurrentRow(FPopupList->currentRow() <= 0 ? count - 1
                                                              : FPopupList->currentRow() - 1);
    } else if (key == Qt::Key_Down && count > 0) {
      FPopupList->setCurrentRow(
          FPopupList->currentRow() >= count - 1 ? 0 : FPopupList->currentRow() + 1);
    }
  }
  // After a picked suggestion the edit is already empty, so CommitEdit returns at once and Return
  // does not add a second chip. Escape and a blank commit the typed text, not the selected
  // suggestion.
  if (IsReturn(key) || key == Qt::Key_Escape || aKey.text() == " ") {
    CommitEdit();
  } else if (key == Qt::Key_Backspace && FEdit->text().isEmpty() && before.isEmpty()) {
    // Only once the edit was empty: erasing the last typed letter keeps the chips.
    ClosePopup();
    if (GetItemCount() > 0) DeleteMailItem(GetItemByIndex(GetItemCount() - 1));
    RefreshView();
  }
}

void TAddressEditScrollBox::CommitEdit() {
  const std::string text = vostra::Trim(FEdit->text().toStdString());
  // A lone blank trims to nothing and makes no chip.
  if (text.empty()) return;
  ClosePopup();
  const inquiry::TMailAddressList parsed = inquiry::ParseEmailAddressList(text);
  // Text the parser finds no address in still becomes a chip, built from the trimmed input, so
  // nothing typed is lost.
  InsertMailAddress(parsed.empty() ? inquiry::TMailAddress{"", text} : parsed.front());
  RefreshView();
}

void TAddressEditScrollBox::PickSuggestion() {
  if (QListWidgetItem* item = FPopupList->currentItem()) {
    FEdit->setText(item->text());
    FEditText = item->text();
    CommitEdit();
  }
  ClosePopup();
}

void TAddressEditScrollBox::SearchSuggestions(const QString& aText) {
  // Closing first means that each early return below leaves no outdated suggestions on screen.
  ClosePopup();
  if (aText.isEmpty() || !FMailContactList) return;
  std::vector<TSuggestContact> contacts;
  contacts.reserve(static_cast<std::size_t>(FMailContactList->GetCount()));
  for (int i = 0; i < FMailContactList->GetCount(); ++i)
    if (const inquiry::TRcMailContact* contact = FMailContactList->GetItem(i))
      contacts.push_back({contact->Name(), contact->Mail()});
  const std::vector<std::string> entries = SuggestEntries(contacts, aText.toStdString());

  FPopupList->setUpdatesEnabled(false);
  FPopupList->clear();
  int widest = 0;
  for (const std::string& entry : entries) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry), FPopupList);
    // The popup's height lets rows overlap: each shows what is left.
    item->setSizeHint(QSize(0, kSuggestRowHeight - kSuggestRowOverlap));
    widest = std::max(widest, FPopupList->fontMetrics().horizontalAdvance(item->text()));
  }
  FPopupList->setUpdatesEnabled(true);
  if (entries.empty()) return;

  // As wide as the typed text asks, and wide enough to read the entries
  // as far as the recipient box reaches.
  const int typed = SuggestPopupWidth(FEdit->fontMetrics().horizontalAdvance(aText));
  const int count = static_cast<int>(entries.size());
  // With typed 90, widest 200 and a box of 180, the entries ask for 236, are capped at 180, and
  // the popup is 180 wide; in a box of 400 it would be 236. It is never narrower than typed.
  const QSize size(std::max(typed, std::min(widest + kSuggestEntryPadding,
                                            std::max(typed, FScrollBox->width()))),
                   SuggestPopupHeight(count));
  QWidget* parent = FScrollBox->parentWidget();
  const QMargins flow = FFlowLayout->contentsMargins();
  // Sums the offsets of box, flow widget and edit to get a position in the box's parent; it is
  // then mapped to the screen, as the popup is a top-level window.
  const int left = FScrollBox->x() + (FlowWidget() ? FlowWidget()->x() : 0) + FEdit->x();
  const int top = FScrollBox->y() + FScrollBox->height() - flow.bottom() + 2;
  const QPoint at = parent ? parent->mapToGlobal(QPoint(left, top)) : QPoint(left, top);
  FPopup->setGeometry(QRect(at, size));
  // The first entry is preselected, so Return takes it unless the arrows moved on.
  FPopupList->setCurrentRow(0);
  FPopup->show();
  FPopup->raise();
}

void TAddressEditScrollBox::ClosePopup() {
  if (FPopup) FPopup->hide();
}

bool TAddressEditScrollBox::PopupVisible() const { return FPopup && FPopup->isVisible(); }

}  // namespace ui
