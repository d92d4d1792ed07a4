#include "ui/inquiry/FrameInquiryInfo.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/core/ParseNumber.h"
#include "framework/error/Error.h"
#include "framework/log/Log.h"
#include "framework/manager/ResourceManager.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/server/ServerDriver.h"
#include "ui/UiTexts.h"
#include "ui/core/Timings.h"
#include "ui/inquiry/InquiryObservers.h"
#include "ui/inquiry/InquiryRows.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/NoPlatformPanel.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/ListImpls.h"
#include "ui/kit/adapter/RowWidgets.h"

namespace ui {

using inquiry::InquiryManager;
using inquiry::TRcInquiry;
using inquiry::TRcResId;
using inquiry::TRcResPath;
using vostra::IArcObject;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

namespace {

QColor Argb(unsigned aColor) { return QColor::fromRgba(aColor); }

void SetFontColor(QWidget* aRow, const char* aElement, unsigned aColor) {
  auto* label = aRow ? aRow->findChild<QLabel*>(QLatin1String(aElement)) : nullptr;
  if (!label) return;
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Argb(aColor));
  label->setPalette(palette);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(Argb(aColor).name(QColor::HexArgb)));
}

void SetBold(QWidget* aRow, const char* aElement, bool aBold) {
  auto* label = aRow ? aRow->findChild<QLabel*>(QLatin1String(aElement)) : nullptr;
  if (!label) return;
  QFont font = label->font();
  font.setBold(aBold);
  label->setFont(font);
}

QString Text(const std::string& aText) { return QString::fromStdString(aText); }

QDateTime ToQDateTime(const vostra::TDateTime& aDate) {
  const vostra::TDateTime::Parts parts = aDate.Decode();
  return QDateTime(QDate(parts.Year, parts.Month, parts.Day),
                   QTime(parts.Hour, parts.Minute, parts.Second));
}

// The buyers' and inquiries' filter: none for an empty search.
Ref<inquiry::TInquiryManager::TGetInquirysOpertion> FilterOf(const QString& aSearch) {
  if (aSearch.isEmpty()) return nullptr;
  auto filter = inquiry::TInquiryManager::TGetInquirysOpertion::Create();
  filter->SetTitleContainText(aSearch.toStdString());
  filter->SetContentContainText(aSearch.toStdString());
  return filter;
}

Ref<TRcResPath> Child(const TRcResPath* aPath, inquiry::TResType aType, const std::string& aId) {
  if (!aPath) return nullptr;
  return aPath->Append(TRcResId::Create(aType, aId).get());
}

// A row of a list box: its widget, made on first use.
QWidget* RowWidget(QListWidget* aList, QListWidgetItem* aItem, const char* aStyle) {
  QWidget* widget = aList->itemWidget(aItem);
  if (!widget) {
    widget = TAdapterRowWidgets::Make(QString::fromLatin1(aStyle));
    if (widget) aList->setItemWidget(aItem, widget);
  }
  return widget;
}

}  // namespace

// --- rows -------------------------------------------------------------------

// Fills the platform rows: the library's row is hidden; a platform shows
// the picture of its kind (its kind's name where there is none) and the
// number of buyers with unread inquiries.
class TFreInquiryInfo::TPlatformDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  explicit TPlatformDelegate(TFreInquiryInfo* aOwner) : FOwner(aOwner) {}

  bool UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) override {
    const IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
    QWidget* row = aItem->GetItem();
    if (!FOwner || !path || !row) return true;
    QListWidgetItem* listItem = nullptr;
    if (auto list = vostra::RefCast<TListBoxAdapterList>(aItem)) listItem = list->CurrentListItem();
    const Ref<biz::IPlatform> platform = biz::BizPlatformManager()->GetPlatform(path);
    if (biz::TResPathUtils::IsQuellinPlatformPath(path)) {
      if (listItem) {
        listItem->setHidden(true);
        listItem->setSizeHint(QSize(0, 0));
      }
      aItem->SetText(platform ? Text(platform->OPlatform()->RealPlatformName) : QString());
      return true;
    }
    if (listItem) listItem->setHidden(false);
    const std::string kind = platform ? platform->OPlatform()->RealPlatformId : std::string();
    auto* icon = row->findChild<QLabel*>(QStringLiteral("Icon"));
    auto* name = row->findChild<QLabel*>(QStringLiteral("TextName"));
    const std::optional<int> number = vostra::ParseInteger<int>(kind);
    const QPixmap image = number ? TUiUtils::GetPlatformImage(*number, true) : QPixmap();
    if (icon) {
      icon->setVisible(!image.isNull());
      if (image.isNull())
        icon->clear();
      else
        icon->setPixmap(image);
    }
    if (name) {
      name->setVisible(image.isNull());
      name->setText(number ? Text(TUiUtils::GetPlatformName(*number)) : Text(kind));
    }
    // Without a mail account there is nothing to count.
    const Ref<TRcResPath> inquiries = Child(FOwner->FPath.get(), inquiry::rtPlatform, kind);
    const int count = inquiries ? InquiryManager()->GetNewInquiryBuyers(inquiries.get()) : 0;
    aItem->SetText(QString::number(count));
    if (auto* counter = row->findChild<QLabel*>(QStringLiteral("TextCount"))) {
      counter->setText(QString::number(count));
      counter->setVisible(count != 0);
    }
    return true;
  }
  // The frame goes: nothing is filled any more.
  void ClearOwner() { FOwner = nullptr; }

 protected:
  ~TPlatformDelegate() override = default;

 private:
  QPointer<TFreInquiryInfo> FOwner;
};

// The buyers of a platform: one row per buyer, named by the buyer's newest
// inquiry.
class TFreInquiryInfo::TRcContactAdapter : public TRcListAdapter {
 public:
  explicit TRcContactAdapter(TFreInquiryInfo* aOwner)
      : TRcListAdapter(aOwner->lbContacts), FOwner(aOwner) {}

 protected:
  ~TRcContactAdapter() override = default;

  void BeforeloadData() override { FOwner->ClearInquiries(); }

  QListWidgetItem* AddItem() override {
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(0, kContactRowHeight));
    item->setData(Qt::UserRole, ListBox()->count());
    return item;
  }

  void UpdateItem(QListWidgetItem* aListboxItem) override {
    const int row = ListBox()->row(aListboxItem);
    const Ref<TRcResPath> path = GetPath(row);
    const Ref<TRcInquiry> inquiry = InquiryManager()->GetInquiry(path.get());
    QWidget* widget = RowWidget(ListBox(), aListboxItem, kStyleInquiryContactItem);
    if (!inquiry || !widget) return;
    // The row's text is for screen readers; the row widget shows the parts.
    aListboxItem->setData(Qt::AccessibleTextRole,
                          QStringLiteral("From:[%1] Subject:[%2] ")
                              .arg(Text(inquiry->Buyer()), Text(inquiry->MessageTitle())));
    std::string name;
    std::string address;
    inquiry::SplitEmailAddress(inquiry->Buyer(), name, address);
    if (auto* email = widget->findChild<QLabel*>(QStringLiteral("contactemail")))
      email->setText(Text(address));
    if (auto* user = widget->findChild<QLabel*>(QStringLiteral("contactname")))
      user->setText(Text(name));
    aListboxItem->setData(Qt::UserRole + 1, Text(address));
    if (auto* flag = widget->findChild<QLabel*>(QStringLiteral("newflag")))
      flag->setVisible(InquiryManager()->GetBuyerNewInquirys(path.get()) > 0);
    FOwner->PaintContact(row, false);
  }

 private:
  TFreInquiryInfo* FOwner;
};

// The inquiries of one buyer, oldest first; none is chosen on loading.
class TFreInquiryInfo::TRcInquiryAdapter : public TRcListAdapter {
 public:
  explicit TRcInquiryAdapter(TFreInquiryInfo* aOwner) : TRcListAdapter(aOwner->lbMailDetail) {}

 protected:
  ~TRcInquiryAdapter() override = default;

  void AfterloadData() override {}

  QListWidgetItem* AddItem() override {
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(0, kInquiryRowHeight));
    item->setData(Qt::UserRole, ListBox()->count());
    return item;
  }

  void UpdateItem(QListWidgetItem* aListboxItem) override {
    const Ref<TRcResPath> path = GetPath(ListBox()->row(aListboxItem));
    const Ref<TRcInquiry> inquiry = InquiryManager()->GetInquiry(path.get());
    QWidget* widget = RowWidget(ListBox(), aListboxItem, kStyleInquiryItem);
    if (!inquiry || !widget) return;
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    const std::string& title =
        inquiry->TarMessageTitle().empty() ? inquiry->MessageTitle() : inquiry->TarMessageTitle();
    aListboxItem->setData(Qt::AccessibleTextRole, Text(title));
    const QDateTime date = ToQDateTime(inquiry->Date());
    if (auto* label = widget->findChild<QLabel*>(QStringLiteral("messagetitle")))
      label->setText(Text(title));
    if (auto* label = widget->findChild<QLabel*>(QStringLiteral("time")))
      label->setText(QLocale::c().toString(date, QStringLiteral("AP hh:mm")));
    if (auto* label = widget->findChild<QLabel*>(QStringLiteral("date")))
      label->setText(date.toString(QStringLiteral("yy-MM-dd")));
    SetFontColor(widget, "messagetitle", kColorNormal);
    SetBold(widget, "messagetitle", !inquiry->SeenFlag());
  }
};

// --- the form ----------------------------------------------------------------

TFreInquiryInfo::TFreInquiryInfo(QWidget* aParent, TMessageDispatcher* aMsgSys)
    : TFreBase(aParent),
      FMsgSys(aMsgSys ? aMsgSys : new TMessageDispatcher(this)),
      FAdapter(MakeRef<TResVisitorAdapter>()),
      FWorker(MakeRef<TAdapterListWorker>()) {
  setObjectName("FreInquiryInfo");
  TInquiryPlatformRow::Register();
  TAdapterRowWidgets::Register(kStyleInquiryContactItem, [] { return new TInquiryContactRow(); });
  TAdapterRowWidgets::Register(kStyleInquiryItem, [] { return new TInquiryRow(); });
  BuildPlatformPanel();

  auto* client = new QVBoxLayout(ClientPanel);
  client->setContentsMargins(0, 0, 0, 0);
  client->setSpacing(0);
  lyClient = new QWidget(ClientPanel);
  lyClient->setObjectName("lyClient");
  auto* content = new QVBoxLayout(lyClient);
  content->setContentsMargins(12, 8, 0, 0);
  content->setSpacing(8);
  BuildToolbar(lyClient);
  BuildLists(lyClient);
  client->addWidget(lyClient);
  BuildNoPlatform();
  client->addWidget(NoPlatform);
  NoPlatform->hide();

  FSearchTimer = new QTimer(this);
  FSearchTimer->setSingleShot(true);
  connect(FSearchTimer, &QTimer::timeout, this, [this] { BtnSearchClick(); });
  ConnectActions();

  FContactAdapter = MakeRef<TRcContactAdapter>(this);
  FInquiryAdapter = MakeRef<TRcInquiryAdapter>(this);
  FPlatformDelegate = MakeRef<TPlatformDelegate>(this);
  FAdapter->SetItemType(aitCustomStyle);
  FAdapter->SetItemStyleName(QString::fromLatin1(kStyleInquiryPlatformItem));
  FAdapter->SetItemHeight(kPlatformRowHeight);
  FAdapter->SetItemDelegate(FPlatformDelegate);

  FRefresh = MakeRef<TListRefresh>(LeftPanel);
  FRefresh->SetNormalExecuting([](const Ref<IArcObject>& aData, vostra::PtrError aError) {
    auto data = vostra::RefCast<TRefreshData>(aData);
    if (!data || !data->Path()) {
      vostra::TError::SetErrorResult(false, aError, vostra::TError::Make(vostra::ecParamError));
      return;
    }
    data->SetVisitor(
        biz::BizResourceManager()->List(data->Path(), biz::ResType_Platform, nullptr, aError));
  });
  FRefresh->SetNormalUpdate([this](int, const Ref<IArcObject>& aData) {
    auto data = vostra::RefCast<TRefreshData>(aData);
    if (data && data->Visitor()) ShowPlatforms(data->Visitor());
  });
  FWorker->SetListControl(lbPlatform);
  FWorker->SetAdapter(FAdapter);
  InitEvents();
}

TFreInquiryInfo::~TFreInquiryInfo() { UnInit(); }

void TFreInquiryInfo::UnInit() {
  if (FUnInitDone) return;
  FUnInitDone = true;
  FWorker->SetListControl(nullptr);
  FWorker->SetAdapter(nullptr);
  FPlatformDelegate->ClearOwner();
  FAdapter->SetItemDelegate(nullptr);
  FRefresh->ClearOwner();
  FResPath = nullptr;
  UnInitEvents();
}

void TFreInquiryInfo::BuildPlatformPanel() {
  auto* left = new QVBoxLayout(LeftPanel);
  left->setContentsMargins(8, 8, 8, 8);
  left->setSpacing(8);
  lbPlatform = new QListWidget(LeftPanel);
  lbPlatform->setObjectName("lbPlatform");
  lbPlatform->setAccessibleName(QString::fromUtf8(kTextInquiryPlatformsName));
  TSkin::SetStyleLookup(lbPlatform, "StoreList");
  lbPlatform->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  left->addWidget(lbPlatform, 1);
  connect(lbPlatform, &QListWidget::currentRowChanged, this,
          [this](int aRow) { lbPlatformChange(aRow); });

  // What the mail thread is doing, under the platforms.
  lyProgress = new QWidget(LeftPanel);
  lyProgress->setObjectName("lyProgress");
  auto* progress = new QVBoxLayout(lyProgress);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->setSpacing(4);
  lbTasks = TSkin::StyledLabel(lyProgress, "", "InquiryProgressText", "lbTasks");
  lbTasks->hide();
  lbTile = TSkin::StyledLabel(lyProgress, "", "InquiryProgressTitle", "lbTile");
  ProgressBar = new QProgressBar(lyProgress);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setTextVisible(false);
  ProgressBar->setFixedHeight(6);
  ProgressBar->setRange(0, 0);
  lbTasksProgress = TSkin::StyledLabel(lyProgress, "", "InquiryProgressText", "lbTasksProgress");
  lbTaskMsg = TSkin::StyledLabel(lyProgress, "", "InquiryProgressText", "lbTaskMsg");
  for (QWidget* part : {static_cast<QWidget*>(lbTasks), static_cast<QWidget*>(lbTile),
                        static_cast<QWidget*>(ProgressBar), static_cast<QWidget*>(lbTasksProgress),
                        static_cast<QWidget*>(lbTaskMsg)})
    progress->addWidget(part);
  for (QLabel* label : {lbTile, lbTasksProgress, lbTaskMsg}) label->setWordWrap(true);
  left->addWidget(lyProgress);
  lyProgress->hide();
}

void TFreInquiryInfo::BuildToolbar(QWidget* aParent) {
  auto* bar = new QWidget(aParent);
  bar->setObjectName("InquiryToolbar");
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 12, 0);
  layout->setSpacing(8);
  lbPlatformTitle =
      TSkin::StyledLabel(bar, kTextInquiryTitle, "InquiryTitleText", "lbPlatformTitle");
  layout->addWidget(lbPlatformTitle);
  layout->addStretch(1);
  ReciveMail = TSkin::StyledButton(bar, "ReciveMail", kTextInquiryReceive, "InquiryToolButton");
  WriteMail = TSkin::StyledButton(bar, "WriteMail", kTextInquiryWrite, "InquiryToolButton");
  ReplyMail = TSkin::StyledButton(bar, "ReplyMail", kTextInquiryReply, "InquiryToolButton");
  ViewMail = TSkin::StyledButton(bar, "ViewMail", kTextInquiryView, "InquiryToolButton");
  DeleteMail = TSkin::StyledButton(bar, "DeleteMail", kTextInquiryDelete, "InquiryToolButton");
  for (QPushButton* button : {ReciveMail, WriteMail, ReplyMail, ViewMail, DeleteMail}) {
    button->setMinimumSize(60, 28);
    layout->addWidget(button);
  }
  // Writing and replying are part of the tab but not of its layout.
  WriteMail->hide();
  ReplyMail->hide();
  connect(ReciveMail, &QPushButton::clicked, this, [this] { ReciveMailClick(); });

  EditSearch = new QLineEdit(bar);
  EditSearch->setObjectName("EditSearch");
  EditSearch->setPlaceholderText(QString::fromUtf8(kTextContactSearchPrompt));
  EditSearch->setMinimumWidth(160);
  TSkin::SetStyleLookup(EditSearch, "InquirySearch");
  layout->addWidget(EditSearch);
  BtnSearch = TSkin::StyledButton(bar, "BtnSearch", kTextInquirySearch, "InquiryToolButton");
  BtnSearch->setMinimumSize(50, 28);
  layout->addWidget(BtnSearch);
  connect(EditSearch, &QLineEdit::textEdited, this, [this] { EditSearchChange(); });
  connect(EditSearch, &QLineEdit::returnPressed, this, [this] { BtnSearchClick(); });
  connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearchClick(); });
  aParent->layout()->addWidget(bar);
}

void TFreInquiryInfo::BuildLists(QWidget* aParent) {
  auto* lists = new QWidget(aParent);
  lists->setObjectName("InquiryLists");
  auto* layout = new QHBoxLayout(lists);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  lbContacts = new QListWidget(lists);
  lbContacts->setObjectName("lbContacts");
  lbContacts->setAccessibleName(QString::fromUtf8(kTextInquiryContactsName));
  TSkin::SetStyleLookup(lbContacts, "InquiryContacts");
  lbContacts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbContacts->setFixedWidth(240);
  layout->addWidget(lbContacts);
  connect(lbContacts, &QListWidget::currentRowChanged, this,
          [this](int aRow) { lbContactsChange(aRow); });

  auto* mails = new QWidget(lists);
  auto* right = new QVBoxLayout(mails);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(6);
  layoutrighttop = new QWidget(mails);
  layoutrighttop->setObjectName("layoutrighttop");
  auto* header = new QHBoxLayout(layoutrighttop);
  header->setContentsMargins(8, 4, 12, 4);
  header->setSpacing(8);
  Name = TSkin::StyledLabel(layoutrighttop, "", "InquiryHeaderName", "Name");
  // The address gives way to the date and time rather than widen the window.
  Email = new TElidedLabel(layoutrighttop);
  Email->setObjectName("Email");
  TSkin::SetStyleLookup(Email, "InquiryHeaderText");
  lbData = TSkin::StyledLabel(layoutrighttop, "", "InquiryHeaderText", "lbData");
  lbTime = TSkin::StyledLabel(layoutrighttop, "", "InquiryHeaderText", "lbTime");
  IconAttachment = TSkin::StyledLabel(layoutrighttop, "", "InquiryHeaderText", "IconAttachment");
  IconAttachment->hide();
  header->addWidget(Name);
  header->addWidget(Email, 1);
  header->addWidget(IconAttachment);
  header->addWidget(lbData);
  header->addWidget(lbTime);
  right->addWidget(layoutrighttop);
  layoutrighttop->hide();
  lbMailDetail = new QListWidget(mails);
  lbMailDetail->setObjectName("lbMailDetail");
  lbMailDetail->setAccessibleName(QString::fromUtf8(kTextInquiryMailsName));
  TSkin::SetStyleLookup(lbMailDetail, "InquiryMails");
  lbMailDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  right->addWidget(lbMailDetail, 1);
  connect(lbMailDetail, &QListWidget::currentRowChanged, this,
          [this](int aRow) { lbMailDetailChange(aRow); });
  layout->addWidget(mails, 1);
  aParent->layout()->addWidget(lists);
  static_cast<QVBoxLayout*>(aParent->layout())->setStretchFactor(lists, 1);
}

void TFreInquiryInfo::BuildNoPlatform() {
  auto* panel = new TNoPlatformPanel(ClientPanel, {.ObjectName = "NoPlatform",
                                                   .Title = kTextNoPlatform,
                                                   .Hint = kTextNoPlatformHint,
                                                   .LinkName = "Text3",
                                                   .TitleName = "Text1",
                                                   .HintName = "Text2"});
  NoPlatform = panel;
  Text3 = panel->Link();
  connect(Text3, &QPushButton::clicked, this, [this] { Text3Click(); });
  btnBuyPlatForm = panel->AddButton("btnBuyPlatForm", kTextInquiryBuyNow, "DefaultRedButton");
  connect(btnBuyPlatForm, &QPushButton::clicked, this, [this] { btnBuyPlatFormClick(); });
}

// --- platforms ------------------------------------------------------------------

void TFreInquiryInfo::Init(const IResPath& aRespath) {
  vostra::TLog::O(vostra::lolInfo, "询盘窗口初始化");
  Ctrl_UpdateResPath();
  FResPath = biz::BizPlatformManager()->PlatformFolderPath(aRespath);
  Ui_RefreshPlatForm();
}

void TFreInquiryInfo::Ctrl_UpdateResPath() {
  FPath = inquiry::ConfigManager()->AccountResPath();
  FAccount = FPath ? inquiry::AccountManager()->GetAccount(FPath.get()) : nullptr;
}

void TFreInquiryInfo::Ui_RefreshPlatForm() {
  FSearchTimer->stop();
  ++FRefreshCount;
  {
    const QSignalBlocker block(lbPlatform);
    FAdapter->SetVisitor(nullptr, true);
    FWorker->FillList();
  }
  FContactAdapter->SetResidList(nullptr);
  FContactAdapter->FillList();
  ClearInquiries();
  FRefresh->RefreshNormal(-1, MakeRef<TRefreshData>(FResPath));
}

void TFreInquiryInfo::ShowPlatforms(const Ref<vostra::IResVisitor>& aVisitor) {
  FAdapter->SetVisitor(aVisitor, true);
  int first = -1;
  {
    const QSignalBlocker block(lbPlatform);
    FWorker->FillList();
    for (int row = 0; row < lbPlatform->count() && first < 0; ++row)
      if (!lbPlatform->item(row)->isHidden() && FAdapter->GetPath(row)) first = row;
    lbPlatform->setCurrentRow(first);
  }
  // The library's row is never shown: a user with only that has no
  // platform of his own, and the offer takes the whole tab.
  LeftPanel->setVisible(first >= 0);
  NoPlatform->setVisible(first < 0);
  lyClient->setVisible(first >= 0);
  if (first >= 0) lbPlatformChange(first);
}

Ref<TRcResPath> TFreInquiryInfo::Ctrl_GetPlatFormPath(int aRow) const {
  const IResPath path = aRow >= 0 ? FAdapter->GetPath(aRow) : nullptr;
  const Ref<biz::IPlatform> platform =
      path ? biz::BizPlatformManager()->GetPlatform(path) : nullptr;
  if (!platform) return nullptr;
  return Child(FPath.get(), inquiry::rtPlatform, platform->OPlatform()->RealPlatformId);
}

int TFreInquiryInfo::Ctrl_FindPlatFormIndex(const TRcResPath* aPath) const {
  // Any path below a platform names it by its second id.
  if (!inquiry::IsAccountPlatformPath(aPath)) return -1;
  const TRcResId* kind = aPath->At(1);
  for (int row = 0; row < lbPlatform->count(); ++row) {
    const Ref<TRcResPath> path = Ctrl_GetPlatFormPath(row);
    if (path && path->Count() > 1 && path->At(1)->Id() == kind->Id()) return row;
  }
  return -1;
}

void TFreInquiryInfo::Ui_RefreshPlatFormCount(int aRow) {
  QListWidgetItem* item = lbPlatform->item(aRow);
  QWidget* row = item ? lbPlatform->itemWidget(item) : nullptr;
  const Ref<TRcResPath> path = Ctrl_GetPlatFormPath(aRow);
  if (!row || !path) return;
  const int count = InquiryManager()->GetNewInquiryBuyers(path.get());
  if (auto* counter = row->findChild<QLabel*>(QStringLiteral("TextCount"))) {
    counter->setText(QString::number(count));
    counter->setVisible(count != 0);
  }
}

void TFreInquiryInfo::Ui_RefreshPlatFormCounts() {
  lbPlatform->setUpdatesEnabled(false);
  for (int row = 0; row < lbPlatform->count(); ++row) Ui_RefreshPlatFormCount(row);
  lbPlatform->setUpdatesEnabled(true);
}

void TFreInquiryInfo::lbPlatformChange(int aRow) {
  Ui_ClearInquiryHeader();
  vostra::TLog::O(vostra::lolDebug, "lbPlatformChange", std::to_string(aRow));
  const Ref<TRcResPath> path = Ctrl_GetPlatFormPath(aRow);
  if (!path) {
    FContactAdapter->SetResidList(nullptr);
    FContactAdapter->FillList();
    return;
  }
  Ctrl_LoadContact(path, EditSearch->text());
}

// --- buyers and inquiries -------------------------------------------------------

void TFreInquiryInfo::Ctrl_LoadContact(const Ref<TRcResPath>& aRespath, const QString& aSearch) {
  const auto filter = FilterOf(aSearch);
  FBuyerItemIndex = 0;
  const QSignalBlocker block(lbContacts);
  FContactAdapter->SetResPath(aRespath);
  FContactAdapter->SetResidList(InquiryManager()->GetInquiryBuyerIds(aRespath.get(), filter.get()));
  FContactAdapter->FillList();
  // Filled with its signals held: the first buyer's inquiries load here.
  lbContactsChange(lbContacts->currentRow());
}

void TFreInquiryInfo::PaintContact(int aRow, bool aSelected) {
  QListWidgetItem* item = lbContacts->item(aRow);
  QWidget* row = item ? lbContacts->itemWidget(item) : nullptr;
  if (!row) return;
  const unsigned color = aSelected ? kColorSelected : kColorNormal;
  SetFontColor(row, "contactemail", color);
  SetFontColor(row, "contactname", color);
  const char* picture = aSelected ? "inquirycontactselected.png" : "inquirycontactnormal.png";
  auto* icon = row->findChild<QLabel*>(QStringLiteral("icon"));
  if (!icon || !std::filesystem::exists(TSkin::Folder() / picture)) return;
  icon->setPixmap(
      TSkin::Pixmap(QString::fromLatin1(picture), icon->size(), icon->devicePixelRatioF()));
}

void TFreInquiryInfo::lbContactsChange(int aRow) {
  vostra::TLog::O(vostra::lolDebug, "lbContactsChange", std::to_string(aRow));
  PaintContact(FBuyerItemIndex, false);
  if (aRow >= 0) {
    PaintContact(aRow, true);
    FBuyerItemIndex = aRow;
  }
  const Ref<TRcResPath> path = ContactPath(aRow);
  if (!path) {
    ClearInquiries();
    return;
  }
  Ctrl_LoadInquiry(path, EditSearch->text());
}

void TFreInquiryInfo::Ctrl_LoadInquiry(const Ref<TRcResPath>& aRespath, const QString& aSearch) {
  const Ref<TRcInquiry> inquiry = InquiryManager()->GetInquiry(aRespath.get());
  Ui_ShowInquiryHeader(inquiry.get());
  const auto filter = FilterOf(aSearch);
  FInquiryItemIndex = 0;
  const QSignalBlocker block(lbMailDetail);
  FInquiryAdapter->SetResPath(aRespath);
  FInquiryAdapter->SetResidList(
      inquiry ? InquiryManager()->GetInquiryIds(aRespath.get(), inquiry->Buyer(), filter.get())
              : nullptr);
  FInquiryAdapter->FillList();
}

void TFreInquiryInfo::ClearInquiries() {
  const QSignalBlocker block(lbMailDetail);
  FInquiryAdapter->SetResidList(nullptr);
  FInquiryAdapter->FillList();
  FInquiryItemIndex = 0;
  Ui_ClearInquiryHeader();
}

void TFreInquiryInfo::lbMailDetailChange(int aRow) {
  vostra::TLog::O(vostra::lolDebug, "lbMailDetailChange", std::to_string(aRow));
  if (aRow < 0) return;
  auto paint = [this](int aIndex, unsigned aColor) {
    QListWidgetItem* item = lbMailDetail->item(aIndex);
    if (item) SetFontColor(lbMailDetail->itemWidget(item), "messagetitle", aColor);
  };
  paint(FInquiryItemIndex, kColorNormal);
  paint(aRow, kColorSelected);
  FInquiryItemIndex = aRow;
}

Ref<TRcResPath> TFreInquiryInfo::ContactPath(int aRow) const {
  return aRow >= 0 && aRow < lbContacts->count() ? FContactAdapter->GetPath(aRow) : nullptr;
}

Ref<TRcResPath> TFreInquiryInfo::InquiryPath(int aRow) const {
  return aRow >= 0 && aRow < lbMailDetail->count() ? FInquiryAdapter->GetPath(aRow) : nullptr;
}

void TFreInquiryInfo::Ui_ShowInquiryHeader(const TRcInquiry* aInquiry) {
  if (!aInquiry) {
    Ui_ClearInquiryHeader();
    return;
  }
  std::string name;
  std::string address;
  inquiry::SplitEmailAddress(aInquiry->Buyer(), name, address);
  Name->setText(Text(name));
  Email->setText(Text(address));
  const QDateTime date = ToQDateTime(aInquiry->Date());
  lbData->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
  lbTime->setText(QLocale::c().toString(date, QStringLiteral("hh:mm AP")));
  layoutrighttop->show();
}

void TFreInquiryInfo::Ui_ClearInquiryHeader() {
  for (QLabel* label : {Name, Email, lbData, lbTime}) label->clear();
  layoutrighttop->hide();
}

// --- toolbar ---------------------------------------------------------------------

void TFreInquiryInfo::ReciveMailClick() {
  if (FPath) inquiry::ServerDriver()->PriorityReceiveInquiry(FPath.get());
}

void TFreInquiryInfo::EditSearchChange() {
  FSearchTimer->start(TTimings::Current().InquirySearchDelay);
}

void TFreInquiryInfo::BtnSearchClick() { Ui_RefreshPlatForm(); }

void TFreInquiryInfo::Text3Click() {
  OpenCommonLink([] { return biz::BizConfigManager()->GetCommonCustomerServiceUrl(); }, nullptr);
}

void TFreInquiryInfo::btnBuyPlatFormClick() {
  OpenCommonLink([] { return biz::BizConfigManager()->GetCommonBuyPlatformUrl(); },
                 biz::TResPathUtils::AccountPath(FResPath));
}

}  // namespace ui
