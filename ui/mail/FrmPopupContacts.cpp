/*
 * Fills a small popup with customers or mail contacts, filters them by the search text and hands
 * the chosen one to the window that opened it. In customer mode Load sends a request, whose result
 * comes back through TRefresh::ListUpdate to ShowCustomers; in mail-contact mode ShowMailContacts
 * builds the rows at once from FMailContacts. Typing, Return, the arrow keys and the search button
 * meet in Load, MoveRow or Pick. Pick reads the current row by the same mode flag and passes an
 * address to the owner through Append.
 */
#include "ui/mail/FrmPopupContacts.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "biz/BusinessManager.h"
#include "biz/customer/CustomerManager.h"
#include "biz/typ/ResType.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "inquiry/mime/EmailAddress.h"
#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResVisitor;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// Key_Return is the main key and Key_Enter the one on the keypad; both choose the current row.
bool IsReturn(int aKey) { return aKey == Qt::Key_Return || aKey == Qt::Key_Enter; }

// Up and Down move through the rows and wrap at either end.
void MoveRow(QListWidget* aList, int aKey) {
  const int count = aList->count();
  if (count == 0) return;
  // With no current row this is -1: Up then goes to the last row, and Down to -1 + 1 = 0. With
  // three rows, Down on row 2 gives 0 and Up on row 0 gives 2. Other keys pass both tests and
  // change nothing, so a caller may hand over whatever key was released.
  const int row = aList->currentRow();
  if (aKey == Qt::Key_Up) aList->setCurrentRow(row <= 0 ? count - 1 : row - 1);
  if (aKey == Qt::Key_Down) aList->setCurrentRow(row >= count - 1 ? 0 : row + 1);
}

}  // namespace

TListContactsOption::TListContactsOption(std::string aSearchText)
    : biz::TListCustomerOption(std::move(aSearchText)) {}

Ref<vostra::IListOption> TListContactsOption::Clone() {
  // The copy is made from the search text alone; a field added to this option has to be carried
  // over here too.
  return MakeRef<TListContactsOption>(SearchText());
}

// The picker's list refresh. Versions count up; a result reaches the picker
// only while it is attached and the version is the current one.
class TfrmPopupContacts::TRefresh : public TRefreshBase {
 public:
  TRefresh(TfrmPopupContacts* aOwner, QListWidget* aContent) : Fowner(aOwner), FContent(aContent) {}

  // Called from the picker's destructor. With Fowner null, ListUpdate drops a result that is still
  // on its way instead of calling a destroyed picker.
  void ClearOwner() override {
    TRefreshBase::ClearOwner();
    FContent = nullptr;
    Fowner = nullptr;
  }

 protected:
  // The stored number is the one just handed out, 1 for the first request, so ListUpdate can
  // compare for equality.
  int NextVersion() override { return ++FVersion; }
  // The overlay "刷新中…" covers the list.
  THudTarget GetHud() override { return FContent.data(); }

  // If a second search starts before the first has answered, FVersion is already 2 when the list
  // for version 1 arrives, and that list is dropped: an older search cannot replace a newer one.
  // Without a visitor the rows stay as they are.
  void ListUpdate(int aVersion, const Ref<IArcObject>&, const Ref<IResVisitor>& aVisitor) override {
    if (Fowner && aVersion == FVersion && aVisitor) Fowner->ShowCustomers(aVisitor);
  }

 private:
  int FVersion = 0;
  // A plain pointer, not owned; it is valid until ClearOwner() sets it to null.
  TfrmPopupContacts* Fowner;
  QPointer<QListWidget> FContent;
};

TfrmPopupContacts::TfrmPopupContacts(QWidget* aOwner)
    // A dialog window, not a tool window: a tool window counts as active
    // while its owner is, and the picker hides when it loses activation.
    : QWidget(aOwner, Qt::Dialog | Qt::FramelessWindowHint),
      Fowner(aOwner),
      FCustomerAdapter(MakeRef<TResVisitorAdapter>()),
      FAdapterListWorker(MakeRef<TAdapterListWorker>()) {
  setObjectName("frmPopupContacts");
  // The margin around rectClient has to stay transparent, or the shadow would lie on an opaque
  // border.
  setAttribute(Qt::WA_TranslucentBackground);
  resize(kClientWidth, kClientHeight);

  PopupContacts = new QWidget(this);
  PopupContacts->setObjectName("PopupContacts");
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->addWidget(PopupContacts);
  // Margins 5 all round, and 5 more above inside.
  auto* popup = new QVBoxLayout(PopupContacts);
  popup->setContentsMargins(5, 10, 5, 5);

  rectClient = new QFrame(PopupContacts);
  rectClient->setObjectName("rectClient");
  auto* shadow = new QGraphicsDropShadowEffect(rectClient);
  shadow->setColor(QColor(0, 0, 0, 153));
  // The shadow lies 3 pixels away at 45 degrees: cosine and sine of pi/4 are both about 0.707, so
  // each offset is about 2.12 pixels.
  shadow->setOffset(3 * std::cos(M_PI / 4), 3 * std::sin(M_PI / 4));
  shadow->setBlurRadius(9);
  rectClient->setGraphicsEffect(shadow);
  popup->addWidget(rectClient);
  auto* client = new QVBoxLayout(rectClient);
  client->setContentsMargins(0, 0, 0, 0);
  client->setSpacing(0);

  Text1 = new QLabel(QString::fromUtf8(kTextAllContacts), rectClient);
  Text1->setObjectName("Text1");
  Text1->setTextFormat(Qt::PlainText);
  QFont title(QStringLiteral("宋体"));
  title.setPixelSize(16);
  title.setBold(true);
  Text1->setFont(title);
  Text1->setContentsMargins(10, 10, 10, 10);
  client->addWidget(Text1);

  Layout2 = new QWidget(rectClient);
  Layout2->setObjectName("Layout2");
  Layout2->setAttribute(Qt::WA_StyledBackground);
  Layout2->setFixedHeight(36);
  auto* search = new QHBoxLayout(Layout2);
  search->setContentsMargins(10, 0, 10, 4);
  EditSearch = new QLineEdit(Layout2);
  EditSearch->setObjectName("EditSearch");
  EditSearch->setAccessibleName(QString::fromUtf8(kTextContactSearchName));
  TSkin::SetStyleLookup(EditSearch, "RoundEdit");
  QFont edit(QStringLiteral("微软雅黑"));
  EditSearch->setFont(edit);
  EditSearch->setFixedHeight(28);
  EditSearch->setTextMargins(0, 0, 20, 0);
  EditSearch->setPlaceholderText(QString::fromUtf8(kTextContactSearchPrompt));
  search->addWidget(EditSearch);
  BtnSearch = new QPushButton(EditSearch);
  BtnSearch->setObjectName("BtnSearch");
  BtnSearch->setAccessibleName(QString::fromUtf8(kTextContactSearchName));
  BtnSearch->setFixedSize(18, 18);
  BtnSearch->setCursor(Qt::PointingHandCursor);
  // A click then leaves the focus in the edit, so pressing the button does not end the editing and
  // start a load of its own.
  BtnSearch->setFocusPolicy(Qt::NoFocus);
  TSkin::SetStyleLookup(BtnSearch, "SearchIco");
  auto* searchInside = new QHBoxLayout(EditSearch);
  searchInside->setContentsMargins(0, 0, 5, 0);
  searchInside->addStretch(1);
  searchInside->addWidget(BtnSearch);
  client->addWidget(Layout2);

  lbContacts = new QListWidget(rectClient);
  lbContacts->setObjectName("lbContacts");
  lbContacts->setAccessibleName(QString::fromUtf8(kTextContactListName));
  TSkin::SetStyleLookup(lbContacts, "CustomerListBoxs");
  lbContacts->setAttribute(Qt::WA_MacShowFocusRect, false);
  lbContacts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QVBoxLayout;
  list->setContentsMargins(0, 5, 5, 5);
  list->addWidget(lbContacts);
  client->addLayout(list, 1);

  FCustomerAdapter->SetItemType(aitDefalut);
  FCustomerAdapter->SetItemHeight(kCustomerRowHeight);
  FCustomerRefresh = MakeRef<TRefresh>(this, lbContacts);
  FAdapterListWorker->SetListControl(lbContacts);
  FAdapterListWorker->SetAdapter(FCustomerAdapter);

  // editingFinished comes on Return and when the edit loses the focus; typing in between is seen
  // by the event filter. Both ways end in EditSearchChange, which compares with FEditText, so the
  // same text is not loaded twice.
  connect(EditSearch, &QLineEdit::editingFinished, this, [this] { EditSearchChange(); });
  connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearchClick(); });
  connect(lbContacts, &QListWidget::itemDoubleClicked, this, [this] { lbContactsDblClick(); });
  // Key events go to the focused child and not to this window, so the picker has to watch both
  // controls.
  EditSearch->installEventFilter(this);
  lbContacts->installEventFilter(this);
}

// The fields go right after this body, but the child controls only later, in the base destructor.
// A signal or event from them in that gap would run a handler on fields that no longer exist.
TfrmPopupContacts::~TfrmPopupContacts() {
  // The controls report their own end (the search edit its end of editing)
  // after this part of the picker went: they find nobody.
  for (QObject* control : {static_cast<QObject*>(EditSearch), static_cast<QObject*>(BtnSearch),
                           static_cast<QObject*>(lbContacts)}) {
    control->disconnect(this);
    control->removeEventFilter(this);
  }
  // A list that comes late finds nobody.
  FAdapterListWorker->SetListControl(nullptr);
  FAdapterListWorker->SetAdapter(nullptr);
  FCustomerRefresh->ClearOwner();
}

std::string TfrmPopupContacts::ShowCustomer(QWidget* aOwner, const QPointF& aPoint) {
  ShowAt(aOwner, aPoint, true, nullptr);
  return {};
}

std::string TfrmPopupContacts::ShowTarget(QWidget* aOwner, const QPointF& aPoint,
                                          Ref<inquiry::TRcMailContactList> aMailContacts) {
  ShowAt(aOwner, aPoint, false, std::move(aMailContacts));
  return {};
}

TfrmPopupContacts* TfrmPopupContacts::ShowAt(QWidget* aOwner, const QPointF& aPoint, bool aDataMode,
                                             Ref<inquiry::TRcMailContactList> aMailContacts) {
  auto* picker = new TfrmPopupContacts(aOwner);
  // The mode and the contacts must be set before show(): the Show event runs FormShow, which
  // chooses the source of the first list by FDataMode.
  picker->FDataMode = aDataMode;
  picker->FMailContacts = std::move(aMailContacts);
  picker->show();
  const QMargins margins = picker->rectClient->contentsMargins();
  // For a window, move() takes screen coordinates, as aPoint has them. qRound brings fractions to
  // whole pixels: 100.5 becomes 101.
  picker->move(qRound(aPoint.x() - margins.left()), qRound(aPoint.y() - margins.top()));
  picker->raise();
  picker->activateWindow();
  return picker;
}

bool TfrmPopupContacts::event(QEvent* aEvent) {
  switch (aEvent->type()) {
    case QEvent::Show: FormShow(); break;
    case QEvent::WindowActivate: FormActivate(); break;
    case QEvent::WindowDeactivate: FormDeactivate(); break;
    default: break;
  }
  return QWidget::event(aEvent);
}

// The keys are watched, not taken: the base class returns false, so the edit and the list still
// handle them.
bool TfrmPopupContacts::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == EditSearch && aEvent->type() == QEvent::KeyRelease) {
    EditSearchKeyUp(*static_cast<QKeyEvent*>(aEvent));
  } else if (aWatched == lbContacts) {
    // The row is noted at the press, because the list moves before the release. At the release,
    // having come up from row 1 and having been on row 0 from the start would look the same.
    if (aEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Up)
      FUpFromFirstRow = lbContacts->currentRow() == 0;
    else if (aEvent->type() == QEvent::KeyRelease)
      lbContactsKeyUp(*static_cast<QKeyEvent*>(aEvent));
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

void TfrmPopupContacts::FormShow() {
  if (FDataMode)
    Load({});
  else
    ShowMailContacts({});
}

void TfrmPopupContacts::FormActivate() {
  vostra::TLog::O(vostra::lolDebug, kLogFormActivate);
  show();
}

void TfrmPopupContacts::FormDeactivate() {
  vostra::TLog::O(vostra::lolDebug, kLogFormDeactivate);
  hide();
}

void TfrmPopupContacts::EditSearchChange() {
  const QString text = EditSearch->text();
  // Keys that leave the text as it was, such as the arrows, start no load and so keep the current
  // row.
  if (vostra::SameText(text.toStdString(), FEditText.toStdString())) return;
  // Taken at once: the edit's end of editing may come before the key's release.
  FEditText = text;
  Load(text);
  UpdateSearchButton(text);
}

// Lets the user choose without leaving the search box: the arrows move the row in the list and
// Return picks it.
void TfrmPopupContacts::EditSearchKeyUp(const QKeyEvent& aKey) {
  EditSearchChange();
  // Taken also when EditSearchChange returned early, so FEditText holds exactly what the edit
  // shows.
  FEditText = EditSearch->text();
  if (IsReturn(aKey.key()))
    lbContactsDblClick();
  else
    MoveRow(lbContacts, aKey.key());
}

// clear() raises no editingFinished, so the steps of EditSearchChange are done here by hand.
// FEditText must be emptied too, or typing the former text again would count as no change.
void TfrmPopupContacts::BtnSearchClick() {
  EditSearch->clear();
  FEditText.clear();
  UpdateSearchButton({});
  Load({});
}

void TfrmPopupContacts::lbContactsDblClick() { Pick(); }

void TfrmPopupContacts::lbContactsKeyUp(const QKeyEvent& aKey) {
  if (IsReturn(aKey.key())) {
    Pick();
  } else if (aKey.key() == Qt::Key_Up && FUpFromFirstRow) {
    // Used up at once: the next jump to the search needs a new press of Up on row 0.
    FUpFromFirstRow = false;
    EditSearch->setFocus(Qt::OtherFocusReason);
  }
}

void TfrmPopupContacts::Load(const QString& aSearchText) {
  if (!FDataMode) {
    ShowMailContacts(aSearchText);
    return;
  }
  const std::string text = aSearchText.toStdString();
  // For an empty text the option stays null, so the request carries no search.
  Ref<vostra::IListOption> option;
  if (!text.empty()) option = MakeRef<TListContactsOption>(text);
  FCustomerRefresh->RefreshList(-1, nullptr, TUiUtils::AllCustomersGroupPath(),
                                biz::ResType_Customer, option);
}

void TfrmPopupContacts::ShowCustomers(const Ref<IResVisitor>& aVisitor) {
  FCustomerAdapter->SetVisitor(aVisitor, true);
  FAdapterListWorker->SetListControl(lbContacts);
  FAdapterListWorker->SetAdapter(FCustomerAdapter);
  FAdapterListWorker->FillList();
  // A current row lets Return pick at once; with none, Pick does nothing.
  if (lbContacts->count() > 0) lbContacts->setCurrentRow(0);
}

void TfrmPopupContacts::ShowMailContacts(const QString& aSearchText) {
  lbContacts->clear();
  const std::string text = aSearchText.toStdString();
  // The null test is part of the loop condition, so without a contact list the picker just stays
  // empty.
  for (int i = 0; FMailContacts && i < FMailContacts->GetCount(); ++i) {
    const inquiry::TRcMailContact* contact = FMailContacts->GetItem(i);
    if (!contact || (!vostra::ContainsText(contact->Name(), text) &&
                     !vostra::ContainsText(contact->Mail(), text)))
      continue;
    // The row keeps only the address, and Pick reads it back from the item's text. The name serves
    // the search alone: "wang" can keep a row whose visible address does not contain it.
    auto* item = new QListWidgetItem(QString::fromStdString(contact->Mail()), lbContacts);
    item->setSizeHint(QSize(0, kContactRowHeight));
  }
  if (lbContacts->count() > 0) lbContacts->setCurrentRow(0);
}

void TfrmPopupContacts::UpdateSearchButton(const QString& aSearchText) {
  // Blanks alone count as no search: two spaces trim to an empty text and the button keeps its
  // search icon.
  const bool searching = !vostra::Trim(aSearchText.toStdString()).empty();
  TSkin::Restyle(BtnSearch, searching ? "DeleteImage" : "SearchIco");
  BtnSearch->setDown(searching);
}

// In customer mode a row with a path stands for a customer, and the "more" row is ignored. A row
// that is neither falls through to the end, where its text is read as an address, as in
// mail-contact mode.
void TfrmPopupContacts::Pick() {
  const int row = lbContacts->currentRow();
  if (row < 0) return;
  if (FDataMode) {
    if (vostra::IResPath path = FCustomerAdapter->GetPath(row)) {
      // Replaced even when the lookup gives nothing: FCurrCustomer is then null while
      // FCustomerPath holds the chosen path, and no recipient is added.
      FCurrCustomer = biz::BizCustomerManager()->GetCustomer(path);
      FCustomerPath = path;
      if (FCurrCustomer)
        Append({FCurrCustomer->OCustomer()->Name, FCurrCustomer->OCustomer()->Email});
      return;
    }
    // The "more" row names nobody.
    if (dynamic_cast<TObjectAdapter::IMoreObject*>(FCustomerAdapter->GetItem(row).get())) return;
  }
  const std::string text = lbContacts->item(row)->text().toStdString();
  const inquiry::TMailAddressList parsed = inquiry::ParseEmailAddressList(text);
  // One row gives one recipient: the first address parsed. A text that parses to none is passed on
  // trimmed, as an address without a name.
  Append(parsed.empty() ? inquiry::TMailAddress{"", vostra::Trim(text)} : parsed.front());
}

void TfrmPopupContacts::Append(const inquiry::TMailAddress& aMailItem) {
  // A cast across to an interface that QWidget does not know, so it has to be dynamic. It gives
  // null when the owner does not implement it or is already gone, and the choice is then dropped.
  if (auto* receiver = dynamic_cast<IMailItemReceiver*>(Fowner.data()))
    receiver->Ui_AppendMailItem(aMailItem);
}

}  // namespace ui
