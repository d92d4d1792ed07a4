/*
 * Puts two list controls behind the one IAdapterList interface: a QListWidget, whose rows are
 * items with data roles, and a QScrollArea, whose rows are entries of a box layout. In both,
 * AddItem adds a row and points FIndex at it, and the version, text and tag calls act on the row
 * FIndex names, so a caller chooses the row first with AddItem or MoveTo. CurrentItem returns the
 * list itself, so an item kept from an earlier row follows the next MoveTo. Row widgets may be
 * made late through TShownRows, which GetItem asks for them.
 */
#include "ui/kit/adapter/ListImpls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

#include "framework/core/Exception.h"
#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/adapter/RowDelegate.h"
#include "ui/kit/adapter/RowWidgets.h"
#include "ui/kit/adapter/ShownRows.h"
#include "ui/kit/adapter/TagInterfaceObject.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

namespace {

// The place a scroll box's row holds until it is made, when its height is
// not given.
constexpr int kPlaceholderHeight = 40;

// Names of the children of a row widget that show the row's texts.
constexpr const char* kElementText = "text";
constexpr const char* kElementDetail = "detail";

// The height counts only when AddItem gets -1 for its own.
struct TKindLook {
  const char* StyleName;
  int Height;
};

// The list box's look of each kind, in the order of TAdapterItemType; a
// custom style is named by the caller.
constexpr std::array<TKindLook, 7> kListBoxLooks{{{"", 19},
                                                  {kStyleNoDetail, 40},
                                                  {kStyleLabel, 40},
                                                  {kStyleBottomDetail, 40},
                                                  {kStyleRightDetail, 40},
                                                  {kStyleLeftDetail, 40},
                                                  {"", 40}}};

// A value past the table takes the look of aitDefalut: 9 is not below 7, so it reads entry 0 with
// height 19.
const TKindLook& LookOf(TAdapterItemType aType) {
  return kListBoxLooks[aType < kListBoxLooks.size() ? aType : aitDefalut];
}

// Sets the text of a control that shows one; false for any other.
bool SetOwnText(QWidget* aControl, const QString& aText) {
  if (auto* label = qobject_cast<QLabel*>(aControl)) {
    // Without this a label guesses the format, and data that looks like markup would be rendered
    // instead of shown as it stands.
    label->setTextFormat(Qt::PlainText);
    label->setText(aText);
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(aControl)) {
    // An "&" of the text is shown, never taken as a shortcut.
    button->setText(QString(aText).replace(QLatin1Char('&'), QLatin1String("&&")));
    return true;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(aControl)) {
    edit->setText(aText);
    return true;
  }
  return false;
}

// The child is found by object name at any depth. A row without such a child, or with one that
// shows no text, drops the text silently.
void SetElementText(QWidget* aRow, const char* aElement, const QString& aText) {
  if (!aRow) return;
  if (auto* element = aRow->findChild<QWidget*>(QLatin1String(aElement)))
    SetOwnText(element, aText);
}

// A row's control shows the row's text itself, or in its child "text".
void SetRowText(QWidget* aRow, const QString& aText) {
  if (aRow && !SetOwnText(aRow, aText)) SetElementText(aRow, kElementText, aText);
}

// aitDefalut and aitCustomStyle keep the control's own alignment. So does a control that is
// neither label nor line edit, such as the push button of the nil class.
void AlignText(QWidget* aControl, TAdapterItemType aType) {
  Qt::Alignment horizontal;
  switch (aType) {
    case aitSingleText:
    case aitTopButtomText:
    case aitLeftRightSidesText: horizontal = Qt::AlignLeading; break;
    case aitSingleMiddleText:
    case aitLeftRightMiddleText: horizontal = Qt::AlignHCenter; break;
    default: return;
  }
  if (auto* label = qobject_cast<QLabel*>(aControl))
    label->setAlignment(horizontal | Qt::AlignVCenter);
  else if (auto* edit = qobject_cast<QLineEdit*>(aControl))
    edit->setAlignment(horizontal | Qt::AlignVCenter);
}

}  // namespace

// --- TListBoxAdapterList ---

TListBoxAdapterList::TListBoxAdapterList(QListWidget* aListBox) : FListBox(aListBox) {
  // A list box bound a second time keeps the delegate it already has. A new one gets the list box
  // as parent and is freed with it.
  if (FListBox && !qobject_cast<TAdapterRowDelegate*>(FListBox->itemDelegate()))
    FListBox->setItemDelegate(new TAdapterRowDelegate(FListBox));
}

QListWidgetItem* TListBoxAdapterList::CurrentListItem() const {
  // MoveTo checks nothing, so the range is checked here: FIndex is -1 after Clear and may lie past
  // the end. The QPointer turns null once the list box is destroyed. The version and text calls
  // then do nothing or give 0.
  if (!FListBox || FIndex < 0 || FIndex >= FListBox->count()) return nullptr;
  return FListBox->item(FIndex);
}

QWidget* TListBoxAdapterList::GetItem() {
  QListWidgetItem* item = CurrentListItem();
  return item ? TShownRows::Of(FListBox)->RowWidget(item) : nullptr;
}

int TListBoxAdapterList::GetVersion() {
  QListWidgetItem* item = CurrentListItem();
  return item ? TTags::Tag(item) : 0;
}

void TListBoxAdapterList::SetVersion(int aValue) {
  if (QListWidgetItem* item = CurrentListItem()) TTags::SetTag(item, aValue);
}

void TListBoxAdapterList::SetText(const QString& aText) {
  QListWidgetItem* item = CurrentListItem();
  if (!item) return;
  // The item keeps the text whether or not its row widget exists. For a row whose widget is not
  // made yet itemWidget gives null, and SetRowText then does nothing; unlike GetItem, this does
  // not make the widget.
  item->setText(aText);
  SetRowText(FListBox->itemWidget(item), aText);
}

void TListBoxAdapterList::SetSubText(const QString& aText) {
  QListWidgetItem* item = CurrentListItem();
  if (!item) return;
  item->setData(TAdapterRowDelegate::DetailRole, aText);
  SetElementText(FListBox->itemWidget(item), kElementDetail, aText);
}

void TListBoxAdapterList::SetTagInterface(const vostra::Ref<vostra::IArcObject>& aInterface) {
  TTagInterfaceObject::SetTagInterface(CurrentListItem(), aInterface);
}

vostra::Ref<vostra::IArcObject> TListBoxAdapterList::GetTagInterface() {
  return TTagInterfaceObject::GetTagInterface(CurrentListItem());
}

QWidget* TListBoxAdapterList::GetList() { return FListBox; }

void TListBoxAdapterList::BeginUpdate() {
  // Updates nest, and only the outermost pair switches painting. Begin, Begin, End, End takes
  // FUpdating through 1, 2, 1, 0, and painting resumes at the last End.
  if (FUpdating++ == 0 && FListBox) FListBox->setUpdatesEnabled(false);
}

void TListBoxAdapterList::EndUpdate() {
  // A surplus End leaves the counter at 0. At -1 the next Begin would not see 0 and would leave
  // painting on.
  if (FUpdating > 0 && --FUpdating == 0 && FListBox) FListBox->setUpdatesEnabled(true);
}

void TListBoxAdapterList::Clear() {
  // Row widgets go later, so a row's own button may clear the list it is in.
  if (FListBox) FListBox->clear();
  FIndex = -1;
}

vostra::Ref<IAdapterItem> TListBoxAdapterList::AddItem(const TAdapterItemClass& aItemClass,
                                                       TAdapterItemType aItemType,
                                                       const QString& aItemStyleName,
                                                       int aItemHeight) {
  if (!FListBox) throw vostra::Exception(kTextOwnerIsNil);
  const TKindLook& look = LookOf(aItemType);
  // Only aitCustomStyle uses the caller's name; for the other kinds aItemStyleName has no effect.
  const QString style =
      aItemType == aitCustomStyle ? aItemStyleName : QString::fromLatin1(look.StyleName);
  auto* item = new QListWidgetItem();
  item->setData(TAdapterRowDelegate::StyleRole, style);
  // Only -1 stands for the kind's own height: aitSingleText gets 40 with -1 and 60 with 60, while
  // 0 is taken as a real height.
  item->setSizeHint(QSize(0, aItemHeight != -1 ? aItemHeight : look.Height));
  // The row widget is made when the row comes near the view.
  if (aItemClass) {
    item->setData(TAdapterRowDelegate::RowWidgetRole, true);
    // The maker holds the class by value, since it may run long after AddItem has returned.
    TShownRows::SetRowMaker(item, [aItemClass] { return aItemClass.Make(); });
  } else if (aItemType == aitCustomStyle && TAdapterRowWidgets::Has(style)) {
    // A custom style with no registered row widget gets neither flag nor maker and stays a plain
    // row.
    item->setData(TAdapterRowDelegate::RowWidgetRole, true);
    TShownRows::SetRowMaker(item, [style] { return TAdapterRowWidgets::Make(style); });
  }
  // Style, height and maker are set before the item is placed, so whatever reacts to the new row
  // finds them there.
  FIndex = TShownRows::Place(FListBox, item);
  return CurrentItem();
}

int TListBoxAdapterList::Count() { return FListBox ? FListBox->count() : 0; }

vostra::Ref<IAdapterItem> TListBoxAdapterList::CurrentItem() {
  return vostra::Ref<IAdapterItem>(this);
}

// --- TVertScrollBoxAdapterList ---

TVertScrollBoxAdapterList::TVertScrollBoxAdapterList(QScrollArea* aVertScrollBox)
    : FVertScrollBox(aVertScrollBox) {}

// Makes the content and its layout on first use, so even Count or GetItem creates them in an empty
// scroll box. A box layout already there is kept as it is; any other kind of layout raises, since
// rows could not be added to it in order.
QBoxLayout* TVertScrollBoxAdapterList::Rows() {
  if (!FVertScrollBox) return nullptr;
  QWidget* content = FVertScrollBox->widget();
  if (!content) {
    content = new QWidget();
    FVertScrollBox->setWidget(content);
    // Lets the content follow the width of the view instead of keeping its own size.
    FVertScrollBox->setWidgetResizable(true);
  }
  if (!content->layout()) {
    auto* rows = new QVBoxLayout(content);
    // Keeps a few rows together at the top; otherwise the layout would spread them over the full
    // height of the view.
    rows->setAlignment(Qt::AlignTop);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
  }
  auto* rows = qobject_cast<QBoxLayout*>(content->layout());
  if (!rows) throw vostra::Exception(kTextUnsupportedControl);
  return rows;
}

QWidget* TVertScrollBoxAdapterList::GetItem() {
  QBoxLayout* rows = Rows();
  if (!rows || FIndex < 0 || FIndex >= rows->count()) return nullptr;
  // The layout entry may be just the row's place, so the row's widget is asked for by index rather
  // than read from the layout.
  if (TShownRows* shown = TShownRows::Find(FVertScrollBox)) return shown->RowWidget(FIndex);
  return rows->itemAt(FIndex)->widget();
}

int TVertScrollBoxAdapterList::GetVersion() {
  QWidget* row = GetItem();
  // 0 stands both for a tag of 0 and for no row.
  return row ? TTags::Tag(row) : 0;
}

void TVertScrollBoxAdapterList::SetVersion(int aValue) {
  if (QWidget* row = GetItem()) TTags::SetTag(row, aValue);
}

// Goes through GetItem, so a row that is still a place gets its widget made here, where the list
// box would leave it unmade.
void TVertScrollBoxAdapterList::SetText(const QString& aText) { SetRowText(GetItem(), aText); }

void TVertScrollBoxAdapterList::SetSubText(const QString& aText) {
  SetElementText(GetItem(), kElementDetail, aText);
}

void TVertScrollBoxAdapterList::SetTagInterface(const vostra::Ref<vostra::IArcObject>& aInterface) {
  TTagInterfaceObject::SetTagInterface(GetItem(), aInterface);
}

vostra::Ref<vostra::IArcObject> TVertScrollBoxAdapterList::GetTagInterface() {
  return TTagInterfaceObject::GetTagInterface(GetItem());
}

QWidget* TVertScrollBoxAdapterList::GetList() { return FVertScrollBox; }

void TVertScrollBoxAdapterList::BeginUpdate() {
  if (FUpdating++ == 0 && FVertScrollBox) FVertScrollBox->setUpdatesEnabled(false);
}

void TVertScrollBoxAdapterList::EndUpdate() {
  if (FUpdating > 0 && --FUpdating == 0 && FVertScrollBox) FVertScrollBox->setUpdatesEnabled(true);
}

void TVertScrollBoxAdapterList::Clear() {
  FIndex = -1;
  // Shown rows are addressed by layout index, so they are stopped before the entries behind those
  // indexes are taken out.
  if (TShownRows* shown = TShownRows::Find(FVertScrollBox)) shown->Stop();
  QBoxLayout* rows = Rows();
  if (!rows) return;
  // Runs from the end so that takeAt does not shift the entries still to be taken.
  for (int i = rows->count() - 1; i >= 0; --i) {
    QLayoutItem* entry = rows->takeAt(i);
    if (QWidget* row = entry->widget()) {
      // Freed once the event under way is done: a row's own button may be
      // what cleared the list.
      row->hide();
      row->deleteLater();
    }
    // takeAt hands the entry to the caller. Deleting it frees the layout's record only; the widget
    // is left to deleteLater.
    delete entry;
  }
}

vostra::Ref<IAdapterItem> TVertScrollBoxAdapterList::AddItem(const TAdapterItemClass& aItemClass,
                                                             TAdapterItemType aItemType,
                                                             const QString& aItemStyleName,
                                                             int aItemHeight) {
  QBoxLayout* rows = Rows();
  if (!rows) throw vostra::Exception(kTextOwnerIsNil);
  // Read before the row is added, so it is the new row's own index: 3 when three rows are there.
  const int index = rows->count();
  // Captures by value, because a row shown late is made after this call has returned.
  auto make = [aItemClass, aItemType, aItemStyleName, aItemHeight, index] {
    QWidget* row = aItemClass ? aItemClass.Make() : new QPushButton();
    if (!row) throw vostra::Exception(kTextItemClassIsNil);
    if (!aItemClass && aItemHeight != -1) row->setFixedHeight(aItemHeight);
    // Not yet polished: the style sheet takes the name when the row shows.
    if (!aItemStyleName.isEmpty()) TSkin::SetStyleLookup(row, aItemStyleName.toUtf8().constData());
    AlignText(row, aItemType);
    // GetVersion reads this same tag, so a new row 3 reports version 3 until SetVersion overwrites
    // it.
    TTags::SetTag(row, index);
    return row;
  };
  // A box whose rows are shown as they come near the view holds their
  // places until then.
  if (TShownRows* shown = TShownRows::Find(FVertScrollBox))
    shown->AddPlaceholder(make, aItemHeight != -1 ? aItemHeight : kPlaceholderHeight);
  else
    rows->addWidget(make());
  FIndex = index;
  return CurrentItem();
}

int TVertScrollBoxAdapterList::Count() {
  QBoxLayout* rows = Rows();
  return rows ? rows->count() : 0;
}

vostra::Ref<IAdapterItem> TVertScrollBoxAdapterList::CurrentItem() {
  return vostra::Ref<IAdapterItem>(this);
}

}  // namespace ui
