/*
 * Shows the customer groups, the chosen group's customers and one customer's card side by side,
 * and edits, deletes and moves them. Choices flow from left to right: arrived groups select their
 * first row, which lists that group's customers, whose first row then fills the card. FGroupPath,
 * FCustomerPath and FCurrCustomer carry the choice between these steps, and a null FCustomerPath
 * sends a save to the group as a new customer. Saves, deletions and moves go through Run and, when
 * they succeed, start over from LoadGroups. Both lists share FAdapterListWorker, so its list and
 * adapter are set before each fill.
 */
#include "ui/customer/FrameCustomer.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/customer/CustomerManager.h"
#include "biz/customer/ListCustomerOption.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/log/Log.h"
#include "framework/typ/ResId.h"
#include "framework/util/SafeSprintf.h"
#include "ui/UiTexts.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/GroupRow.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/ListImpls.h"
#include "ui/kit/adapter/ShownRows.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

using biz::BizCustomerManager;
using biz::TResPathUtils;
using vostra::IArcObject;
using vostra::IError;
using vostra::IResPath;
using vostra::IResVisitor;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// The rows of the group list.
constexpr TGroupRowStyle kGroupRowStyle{.Name = "FrameGroupItems",
                                        .Row = "GroupRow",
                                        .Text = "GroupRowText",
                                        .Edit = "GroupRowEdit",
                                        .Delete = "GroupRowDelete"};

constexpr int kListColumnWidth = 250;
constexpr int kPictureSize = 64;
constexpr int kBarHeight = 48;
// The move menu lays a name out in this many full-width cells.
constexpr int kMenuCells = 15;
// U+3000, a blank as wide as a full-width character, so padding with it counts in the same cells
// as the name's own characters.
constexpr QChar kIdeographicSpace(0x3000);
// Set on the language button while it shows a language's mark.
constexpr const char* kLangMarkProperty = "withMark";

QString FromUtf8(const std::string& aText) { return QString::fromStdString(aText); }

// A button or a menu item shows an "&" of an outside text instead of taking
// it as a shortcut.
QString ButtonText(const QString& aText) {
  return QString(aText).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Gives the button a pointing hand; a button that takes no clicks has to set its cursor back.
QPushButton* Button(QWidget* aParent, const char* aName, const QString& aText, const char* aStyle) {
  QPushButton* button = TSkin::StyledButton(aParent, aName, aText, aStyle);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// The object name doubles as the accessible name. The default style is for the card's fields; the
// search field and the name field pass their own.
QLineEdit* Edit(QWidget* aParent, const char* aName, const char* aStyle = "CustomerCardEdit") {
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(aName);
  edit->setAccessibleName(aName);
  TSkin::SetStyleLookup(edit, aStyle);
  return edit;
}

QLabel* Label(QWidget* aParent, const char* aText, const char* aStyle) {
  return TSkin::StyledLabel(aParent, QString::fromUtf8(aText), aStyle);
}

QLabel* RequiredMark(QWidget* aParent) {
  QLabel* mark = Label(aParent, kTextRequiredMark, "RequiredMark");
  mark->setFixedWidth(12);
  return mark;
}

// The layout is a QHBoxLayout in every bar. Callers rely on that when they cast layout() down to
// add a stretch, which QLayout itself does not offer.
QWidget* Bar(QWidget* aParent, const char* aName) {
  auto* bar = new QWidget(aParent);
  bar->setObjectName(aName);
  bar->setFixedHeight(kBarHeight);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->setSpacing(8);
  return bar;
}

}  // namespace

// The group list's refresh. The first listing of the frame also makes the
// industry table valid, so that cards can name their customers' industries
// on a fresh data folder; a failure there only leaves the names unknown.
class TFreCustomer::TGroupRefresh : public TListRefresh {
 public:
  using TListRefresh::TListRefresh;

 protected:
  // Not public, so outside code can neither delete the refresh directly nor put it on the stack.
  ~TGroupRefresh() override = default;

  void ListExecuting(const Ref<IArcObject>& aData, const IResPath& aPath,
                     Ref<IResVisitor>& aVisitor, vostra::PtrError aError,
                     const Ref<vostra::IListOption>& aOption,
                     const Ref<vostra::IResType>& aType) override {
    // The exchange lets one listing of this object through, even if two start together. The flag
    // is set before the download, so a failed download is logged and not tried again by this
    // object.
    if (!FIndustryChecked.exchange(true)) {
      auto* config = biz::BizConfigManager();
      Ref<IError> error;
      if (!config->CheckIndustryValid() && !config->DownloadIndustry(&error))
        vostra::TLog::O(vostra::lolWorn, "industries not downloaded for the customer cards",
                        vostra::TError::MessageOf(error));
    }
    // Runs whatever the industry check gave, so the groups are listed even when the download
    // failed.
    TListRefresh::ListExecuting(aData, aPath, aVisitor, aError, aOption, aType);
  }

 private:
  std::atomic<bool> FIndustryChecked{false};
};

// The panels are built before the refreshes, which take LeftPanel and ListView1 as their owners,
// and before the last three calls, which touch the card's fields and the bars. The frame starts
// with an empty, read-only card and the confirm bar hidden. No group is listed until Init supplies
// a path.
TFreCustomer::TFreCustomer(QWidget* aParent)
    : TFreBase(aParent),
      FGroupAdapter(MakeRef<TResVisitorAdapter>()),
      FCustomerAdapter(MakeRef<TResVisitorAdapter>()),
      FAdapterListWorker(MakeRef<TAdapterListWorker>()) {
  setObjectName("FreCustomer");
  TGroupRow::Register(kGroupRowStyle);
  FGroupAdapter->SetItemType(aitCustomStyle);
  FGroupAdapter->SetItemStyleName(kGroupRowStyle.Name);
  FGroupAdapter->SetItemHeight(kGroupRowHeight);
  FCustomerAdapter->SetItemHeight(kCustomerRowHeight);

  BuildLeftPanel();
  auto* client = new QHBoxLayout(ClientPanel);
  client->setContentsMargins(10, 0, 0, 0);
  client->setSpacing(10);
  BuildListColumn(ClientPanel);
  BuildCard(ClientPanel);
  client->addWidget(ListView1);
  client->addWidget(CardPanel, 1);
  BuildLangPopup();

  FGroupRefresh = MakeRef<TGroupRefresh>(LeftPanel);
  FGroupRefresh->SetListUpdate(
      [this](const Ref<IResVisitor>& aVisitor) { GroupsArrived(aVisitor); });
  FCustomerRefresh = MakeRef<TListRefresh>(ListView1);
  FCustomerRefresh->SetListUpdate(
      [this](const Ref<IResVisitor>& aVisitor) { CustomersArrived(aVisitor); });

  EmptyCard();
  SetCardEditable(false);
  ShowConfirmBar(false);
}

// The refreshes and the worker are reference counted and the refreshes' callbacks capture this.
// They are detached here, while the lists still exist: Qt deletes the child widgets only after
// this body has run.
TFreCustomer::~TFreCustomer() {
  FGroupRefresh->ClearOwner();
  FCustomerRefresh->ClearOwner();
  FAdapterListWorker->SetListControl(nullptr);
  FAdapterListWorker->SetAdapter(nullptr);
}

// --- Building the form --------------------------------------------------------

void TFreCustomer::BuildLeftPanel() {
  auto* layout = new QVBoxLayout(LeftPanel);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);

  BtnMyContacts = Button(LeftPanel, "BtnMyContacts", kTextMyContacts, "CustomerHeader");
  // This button is only a heading: no click is connected, so it takes no focus and gets the plain
  // arrow back in place of the hand that Button set.
  BtnMyContacts->setFocusPolicy(Qt::NoFocus);
  BtnMyContacts->setCursor(Qt::ArrowCursor);
  layout->addWidget(BtnMyContacts);

  GroupList = new QListWidget(LeftPanel);
  GroupList->setObjectName("GroupList");
  GroupList->setAccessibleName(kTextGroupListName);
  TSkin::SetStyleLookup(GroupList, "CustomerGroupList");
  GroupList->setFrameShape(QFrame::NoFrame);
  GroupList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GroupList->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(GroupList, 1);
  // This signal also comes when code changes the row. The methods that fill or select therefore
  // set FFillingGroups or block the list's signals, and call GroupListChange themselves where it
  // is wanted.
  connect(GroupList, &QListWidget::currentRowChanged, this, &TFreCustomer::GroupListChange);
  connect(GroupList, &QListWidget::itemDoubleClicked, this, &TFreCustomer::GroupListDblClick);
  // A group row is connected when its widget is made.
  connect(TShownRows::Of(GroupList), &TShownRows::RowShown, this,
          [this](int, QWidget* aWidget) { ConnectGroupRow(qobject_cast<TGroupRow*>(aWidget)); });

  auto* buttons = Bar(LeftPanel, "GroupBar");
  GroupAdd = Button(buttons, "GroupAdd", kTextAddGroup, "CustomerLinkButton");
  GroupDelete = Button(buttons, "GroupDelete", kTextDeleteGroup, "CustomerLinkButton");
  buttons->layout()->addWidget(GroupAdd);
  static_cast<QHBoxLayout*>(buttons->layout())->addStretch(1);
  buttons->layout()->addWidget(GroupDelete);
  layout->addWidget(buttons);
  connect(GroupAdd, &QPushButton::clicked, this, &TFreCustomer::GroupAddClick);
  connect(GroupDelete, &QPushButton::clicked, this, &TFreCustomer::GroupDeleteClick);
}

void TFreCustomer::BuildListColumn(QWidget* aParent) {
  ListView1 = new QWidget(aParent);
  ListView1->setObjectName("ListView1");
  TSkin::SetStyleLookup(ListView1, "CustomerPanel");
  ListView1->setFixedWidth(kListColumnWidth);
  auto* layout = new QVBoxLayout(ListView1);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);

  auto* search = new QWidget(ListView1);
  search->setObjectName("SearchBar");
  auto* searchLayout = new QHBoxLayout(search);
  searchLayout->setContentsMargins(10, 10, 10, 10);
  searchLayout->setSpacing(6);
  EditSearch = Edit(search, "EditSearch", "CustomerSearchEdit");
  EditSearch->setPlaceholderText(kTextSearchPrompt);
  // The filter passes Return, Enter and Escape to EditSearchKeyDown before the edit handles them.
  EditSearch->installEventFilter(this);
  BtnSearch = Button(search, "BtnSearch", kTextSearchCustomers, "CustomerSearchButton");
  searchLayout->addWidget(EditSearch, 1);
  searchLayout->addWidget(BtnSearch);
  layout->addWidget(search);
  connect(BtnSearch, &QPushButton::clicked, this, &TFreCustomer::BtnSearchClick);

  CustomerList = new QListWidget(ListView1);
  CustomerList->setObjectName("CustomerList");
  CustomerList->setAccessibleName(kTextCustomerListName);
  TSkin::SetStyleLookup(CustomerList, "CustomerList");
  CustomerList->setFrameShape(QFrame::NoFrame);
  CustomerList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Several rows can be selected at once, and deleting and moving take them all. The card still
  // follows the current row alone.
  CustomerList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  CustomerList->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(CustomerList, 1);
  connect(CustomerList, &QListWidget::currentRowChanged, this, &TFreCustomer::CustomerListChange);

  CustomerMenu = new QMenu(CustomerList);
  CustomerMenu->setObjectName("CustomerMenu");
  MoveGroup = CustomerMenu->addMenu(kTextMoveGroup);
  MoveGroup->setObjectName("MoveGroup");
  TSkin::SetStyleLookup(MoveGroup, "MenuItem");
  connect(CustomerList, &QListWidget::customContextMenuRequested, this, [this](const QPoint& aAt) {
    // The position is relative to the viewport, as itemAt expects it, so it has to be mapped to
    // the screen for the menu. Over the empty part below the last row no menu opens.
    if (CustomerList->itemAt(aAt)) CustomerMenu->popup(CustomerList->viewport()->mapToGlobal(aAt));
  });

  LeftBar = Bar(ListView1, "LeftBar");
  CustomerAdd = Button(LeftBar, "CustomerAdd", QStringLiteral("＋ ") + kTextAddCustomer,
                       "CustomerLinkButton");
  LeftBar->layout()->addWidget(CustomerAdd);
  static_cast<QHBoxLayout*>(LeftBar->layout())->addStretch(1);
  layout->addWidget(LeftBar);
  connect(CustomerAdd, &QPushButton::clicked, this, &TFreCustomer::CustomerAddClick);
}

void TFreCustomer::BuildCard(QWidget* aParent) {
  CardPanel = new QWidget(aParent);
  CardPanel->setObjectName("CardPanel");
  TSkin::SetStyleLookup(CardPanel, "CustomerPanel");
  auto* layout = new QVBoxLayout(CardPanel);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);

  // The head: picture, name and company.
  auto* head = new QWidget(CardPanel);
  head->setObjectName("CardHead");
  TSkin::SetStyleLookup(head, "CustomerCardHead");
  auto* headLayout = new QHBoxLayout(head);
  headLayout->setContentsMargins(24, 20, 24, 16);
  headLayout->setSpacing(16);
  ImgCustomer = new QLabel(head);
  ImgCustomer->setObjectName("ImgCustomer");
  ImgCustomer->setAccessibleName(kTextCustomerPicture);
  ImgCustomer->setFixedSize(kPictureSize, kPictureSize);
  // The picture is asked for at the label's device pixel ratio, so that it stays sharp on a scaled
  // screen.
  ImgCustomer->setPixmap(TSkin::Pixmap(kDefaultHeadPicture, QSize(kPictureSize, kPictureSize),
                                       ImgCustomer->devicePixelRatioF()));
  headLayout->addWidget(ImgCustomer, 0, Qt::AlignTop);
  auto* names = new QGridLayout();
  names->setHorizontalSpacing(4);
  names->setVerticalSpacing(6);
  EdtName = Edit(head, "EdtName", "CustomerNameEdit");
  EdtName->setPlaceholderText(kTextFieldNickName);
  EdtCompany = Edit(head, "EdtCompany");
  EdtCompany->setPlaceholderText(kTextCompanyPrompt);
  names->addWidget(EdtName, 0, 0);
  names->addWidget(RequiredMark(head), 0, 1);
  names->addWidget(EdtCompany, 1, 0);
  headLayout->addLayout(names, 1);
  layout->addWidget(head);

  // The fields.
  auto* fields = new QWidget(CardPanel);
  fields->setObjectName("CardFields");
  auto* grid = new QGridLayout(fields);
  grid->setContentsMargins(24, 16, 24, 16);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(12);
  grid->setColumnStretch(1, 1);
  // Lays one field out over three columns: the label, the field, which takes the spare width
  // through the column stretch, and the mark of a required field. The buddy ties the label to its
  // field for accessibility and for a shortcut in the label.
  auto addRow = [&](int aRow, const char* aLabel, QWidget* aField, bool aRequired) {
    QLabel* label = Label(fields, aLabel, "CustomerCardLabel");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(aField);
    grid->addWidget(label, aRow, 0);
    grid->addWidget(aField, aRow, 1);
    if (aRequired) grid->addWidget(RequiredMark(fields), aRow, 2);
  };
  EdtEmail = Edit(fields, "EdtEmail");
  EdtPhone = Edit(fields, "EdtPhone");

  // The language button reads like a drop-down: the language's mark at its
  // left, the name, and the arrow at its right.
  BtnLang = Button(fields, "BtnLang", kTextUnknown, "CustomerChoiceButton");
  // The button's text changes with the chosen language, so the accessible name is fixed to what
  // the field is.
  BtnLang->setAccessibleName(kTextLabelLang);
  auto* langLayout = new QHBoxLayout(BtnLang);
  langLayout->setContentsMargins(8, 0, 2, 0);
  langLayout->setSpacing(0);
  ImageIcon = new QLabel(BtnLang);
  ImageIcon->setObjectName("ImageIcon");
  ImageIcon->setAlignment(Qt::AlignCenter);
  ImageIcon->setTextFormat(Qt::PlainText);
  // The mark lies on top of the button; without this a click on it would not reach BtnLang.
  ImageIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
  ImageIcon->hide();
  langLayout->addWidget(ImageIcon, 0, Qt::AlignVCenter);
  // Keeps the arrow at the right edge, also while the mark is hidden and takes no room.
  langLayout->addStretch(1);
  SpeedButton7 = new QToolButton(BtnLang);
  SpeedButton7->setObjectName("SpeedButton7");
  SpeedButton7->setAccessibleName(kTextChooseLanguage);
  SpeedButton7->setToolTip(kTextChooseLanguage);
  TSkin::SetStyleLookup(SpeedButton7, "CustomerChoiceArrow");
  SpeedButton7->setArrowType(Qt::DownArrow);
  SpeedButton7->setCursor(Qt::PointingHandCursor);
  langLayout->addWidget(SpeedButton7);
  connect(BtnLang, &QPushButton::clicked, this, &TFreCustomer::BtnLangClick);
  connect(SpeedButton7, &QToolButton::clicked, this, &TFreCustomer::SpeedButton7Click);

  EdtIndustry = Button(fields, "EdtIndustry", kTextUnknown, "CustomerChoiceButton");
  EdtIndustry->setAccessibleName(kTextFieldIndustry);
  connect(EdtIndustry, &QPushButton::clicked, this, &TFreCustomer::EdtIndustryClick);
  EdtRemarks = Edit(fields, "EdtRemarks");

  addRow(0, kTextLabelEmail, EdtEmail, true);
  addRow(1, kTextLabelPhone, EdtPhone, false);
  addRow(2, kTextLabelLang, BtnLang, false);
  addRow(3, kTextLabelIndustry, EdtIndustry, true);
  addRow(4, kTextLabelRemarks, EdtRemarks, false);
  layout->addWidget(fields);
  layout->addStretch(1);

  // The bottom: the customer's actions, or the confirm bar while editing.
  auto* bottom = new QWidget(CardPanel);
  bottom->setObjectName("CardBottom");
  TSkin::SetStyleLookup(bottom, "CustomerCardBottom");
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->addStretch(1);
  // RightBar and ConfirmBar sit in the same row of the layout. ShowConfirmBar keeps exactly one of
  // them visible, so they take turns at the right end.
  RightBar = Bar(bottom, "RightBar");
  CustomerDelete = Button(RightBar, "CustomerDelete", kTextDeleteCustomer, "CustomerPlainButton");
  CustomerEdit = Button(RightBar, "CustomerEdit", kTextEditCustomer, "DefaultRedButton");
  RightBar->layout()->addWidget(CustomerDelete);
  RightBar->layout()->addWidget(CustomerEdit);
  ConfirmBar = Bar(bottom, "ConfirmBar");
  BtnCancel = Button(ConfirmBar, "BtnCancel", kTextButtonCancel, "CustomerPlainButton");
  BtnConfirm = Button(ConfirmBar, "BtnConfirm", kTextSaveCustomer, "DefaultRedButton");
  ConfirmBar->layout()->addWidget(BtnCancel);
  ConfirmBar->layout()->addWidget(BtnConfirm);
  bottomLayout->addWidget(RightBar);
  bottomLayout->addWidget(ConfirmBar);
  layout->addWidget(bottom);
  connect(CustomerDelete, &QPushButton::clicked, this, &TFreCustomer::CustomerDeleteClick);
  connect(CustomerEdit, &QPushButton::clicked, this, &TFreCustomer::CustomerEditClick);
  connect(BtnConfirm, &QPushButton::clicked, this, &TFreCustomer::BtnConfirmClick);
  connect(BtnCancel, &QPushButton::clicked, this, &TFreCustomer::BtnCancelClick);
}

void TFreCustomer::BuildLangPopup() {
  // As a Qt::Popup the frame is a window of its own that closes when the user clicks outside it,
  // so only a choice has to hide it in code.
  LangPopup = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
  LangPopup->setObjectName("LangPopup");
  TSkin::SetStyleLookup(LangPopup, "CustomerLangPopup");
  auto* layout = new QVBoxLayout(LangPopup);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  // Numbers the object names from 1 in the order of kCustomerLanguageTags: LangBtn1, LangBtn2 and
  // so on. The number is only a name; the language itself travels in the button's tag, which
  // LangBtn1Click reads.
  int number = 1;
  for (int tag : kCustomerLanguageTags) {
    const std::string name = "LangBtn" + std::to_string(number++);
    auto* button = Button(LangPopup, name.c_str(), FromUtf8(TUiUtils::LangIdTOLangStr(tag)),
                          "CustomerLangItem");
    TTags::SetTag(button, tag);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, button] { LangBtn1Click(button); });
  }
}

// --- Groups ------------------------------------------------------------------

void TFreCustomer::Init(const IResPath& aPath) {
  // Kept for the frame's lifetime or until the next Init: LoadGroups lists below this path, and a
  // new group is saved to it.
  FFloderPath = BizCustomerManager()->CustomerFolderPath(aPath);
  LoadGroups();
}

// Drops the customer and any unsaved input, and puts the card back to its read-only start. The
// lists and FGroupPath stay as they are.
void TFreCustomer::OnExit() {
  FCurrCustomer = nullptr;
  FCustomerPath = nullptr;
  EmptyCard();
  SetCardEditable(false);
  ShowConfirmBar(false);
}

// Empties the group list and starts a new listing, whose result comes to GroupsArrived. Init and
// each successful save, deletion or move end here. The selection is not remembered, so afterwards
// the first group is chosen again.
void TFreCustomer::LoadGroups() {
  FPreviousIndex = -1;
  // Has to come before clear(), which deletes the list's items: FAddGroupListBoxItem would then
  // point to a deleted one. Without a row being named GroupRowOf returns null and nothing is
  // closed.
  if (TGroupRow* row = GroupRowOf(FAddGroupListBoxItem)) row->CloseNameEdit();
  FAddGroupListBoxItem = nullptr;
  // Clearing moves the current row and so emits currentRowChanged. The flag makes GroupListChange
  // return at once instead of reacting to rows that are going away.
  FFillingGroups = true;
  GroupList->clear();
  FFillingGroups = false;
  ShowGroupButtons(true);
  FAdapterListWorker->SetListControl(GroupList);
  FAdapterListWorker->SetAdapter(FGroupAdapter);
  FGroupRefresh->RefreshList(-1, nullptr, FFloderPath, biz::ResType_CustomerGroup, nullptr);
}

QString TFreCustomer::MoveGroupMenuText(const QString& aName) {
  // Counts UTF-16 units, each taken as one cell. Up to 12 units get two blanks in front and the
  // rest behind: a name of 5 becomes 2 + 5 + 8 = 15. Names of 13 or 14 get their blanks in front
  // only, 2 + 13 or 1 + 14. From 15 on the name is cut and ends in three dots.
  const int length = static_cast<int>(aName.size());
  if (length > kMenuCells - 1) {
    // The first 13 characters, without splitting a character in two.
    int cut = kMenuCells - 2;
    // If unit 13 is the first half of a surrogate pair, the cut moves back to 12 and leaves the
    // whole character out. The index is valid, as the name has at least 15 units here.
    if (aName.at(cut - 1).isHighSurrogate()) --cut;
    return aName.left(cut) + QStringLiteral("...");
  }
  if (length <= kMenuCells - 3)
    return QString(2, kIdeographicSpace) + aName +
           QString(kMenuCells - 2 - length, kIdeographicSpace);
  return QString(kMenuCells - length, kIdeographicSpace) + aName;
}

void TFreCustomer::GroupsArrived(const Ref<IResVisitor>& aVisitor) {
  if (TGroupRow* row = GroupRowOf(FAddGroupListBoxItem)) row->CloseNameEdit();
  FAddGroupListBoxItem = nullptr;
  // The adapter takes the new result before RebuildMoveMenu and FillList, since both read their
  // rows from it.
  FGroupAdapter->SetVisitor(aVisitor, true);
  RebuildMoveMenu();
  FAdapterListWorker->SetListControl(GroupList);
  FAdapterListWorker->SetAdapter(FGroupAdapter);
  FFillingGroups = true;
  FAdapterListWorker->FillList();
  FFillingGroups = false;
  FPreviousIndex = -1;
  ShowGroupButtons(true);
  if (GroupList->count() == 0) return;
  {
    // With row 0 already current setCurrentRow would emit nothing, and otherwise it would emit a
    // change. Blocking the signal and calling GroupListChange directly makes the first group load
    // exactly once in both cases.
    QSignalBlocker quiet(GroupList);
    GroupList->setCurrentRow(0);
  }
  GroupListChange(0);
}

void TFreCustomer::RebuildMoveMenu() {
  // Made anew with each listing, because every action keeps a row number of the adapter and an old
  // number could mean another group afterwards.
  MoveGroup->clear();
  for (int row = 0; row < FGroupAdapter->GetRowCount(); ++row) {
    IResPath path = FGroupAdapter->GetPath(row);
    // The group of all customers is no target to move to. Skipped rows leave gaps in the numbers
    // on purpose: an action keeps the adapter's row, not its position in the menu.
    if (!path || TResPathUtils::IsAllCustomerGroupPath(path)) continue;
    Ref<biz::ICustomerGroup> group = BizCustomerManager()->GetCustomerGroup(path);
    const QString name =
        group ? FromUtf8(group->OCustomerGroup()->Name) : FGroupAdapter->TitleOf(path);
    QAction* item = MoveGroup->addAction(ButtonText(MoveGroupMenuText(name)));
    item->setData(row);
    connect(item, &QAction::triggered, this, [this, row] { MoveCustomersTo(row); });
  }
}

IResPath TFreCustomer::GroupPathAt(int aRow) const {
  // A null path stands for a row without a stored group. Callers test for it, among them the edit
  // of a new group's name, which has a row before it has a path.
  return aRow < 0 ? IResPath() : FGroupAdapter->GetPath(aRow);
}

TGroupRow* TFreCustomer::GroupRowOf(QListWidgetItem* aItem) const {
  // An item that is in no list has no row widget. The callers also use this with a null item, so
  // they need no test of their own.
  if (!aItem || !aItem->listWidget()) return nullptr;
  return qobject_cast<TGroupRow*>(TShownRows::Of(aItem->listWidget())->RowWidget(aItem));
}

void TFreCustomer::ConnectGroupRow(TGroupRow* aRow) {
  // The cast in the RowShown handler gives null for any other kind of widget.
  if (!aRow) return;
  connect(aRow, &TGroupRow::NameEditKey, this, [this, aRow] { GroupEditKey(aRow); });
  connect(aRow, &TGroupRow::NameEditLeft, this,
          [this, aRow](int aEnd) { CommitGroupEdit(aRow, aEnd); });
  connect(aRow, &TGroupRow::DeleteClicked, this, [this, aRow] {
    // Looks the row up at the time of the click. An index captured when the widget was connected
    // would be wrong as soon as rows were added or removed above it.
    for (int i = 0; i < GroupList->count(); ++i) {
      QListWidgetItem* item = GroupList->item(i);
      if (GroupRowOf(item) == aRow) DeleteGroup(GroupPathAt(i), item->text());
    }
  });
}

void TFreCustomer::ShowGroupButtons(bool aShow) {
  GroupAdd->setVisible(aShow);
  GroupDelete->setVisible(aShow);
}

// Reacts to a new current group: takes the delete button off the previous row, lists the customers
// of the new one and shows the delete button there if the group may be deleted. FPreviousIndex is
// the row that shows the button now, or -1 for none.
void TFreCustomer::GroupListChange(int aRow) {
  if (FFillingGroups) return;
  if (FAddGroupListBoxItem) {
    // The row being named keeps the selection.
    const int named = GroupList->row(FAddGroupListBoxItem);
    if (named >= 0 && named != aRow) {
      // Putting the selection back would call this method again through the signal, hence the
      // blocker.
      QSignalBlocker quiet(GroupList);
      GroupList->setCurrentRow(named);
    }
    return;
  }
  if (FPreviousIndex >= 0)
    UI_SetVisibleForDeleteGroupButton(GroupList->item(FPreviousIndex), false);
  FPreviousIndex = -1;
  if (aRow < 0) return;
  IResPath path = GroupPathAt(aRow);
  if (!path) {
    // A row without a group, left from naming a new one.
    FFillingCustomers = true;
    CustomerList->clear();
    FFillingCustomers = false;
    FCurrCustomer = nullptr;
    FCustomerPath = nullptr;
    EmptyCard();
    return;
  }
  // Set before ListCustomers, which reads the path from here. It also stays as the target for
  // searches and for new customers.
  FGroupPath = path;
  FCustomerPath = nullptr;
  ListCustomers(nullptr);
  TGroupRow* row = GroupRowOf(GroupList->item(aRow));
  // Built-in groups get no delete button, and neither does a row whose name is being edited.
  // FPreviousIndex is set only when the button was really shown.
  if (TResPathUtils::IsEnterCustomerGroupPath(path) && row && !row->IsNameEditOpen()) {
    UI_SetVisibleForDeleteGroupButton(GroupList->item(aRow), true);
    FPreviousIndex = aRow;
  }
}

void TFreCustomer::GroupListDblClick(QListWidgetItem* aItem) {
  // One name is edited at a time, and none is opened while an earlier one is still being saved.
  if (!aItem || FAddGroupListBoxItem || IsRunning(wkSaveGroup)) return;
  OpenGroupEdit(aItem);
}

// Puts a temporary row for the new group into the list and opens its name edit. The group itself
// does not exist yet: the row has no path, and CommitGroupEdit makes and saves the group from
// that.
void TFreCustomer::GroupAddClick() {
  if (FAddGroupListBoxItem || IsRunning(wkSaveGroup)) return;
  auto list = MakeRef<TListBoxAdapterList>(GroupList);
  list->AddItem(TAdapterItemClass(), aitCustomStyle, kGroupRowStyle.Name, kGroupRowHeight);
  QListWidgetItem* item = list->CurrentListItem();
  // Made (and connected) before its text is set: the rows' fill knows no
  // such row and leaves it empty.
  GroupRowOf(item);
  list->SetText(kTextEnterGroupName);
  OpenGroupEdit(item);
}

// Serves both renaming and naming a new group. A row with a path starts with the group's name, or
// the row's text if the group cannot be read; a row without one starts empty and shows the prompt.
void TFreCustomer::OpenGroupEdit(QListWidgetItem* aItem) {
  const int row = GroupList->row(aItem);
  TGroupRow* groupRow = GroupRowOf(aItem);
  if (row < 0 || !groupRow) return;
  IResPath path = GroupPathAt(row);
  QString name;
  if (path) {
    // The built-in groups keep their names.
    if (!TResPathUtils::IsEnterCustomerGroupPath(path)) return;
    Ref<biz::ICustomerGroup> group = BizCustomerManager()->GetCustomerGroup(path);
    name = group ? FromUtf8(group->OCustomerGroup()->Name) : aItem->text();
  }
  // From here until CloseGroupEdit or a reload this item marks the edit as open. GroupListChange
  // holds the selection on it, and double clicks and GroupAdd do nothing.
  FAddGroupListBoxItem = aItem;
  // The row being named keeps its widget, and the edit in it, wherever the
  // list scrolls.
  TShownRows::SetKept(aItem, true);
  ShowGroupButtons(false);
  if (FPreviousIndex >= 0)
    UI_SetVisibleForDeleteGroupButton(GroupList->item(FPreviousIndex), false);
  FPreviousIndex = -1;
  groupRow->OpenNameEdit(name, kTextEnterGroupName, kGroupNameMaxLength);
  {
    // The edited row becomes the current one without a change signal, so renaming a group does not
    // list its customers.
    QSignalBlocker quiet(GroupList);
    GroupList->setCurrentItem(aItem);
  }
  GroupList->scrollToItem(aItem);
}

void TFreCustomer::GroupEditKey(TGroupRow* aRow) {
  // The list takes the focus back, and leaving the edit commits it. Where
  // the focus cannot move (the window is not active), the key commits.
  const int commitsBefore = FCommits;
  GroupList->setFocus(Qt::OtherFocusReason);
  if (FCommits == commitsBefore && aRow->IsNameEditOpen())
    CommitGroupEdit(aRow, aRow->NameEditEnd());
}

// Ends the edit of the row in FAddGroupListBoxItem. SetKept needs that pointer, so it is called
// before the pointer is cleared.
void TFreCustomer::CloseGroupEdit(TGroupRow* aRow) {
  TShownRows::SetKept(FAddGroupListBoxItem, false);
  FAddGroupListBoxItem = nullptr;
  aRow->CloseNameEdit();
  ShowGroupButtons(true);
}

// Decides what becomes of a finished edit. A new row that was cancelled or left blank is removed;
// a rename that was cancelled, blank or unchanged just closes; a confirmed new name is saved.
// During the save the edit stays open: success reloads the groups and closes it, failure shows the
// error and selects the text for another try.
void TFreCustomer::CommitGroupEdit(TGroupRow* aRow, int aEnd) {
  // While a name is saved, the overlay took the focus: nothing is left.
  if (IsRunning(wkSaveGroup) || !aRow->IsNameEditOpen()) return;
  // Counted before the outcome is known, so that GroupEditKey sees every attempt, also one that
  // ends without a save.
  ++FCommits;
  QListWidgetItem* item = FAddGroupListBoxItem;
  // The edit no longer belongs to the row being named, so there is nothing to save and only the
  // edit itself is closed.
  if (!item || GroupRowOf(item) != aRow) {
    aRow->CloseNameEdit();
    return;
  }
  const int row = GroupList->row(item);
  IResPath path = GroupPathAt(row);
  const QString text = aRow->EditName()->text();
  const QString trimmed = text.trimmed();
  if (!path && (aEnd == TGroupRow::eeCancelled || trimmed.isEmpty())) {
    // Closed first, because the item is about to go and FAddGroupListBoxItem must not outlive it.
    // That also lets GroupListChange follow the selection normally again.
    CloseGroupEdit(aRow);
    // takeItem only takes the item out of the list and hands it to the caller, who has to delete
    // it.
    delete GroupList->takeItem(row);
    GroupList->setCurrentRow(GroupList->count() - 1);
    return;
  }
  Ref<biz::ICustomerGroup> group = path ? BizCustomerManager()->GetCustomerGroup(path)
                                        : biz::TCustomerManager::CreateCustomerGroup();
  // A new group's name that was typed but not confirmed ends here as well. Its row stays in the
  // list without a path, the case GroupListChange answers with an empty customer list. For a
  // rename, blanks around the name make no difference: " Friends " over "Friends" counts as
  // unchanged.
  if (!group || aEnd != TGroupRow::eeConfirmed || trimmed.isEmpty() ||
      trimmed == FromUtf8(group->OCustomerGroup()->Name).trimmed()) {
    CloseGroupEdit(aRow);
    return;
  }
  group->OCustomerGroup()->Name = text.toStdString();
  // An existing group is saved under its own path, a new one under the folder that holds the
  // groups.
  const IResPath savePath = path ? path : FFloderPath;
  // The row widget can be deleted while the save runs; the QPointer then turns null and the
  // failure branch leaves it alone.
  QPointer<TGroupRow> named(aRow);
  Run(
      wkSaveGroup, GroupList, "",
      [savePath, group](vostra::PtrError aError) {
        return BizCustomerManager()->SaveCustomerGroup(savePath, group, aError);
      },
      [this, named](bool aOk, const Ref<IError>& aError) {
        if (aOk) {
          LoadGroups();
          return;
        }
        TUiUtils::AlertSysErrorMsgDlg(aError, elStreamline);
        if (named) named->SelectNameEdit();
      });
}

void TFreCustomer::GroupDeleteClick() {
  const int row = GroupList->currentRow();
  if (row < 0) return;
  DeleteGroup(GroupPathAt(row), GroupList->item(row)->text());
}

// Both ways to delete, the bar's button and the one in the row, come through here, so the tests
// are made once: no second deletion while one runs, and no built-in group or row without a path.
// Only a clear yes goes on.
void TFreCustomer::DeleteGroup(const IResPath& aPath, const QString& aRowText) {
  if (IsRunning(wkDeleteGroup) || !aPath || !TResPathUtils::IsEnterCustomerGroupPath(aPath)) return;
  Ref<biz::ICustomerGroup> group = BizCustomerManager()->GetCustomerGroup(aPath);
  // The stored name goes into the question; the row's text stands in if the group cannot be read.
  const std::string name = group ? group->OCustomerGroup()->Name : aRowText.toStdString();
  if (TUiUtils::AlertConfirmationMsgDlg(kFormatDeleteGroup, fmt::make_printf_args(name),
                                        mbtYesNO) != mrYes)
    return;
  vostra::IListResPath paths = vostra::MakeListResPath(1);
  paths->Obj().push_back(aPath);
  Run(
      wkDeleteGroup, GroupList, "",
      [paths](vostra::PtrError aError) {
        return BizCustomerManager()->DeleteCustomerGroups(paths, aError);
      },
      [this](bool aOk, const Ref<IError>& aError) {
        if (aOk)
          LoadGroups();
        else
          TUiUtils::AlertSysErrorMsgDlg(aError, elStreamline);
      });
}

// --- Customers ---------------------------------------------------------------

void TFreCustomer::ListCustomers(const Ref<vostra::IListOption>& aOption) {
  // A null option lists the whole group. A search passes its text as the option, so it looks only
  // within the chosen group. The result comes to CustomersArrived either way.
  FCustomerRefresh->RefreshList(-1, nullptr, FGroupPath, biz::ResType_Customer, aOption);
}

void TFreCustomer::BtnSearchClick() {
  // Before any group has been chosen there is nothing to search in.
  if (!FGroupPath) return;
  ListCustomers(MakeRef<biz::TListCustomerOption>(EditSearch->text().toStdString()));
}

// Return and Enter search. Escape only empties the field and leaves the list as it is, until the
// next search or choice of a group.
void TFreCustomer::EditSearchKeyDown(int aKey) {
  if (aKey == Qt::Key_Return || aKey == Qt::Key_Enter)
    BtnSearchClick();
  else if (aKey == Qt::Key_Escape)
    EditSearch->clear();
}

bool TFreCustomer::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == EditSearch && aEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      EditSearchKeyDown(key);
      // Reports the key as handled, so that neither the edit nor a widget above it acts on it too.
      // Other keys go on to the base class.
      return true;
    }
  }
  return TFreBase::eventFilter(aWatched, aEvent);
}

void TFreCustomer::CustomersArrived(const Ref<IResVisitor>& aVisitor) {
  // Takes the shared worker over from the group list: without the next two calls the customers
  // would be filled into the list that was set last.
  FCustomerAdapter->SetVisitor(aVisitor, true);
  FAdapterListWorker->SetListControl(CustomerList);
  FAdapterListWorker->SetAdapter(FCustomerAdapter);
  FFillingCustomers = true;
  FAdapterListWorker->FillList();
  FFillingCustomers = false;
  if (CustomerList->count() == 0) {
    // A group without customers, or a search without a hit, must not leave the previous customer
    // on the card.
    FCurrCustomer = nullptr;
    FCustomerPath = nullptr;
    EmptyCard();
    return;
  }
  {
    // As with the groups, the signal is blocked and the handler called once by hand, so the first
    // customer is loaded whether or not row 0 was current already.
    QSignalBlocker quiet(CustomerList);
    CustomerList->setCurrentRow(0);
  }
  CustomerListChange(0);
}

IResPath TFreCustomer::CustomerPathAt(int aRow) const {
  return aRow < 0 ? IResPath() : FCustomerAdapter->GetPath(aRow);
}

vostra::IListResPath TFreCustomer::SelectedCustomerPaths() const {
  // Qt promises no order for selectedItems, so the rows are sorted and the paths come in the order
  // of the list. Rows 4, 1 and 2 give the paths of 1, 2 and 4. Rows without a path are left out,
  // so the result can be empty.
  std::vector<int> rows;
  for (QListWidgetItem* item : CustomerList->selectedItems())
    rows.push_back(CustomerList->row(item));
  std::sort(rows.begin(), rows.end());
  vostra::IListResPath paths = vostra::MakeListResPath(static_cast<int>(rows.size()));
  for (int row : rows)
    if (IResPath path = CustomerPathAt(row)) paths->Obj().push_back(path);
  return paths;
}

void TFreCustomer::CustomerListChange(int aRow) {
  if (FFillingCustomers) return;
  IResPath path = CustomerPathAt(aRow);
  // Without a row, such as -1 for no current one, the card keeps what it shows.
  if (!path) return;
  FCustomerPath = path;
  // Reads the customer anew at each selection. If it cannot be read, the result is null,
  // ShowCustomer empties the card, and CustomerEditClick has nothing to edit.
  FCurrCustomer = BizCustomerManager()->GetCustomer(path);
  ShowCustomer(FCurrCustomer);
  // A read-only card takes no focus: the list keeps it.
  if (EdtName->focusPolicy() != Qt::NoFocus) EdtName->setFocus(Qt::OtherFocusReason);
}

// Opens an empty card for a customer that exists only in memory. Clearing FCustomerPath is what
// makes BtnConfirmClick save it into the current group instead of over the customer selected
// before.
void TFreCustomer::CustomerAddClick() {
  SetCardEditable(true);
  FCurrCustomer = biz::TCustomerManager::CreateCustomer();
  FCustomerPath = nullptr;
  ShowConfirmBar(true);
  EmptyCard();
  EdtName->setFocus(Qt::OtherFocusReason);
}

void TFreCustomer::CustomerEditClick() {
  // Only a customer that was read from a path can be edited; a new one is already in its edit.
  if (!FCurrCustomer || !FCustomerPath) return;
  SetCardEditable(true);
  ShowCustomer(FCurrCustomer);
  ShowConfirmBar(true);
  EdtName->setFocus(Qt::OtherFocusReason);
}

void TFreCustomer::BtnCancelClick() {
  // Comes before CustomerListChange below: with the card read-only again, that method does not
  // move the focus into the name field.
  SetCardEditable(false);
  ShowConfirmBar(false);
  // The first selected customer shows again.
  std::vector<int> rows;
  for (QListWidgetItem* item : CustomerList->selectedItems())
    rows.push_back(CustomerList->row(item));
  // The order of selectedItems is not fixed, so the topmost row is found by its number.
  // CustomerListChange then reads the stored customer again, which replaces everything typed. With
  // no usable row the card is emptied.
  if (!rows.empty() && CustomerPathAt(*std::min_element(rows.begin(), rows.end()))) {
    CustomerListChange(*std::min_element(rows.begin(), rows.end()));
    return;
  }
  FCurrCustomer = nullptr;
  FCustomerPath = nullptr;
  EmptyCard();
}

void TFreCustomer::BtnConfirmClick() {
  // A second click during the save does nothing, and without a customer there is nothing to copy
  // the fields into.
  if (IsRunning(wkSaveCustomer) || !FCurrCustomer) return;
  // Shows the reason and puts the focus where the input is missing. The checks run one at a time,
  // so the user sees the first problem only and the card stays editable.
  auto refuse = [](const std::string& aText, QWidget* aFocus) {
    TUiUtils::AlertErrorMsgDlg(aText);
    aFocus->setFocus(Qt::OtherFocusReason);
  };
  if (EdtName->text().trimmed().isEmpty())
    return refuse(vostra::SafeSprintf(kFormatCannotBeEmpty, kTextFieldNickName), EdtName);
  if (EdtEmail->text().trimmed().isEmpty())
    return refuse(vostra::SafeSprintf(kFormatCannotBeEmpty, kTextFieldEmail), EdtEmail);
  if (!TUiUtils::CheckEmail(EdtEmail->text().toStdString())) {
    refuse(kTextBadEmail, EdtEmail);
    EdtEmail->selectAll();
    return;
  }
  // Tests the shown text, not the id. An id that the table does not know shows as kTextUnknown,
  // which is not blank, so such a customer can still be saved.
  if (EdtIndustry->text().trimmed().isEmpty())
    return refuse(vostra::SafeSprintf(kFormatCannotBeEmpty, kTextFieldIndustry), EdtIndustry);

  // The work gets a copy of its own, taken now.
  Ref<biz::ICustomer> customer = FCurrCustomer->OCustomer()->Copy();
  // Only the copy is changed. If the save fails, FCurrCustomer still has its old values, while the
  // typed ones remain in the fields for another try.
  biz::TCustomer* fields = customer->OCustomer();
  fields->Name = EdtName->text().toStdString();
  fields->Company = EdtCompany->text().toStdString();
  fields->Email = EdtEmail->text().toStdString();
  fields->Tel = EdtPhone->text().toStdString();
  fields->Remark = EdtRemarks->text().toStdString();
  // The industry and the language are read from the tags that SetIndustry and SetLanguage left on
  // the buttons; the visible texts are only names.
  fields->IndustryId = TTags::TagString(EdtIndustry).toStdString();
  fields->Lang = TTags::Tag(BtnLang);
  // With a customer path the stored customer is saved again; without one the group's path makes it
  // a new customer of that group.
  const IResPath path = FCustomerPath ? FCustomerPath : FGroupPath;
  Run(
      wkSaveCustomer, CardPanel, "",
      [path, customer](vostra::PtrError aError) {
        return BizCustomerManager()->SaveCustomer(path, customer, aError);
      },
      [this](bool aOk, const Ref<IError>& aError) {
        if (aOk) {
          // The reload shows the saved customer's group list afresh. The card goes back to
          // read-only only here, on success.
          LoadGroups();
          ShowConfirmBar(false);
          SetCardEditable(false);
          return;
        }
        TUiUtils::AlertSysErrorMsgDlg(aError, elStreamline);
        EdtName->setFocus(Qt::OtherFocusReason);
      });
}

void TFreCustomer::CustomerDeleteClick() {
  if (IsRunning(wkDeleteCustomers)) return;
  vostra::IListResPath paths = SelectedCustomerPaths();
  const int count = static_cast<int>(paths->Obj().size());
  if (count == 0) {
    TUiUtils::AlertInformationMsgDlg(kTextNoCustomerChosen);
    return;
  }
  int answer;
  // For one customer the question gives the name, for more it gives the number, such as 3.
  if (count == 1) {
    const std::string name = CustomerList->selectedItems().front()->text().toStdString();
    answer = TUiUtils::AlertConfirmationMsgDlg(kFormatDeleteOneCustomer,
                                               fmt::make_printf_args(name), mbtYesNO);
  } else {
    answer = TUiUtils::AlertConfirmationMsgDlg(kFormatDeleteCustomers, fmt::make_printf_args(count),
                                               mbtYesNO);
  }
  if (answer == mrNo) return;
  Run(
      wkDeleteCustomers, CustomerList, kTextDeleting,
      [paths](vostra::PtrError aError) {
        return BizCustomerManager()->DeleteCustomer(paths, aError);
      },
      [this](bool aOk, const Ref<IError>& aError) {
        if (aOk)
          LoadGroups();
        else
          TUiUtils::AlertSysErrorMsgDlg(aError, elStreamline);
      });
}

// The row is turned into a path, and the selection into a list of paths, before the work starts.
// The work therefore does not depend on row numbers or widgets that may change meanwhile.
void TFreCustomer::MoveCustomersTo(int aGroupRow) {
  if (IsRunning(wkMoveCustomers)) return;
  const IResPath target = GroupPathAt(aGroupRow);
  vostra::IListResPath paths = SelectedCustomerPaths();
  if (paths->Obj().empty()) {
    TUiUtils::AlertInformationMsgDlg(kTextNoContactSelected);
    return;
  }
  Run(
      wkMoveCustomers, CustomerList, "",
      [paths, target](vostra::PtrError aError) {
        return BizCustomerManager()->MoveCustomerToGroup(paths, target, aError);
      },
      [this](bool aOk, const Ref<IError>& aError) {
        if (aOk)
          LoadGroups();
        else
          TUiUtils::AlertSysErrorMsgDlg(aError, elStreamline);
      });
}

// --- The card ----------------------------------------------------------------

void TFreCustomer::ShowCustomer(const Ref<biz::ICustomer>& aCustomer) {
  // Null stands for a customer that could not be read.
  if (!aCustomer) {
    EmptyCard();
    return;
  }
  biz::TCustomer* customer = aCustomer->OCustomer();
  EdtName->setText(FromUtf8(customer->Name));
  EdtCompany->setText(FromUtf8(customer->Company));
  EdtEmail->setText(FromUtf8(customer->Email));
  EdtPhone->setText(FromUtf8(customer->Tel));
  EdtRemarks->setText(FromUtf8(customer->Remark));
  SetLanguage(customer->Lang);
  SetIndustry(customer->IndustryId);
  // setText leaves the cursor at the end, which would show only the tail of a long text in a
  // narrow field.
  for (QLineEdit* edit : {EdtName, EdtCompany, EdtEmail, EdtPhone, EdtRemarks})
    edit->setCursorPosition(0);
}

// Also resets the tags: language 0 and an empty industry id, so a new customer inherits nothing
// from the one shown before. FCurrCustomer and FCustomerPath are left to the caller.
void TFreCustomer::EmptyCard() {
  for (QLineEdit* edit : {EdtName, EdtCompany, EdtEmail, EdtPhone, EdtRemarks}) edit->clear();
  SetLanguage(0);
  SetIndustry({});
}

void TFreCustomer::SetLanguage(int aLang) {
  // The tag is the value that a save reads; the text and the mark only show it.
  TTags::SetTag(BtnLang, aLang);
  BtnLang->setText(FromUtf8(TUiUtils::LangIdTOLangStr(aLang)));
  const std::string style = TUiUtils::GetLangStyleName(aLang);
  // A language without a style has no mark: the old text may stay in ImageIcon, as it is hidden
  // below.
  if (!style.empty()) {
    ImageIcon->setText(QString::fromStdString(TUiUtils::GetLangMarkText(style)));
    TSkin::Restyle(ImageIcon, style.c_str());
  }
  ImageIcon->setVisible(!style.empty());
  // The name leaves room for the mark.
  BtnLang->setProperty(kLangMarkProperty, !style.empty());
  // Changing a property does not make Qt apply the style sheet again. Taking the style off and
  // putting it on does, so rules that depend on the property take effect.
  BtnLang->style()->unpolish(BtnLang);
  BtnLang->style()->polish(BtnLang);
}

void TFreCustomer::SetIndustry(const std::string& aIndustryId) {
  // The id stays even when the table does not know it, so that a save keeps it.
  TTags::SetTagString(EdtIndustry, FromUtf8(aIndustryId));
  // No industry leaves the text blank, which BtnConfirmClick refuses; an unknown one gets
  // kTextUnknown further down.
  if (aIndustryId.empty()) {
    EdtIndustry->setText({});
    return;
  }
  auto* config = biz::BizConfigManager();
  IResPath path = config->ConfigItemPathOfIndustry()->Append(
      MakeRef<vostra::TResId>(biz::ResType_Industry, aIndustryId));
  Ref<biz::IIndustry> industry = config->GetIndustry(path);
  // The name goes through ButtonText because the field is a button: "R&D" is set as "R&&D" and
  // shows as "R&D".
  EdtIndustry->setText(industry ? ButtonText(FromUtf8(industry->OIndustry()->Name))
                                : QString::fromUtf8(kTextUnknown));
}

void TFreCustomer::SetCardEditable(bool aEditable) {
  for (QLineEdit* edit : {EdtName, EdtCompany, EdtEmail, EdtPhone, EdtRemarks}) {
    edit->setReadOnly(!aEditable);
    // Besides keeping the focus out of a read-only card, this policy is what CustomerListChange
    // tests before it focuses the name.
    edit->setFocusPolicy(aEditable ? Qt::StrongFocus : Qt::NoFocus);
    // The style sheet draws read-only edits as plain text.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
  }
  BtnLang->setEnabled(aEditable);
  SpeedButton7->setVisible(aEditable);
  EdtIndustry->setEnabled(aEditable);
}

void TFreCustomer::ShowConfirmBar(bool aShow) {
  // LeftBar, with the button that adds a customer, goes together with RightBar, so no other add,
  // edit or delete can be started from the bars during an edit.
  ConfirmBar->setVisible(aShow);
  RightBar->setVisible(!aShow);
  LeftBar->setVisible(!aShow);
}

void TFreCustomer::BtnLangClick() {
  // The width is fixed before adjustSize, which then works out the height for it. The popup opens
  // directly under the button, with the left edges in line.
  LangPopup->setFixedWidth(BtnLang->width());
  LangPopup->adjustSize();
  LangPopup->move(BtnLang->mapToGlobal(QPoint(0, BtnLang->height())));
  LangPopup->show();
}

void TFreCustomer::SpeedButton7Click() { BtnLangClick(); }

void TFreCustomer::LangBtn1Click(QPushButton* aSender) {
  SetLanguage(TTags::Tag(aSender));
  LangPopup->hide();
}

void TFreCustomer::EdtIndustryClick() {
  // The chooser may answer after the frame is gone, so the callback holds a QPointer instead of
  // this. An empty answer leaves the industry as it was.
  QPointer<TFreCustomer> self(this);
  TUiUtils::AlertGetIndustry(EdtIndustry, [self](const IResPath& aPath) {
    if (!self || !aPath || !aPath->Last()) return;
    self->SetIndustry(aPath->Last()->Id());
  });
}

// --- Work --------------------------------------------------------------------

void TFreCustomer::Run(TWork aKind, QWidget* aCover, const char* aText, TWorkProc aWork,
                       TWorkDone aDone) {
  // Runs aWork under an overlay on aCover and hands its result to aDone. It does not test whether
  // the same kind is running already: callers ask IsRunning first.
  struct TOutcome {
    bool Ok = false;
    Ref<IError> Error;
  };
  // Shared by both callbacks: the work writes the result and the completion reads it, after Run
  // itself has returned.
  auto outcome = std::make_shared<TOutcome>();
  FRunning[aKind] = true;
  // The completion is dropped when the covered control, and so the frame,
  // went meanwhile.
  TProgressUtils::ProgressHud(
      THudTarget(aCover), aText, false, nullptr, nullptr,
      [outcome, work = std::move(aWork)](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        outcome->Ok = work(&outcome->Error);
      },
      [this, aKind, outcome, done = std::move(aDone)](const Ref<IProgressHud>& aHud, bool) {
        // The overlay goes first: what follows may show a box or put the
        // focus into what it covered.
        aHud->Hide();
        // Cleared before aDone, so that what follows, such as a retry after an error, finds this
        // kind of work free again.
        FRunning[aKind] = false;
        done(outcome->Ok, outcome->Error);
      });
}

}  // namespace ui
