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

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
#include "ui/kit/adapter/ShownRows.h"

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
Ref<inquiry::TInquiryManager::TGetInquirysOpertion> FilterOf(const std::string& aSearch) {
  if (aSearch.empty()) return nullptr;
  auto filter = inquiry::TInquiryManager::TGetInquirysOpertion::Create();
  filter->SetTitleContainText(aSearch);
  filter->SetContentContainText(aSearch);
  return filter;
}

Ref<TRcResPath> Child(const TRcResPath* aPath, inquiry::TResType aType, const std::string& aId) {
  if (!aPath) return nullptr;
  return aPath->Append(TRcResId::Create(aType, aId).get());
}

// A row whose widget is made when it comes near the view.
QListWidgetItem* LaterRow(int aHeight, int aNumber, const char* aStyle) {
  auto* item = new QListWidgetItem();
  item->setSizeHint(QSize(0, aHeight));
  item->setData(Qt::UserRole, aNumber);
  TShownRows::SetRowMaker(
      item, [style = QString::fromLatin1(aStyle)] { return TAdapterRowWidgets::Make(style); });
  return item;
}

void LogFailure(const char* aWhat, const std::exception_ptr& aRaised) {
  if (!aRaised) return;
  try {
    std::rethrow_exception(aRaised);
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolWorn, aWhat, e.what());
  } catch (...) {
    vostra::TLog::O(vostra::lolWorn, aWhat, "unknown exception");
  }
}

// The platforms of the user's platform folder, the mail account's record
// and the count of each listed kind of platform, read on a worker.
class TPlatformsData : public TRefreshData {
 public:
  TPlatformsData(IResPath aFolder, Ref<TRcResPath> aAccount)
      : TRefreshData(std::move(aFolder)), Account(std::move(aAccount)) {}

  void Read(vostra::PtrError aError) {
    SetVisitor(biz::BizResourceManager()->List(Path(), biz::ResType_Platform, nullptr, aError));
    if (!Visitor() || !Account) return;
    AccountRecord = inquiry::AccountManager()->GetAccount(Account.get());
    for (int row = 0; row < Visitor()->Count(); ++row) {
      if (!Visitor()->Move(row)) continue;
      const IResPath path = vostra::RefCast<vostra::TResPath>(Visitor()->Current());
      const Ref<biz::IPlatform> platform =
          path ? biz::BizPlatformManager()->GetPlatform(path) : nullptr;
      if (!platform || biz::TResPathUtils::IsQuellinPlatformPath(path)) continue;
      Kinds.insert(platform->OPlatform()->RealPlatformId);
    }
    Counts = TFreInquiryInfo::CountNewBuyers(Account, Kinds);
  }

  const Ref<TRcResPath> Account;
  Ref<inquiry::TRcAccount> AccountRecord;
  std::set<std::string> Kinds;
  std::map<std::string, int> Counts;

 protected:
  ~TPlatformsData() override = default;
};

}  // namespace

// What a buyer row shows, read on a worker.
struct TFreInquiryInfo::TBuyerRowData {
  std::string Buyer;
  std::string Title;
  bool HasNew = false;
};

// What an inquiry row shows, read on a worker.
struct TFreInquiryInfo::TInquiryRowData {
  std::string Title;
  vostra::TDateTime Date;
  bool Seen = true;
  // Marked by a change of its content.
  bool Updated = false;
};

// The buyers of a platform, read on a worker; with a buyer to choose, also
// the buyer row of its newest inquiry, for when it is not listed.
struct TFreInquiryInfo::TBuyersLoad {
  Ref<TRcResPath> Path;
  std::string Search;
  Ref<TRcResPath> Choose;
  Ref<TRcResPath> Newest;
  Ref<TRcListAdapter::TResIdList> Ids;
  std::vector<TBuyerRowData> Rows;

  void Run() {
    if (Choose) Newest = InquiryManager()->GetNewMaxInquiryBuyerResPath(Choose.get());
    const auto filter = FilterOf(Search);
    Ids = InquiryManager()->GetInquiryBuyerIds(Path.get(), filter.get());
    for (int i = 0; Ids && i < Ids->GetCount(); ++i) {
      const Ref<TRcResPath> row = Path->Append(Ids->GetItem(i));
      TBuyerRowData& shown = Rows.emplace_back();
      if (const Ref<TRcInquiry> inquiry = InquiryManager()->GetInquiry(row.get())) {
        shown.Buyer = inquiry->Buyer();
        shown.Title = inquiry->MessageTitle();
      }
      shown.HasNew = InquiryManager()->GetBuyerNewInquirys(row.get()) > 0;
    }
  }
};

// The inquiries of a buyer and the buyer's newest one, read on a worker.
struct TFreInquiryInfo::TInquiriesLoad {
  Ref<TRcResPath> Path;
  std::string Search;
  Ref<TRcInquiry> Newest;
  Ref<TRcListAdapter::TResIdList> Ids;
  std::vector<TInquiryRowData> Rows;

  void Run() {
    Newest = InquiryManager()->GetInquiry(Path.get());
    if (!Newest) return;
    const auto filter = FilterOf(Search);
    Ids = InquiryManager()->GetInquiryIds(Path.get(), Newest->Buyer(), filter.get());
    for (int i = 0; Ids && i < Ids->GetCount(); ++i) {
      TInquiryRowData& shown = Rows.emplace_back();
      const Ref<TRcInquiry> inquiry =
          InquiryManager()->GetInquiry(Path->Append(Ids->GetItem(i)).get());
      if (!inquiry) continue;
      shown.Title =
          inquiry->TarMessageTitle().empty() ? inquiry->MessageTitle() : inquiry->TarMessageTitle();
      shown.Date = inquiry->Date();
      shown.Seen = inquiry->SeenFlag();
    }
  }
};

std::map<std::string, int> TFreInquiryInfo::CountNewBuyers(const Ref<TRcResPath>& aAccount,
                                                           const std::set<std::string>& aKinds) {
  std::map<std::string, int> counts;
  for (const std::string& kind : aKinds) {
    try {
      const Ref<TRcResPath> platform = Child(aAccount.get(), inquiry::rtPlatform, kind);
      counts[kind] = platform ? InquiryManager()->GetNewInquiryBuyers(platform.get()) : 0;
    } catch (const std::exception& e) {
      vostra::TLog::O(vostra::lolWorn, "new inquiry buyers not counted", e.what());
    }
  }
  return counts;
}

// --- rows -------------------------------------------------------------------

// Fills the platform rows: the library's row is hidden; a platform shows
// the picture of its kind (its kind's name where there is none) and the
// number of buyers with unread inquiries, as last counted.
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
    const int count = FOwner->NewBuyersOf(kind);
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
// inquiry, shown from what the worker read.
class TFreInquiryInfo::TRcContactAdapter : public TRcListAdapter {
 public:
  explicit TRcContactAdapter(TFreInquiryInfo* aOwner)
      : TRcListAdapter(aOwner->lbContacts), FOwner(aOwner) {}

  void SetRows(std::vector<TBuyerRowData> aRows) { FRows = std::move(aRows); }
  // Nil outside the rows.
  TBuyerRowData* Row(int aRow) {
    return aRow >= 0 && aRow < static_cast<int>(FRows.size()) ? &FRows[aRow] : nullptr;
  }

 protected:
  ~TRcContactAdapter() override = default;

  void BeforeloadData() override { FOwner->ClearInquiries(); }

  QListWidgetItem* AddItem() override {
    return LaterRow(kContactRowHeight, ListBox()->count(), kStyleInquiryContactItem);
  }

  void UpdateItem(QListWidgetItem* aListboxItem) override {
    const int row = ListBox()->row(aListboxItem);
    const TBuyerRowData* shown = Row(row);
    QWidget* widget = ListBox()->itemWidget(aListboxItem);
    if (!shown || !widget) return;
    // The row's text is for screen readers; the row widget shows the parts.
    aListboxItem->setData(
        Qt::AccessibleTextRole,
        QStringLiteral("From:[%1] Subject:[%2] ").arg(Text(shown->Buyer), Text(shown->Title)));
    std::string name;
    std::string address;
    inquiry::SplitEmailAddress(shown->Buyer, name, address);
    if (auto* email = widget->findChild<QLabel*>(QStringLiteral("contactemail")))
      email->setText(Text(address));
    if (auto* user = widget->findChild<QLabel*>(QStringLiteral("contactname")))
      user->setText(Text(name));
    aListboxItem->setData(Qt::UserRole + 1, Text(address));
    if (auto* flag = widget->findChild<QLabel*>(QStringLiteral("newflag")))
      flag->setVisible(shown->HasNew);
    FOwner->PaintContact(row, row == ListBox()->currentRow());
  }

 private:
  TFreInquiryInfo* FOwner;
  std::vector<TBuyerRowData> FRows;
};

// The inquiries of one buyer, oldest first; none is chosen on loading.
class TFreInquiryInfo::TRcInquiryAdapter : public TRcListAdapter {
 public:
  explicit TRcInquiryAdapter(TFreInquiryInfo* aOwner) : TRcListAdapter(aOwner->lbMailDetail) {}

  void SetRows(std::vector<TInquiryRowData> aRows) { FRows = std::move(aRows); }
  // Nil outside the rows.
  TInquiryRowData* Row(int aRow) {
    return aRow >= 0 && aRow < static_cast<int>(FRows.size()) ? &FRows[aRow] : nullptr;
  }

 protected:
  ~TRcInquiryAdapter() override = default;

  void AfterloadData() override {}

  QListWidgetItem* AddItem() override {
    return LaterRow(kInquiryRowHeight, ListBox()->count(), kStyleInquiryItem);
  }

  void UpdateItem(QListWidgetItem* aListboxItem) override {
    const int row = ListBox()->row(aListboxItem);
    const TInquiryRowData* shown = Row(row);
    QWidget* widget = ListBox()->itemWidget(aListboxItem);
    if (!shown || !widget) return;
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    aListboxItem->setData(Qt::AccessibleTextRole, Text(shown->Title));
    const QDateTime date = ToQDateTime(shown->Date);
    if (auto* label = widget->findChild<QLabel*>(QStringLiteral("messagetitle")))
      label->setText(Text(shown->Title));
    if (auto* label = widget->findChild<QLabel*>(QStringLiteral("time")))
      label->setText(QLocale::c().toString(date, QStringLiteral("AP hh:mm")));
    if (auto* label = widget->findChild<QLabel*>(QStringLiteral("date")))
      label->setText(date.toString(QStringLiteral("yy-MM-dd")));
    SetFontColor(widget, "messagetitle",
                 row == ListBox()->currentRow() ? kColorSelected : kColorNormal);
    SetBold(widget, "messagetitle", !shown->Seen);
    if (QWidget* mark = widget->findChild<QWidget*>(QStringLiteral("layoutstyle")))
      mark->setVisible(!shown->Updated);
  }

 private:
  std::vector<TInquiryRowData> FRows;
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
    auto data = vostra::RefCast<TPlatformsData>(aData);
    if (!data || !data->Path()) {
      vostra::TError::SetErrorResult(false, aError, vostra::TError::Make(vostra::ecParamError));
      return;
    }
    data->Read(aError);
  });
  FRefresh->SetNormalUpdate([this](int, const Ref<IArcObject>& aData) {
    auto data = vostra::RefCast<TPlatformsData>(aData);
    if (!data || !data->Visitor()) return;
    if (data->Account == FPath) FAccount = data->AccountRecord;
    FPlatformKinds = data->Kinds;
    FNewBuyers = data->Counts;
    ShowPlatforms(data->Visitor());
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
  FBuyersWork.Forget();
  FInquiriesWork.Forget();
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
  const Ref<TRcResPath> path = inquiry::ConfigManager()->AccountResPath();
  // The account's record is read with the platforms, on their worker.
  if (!path || !FPath || !path->Equals(FPath.get())) FAccount = nullptr;
  FPath = path;
}

void TFreInquiryInfo::Ui_RefreshPlatForm() {
  FSearchTimer->stop();
  ++FRefreshCount;
  {
    const QSignalBlocker block(lbPlatform);
    FAdapter->SetVisitor(nullptr, true);
    FWorker->FillList();
  }
  ClearContacts();
  FRefresh->RefreshNormal(-1, MakeRef<TPlatformsData>(FResPath, FPath));
}

void TFreInquiryInfo::ShowPlatforms(const Ref<vostra::IResVisitor>& aVisitor) {
  FAdapter->SetVisitor(aVisitor, true);
  int first = -1;
  {
    const QSignalBlocker block(lbPlatform);
    FWorker->FillList();
    // The user's stores, a few hundred at most, are all listed at once:
    // the engine's changes find their rows.
    TShownRows::Of(lbPlatform)->FinishFill();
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
  for (int row = 0; row < FAdapter->GetRowCount(); ++row) {
    const Ref<TRcResPath> path = Ctrl_GetPlatFormPath(row);
    if (path && path->Count() > 1 && path->At(1)->Id() == kind->Id()) return row;
  }
  return -1;
}

int TFreInquiryInfo::NewBuyersOf(const std::string& aKind) const {
  const auto found = FNewBuyers.find(aKind);
  return found == FNewBuyers.end() ? 0 : found->second;
}

void TFreInquiryInfo::Ui_RefreshPlatFormCount(int aRow) {
  const Ref<TRcResPath> path = Ctrl_GetPlatFormPath(aRow);
  if (path && path->Count() > 1) RecountPlatforms({path->At(1)->Id()});
}

void TFreInquiryInfo::Ui_RefreshPlatFormCounts() { RecountPlatforms(FPlatformKinds); }

void TFreInquiryInfo::RecountPlatforms(std::set<std::string> aKinds) {
  if (!FPath) return;
  // One count at a time: what is asked meanwhile is counted after it, at
  // once, so a burst of changes costs one count more, not one each.
  FRecountKinds.merge(aKinds);
  if (FRecounting || FRecountKinds.empty()) return;
  FRecounting = true;
  std::set<std::string> kinds;
  kinds.swap(FRecountKinds);
  auto counts = std::make_shared<std::map<std::string, int>>();
  TProgressUtils::Progress(
      nullptr,
      [counts, account = FPath, kinds = std::move(kinds)](const Ref<IUiQueue>&) {
        *counts = CountNewBuyers(account, kinds);
      },
      [self = QPointer<TFreInquiryInfo>(this), counts, account = FPath] {
        if (!self) return;
        self->FRecounting = false;
        // The counts of an account that is no longer the tab's fall away.
        if (account == self->FPath) {
          for (const auto& [kind, count] : *counts) self->FNewBuyers[kind] = count;
          // The rows shown take the new counts; the others take them when made.
          TShownRows::Of(self->lbPlatform)->RefillMade();
        }
        self->RecountPlatforms({});
      });
}

void TFreInquiryInfo::lbPlatformChange(int aRow) {
  Ui_ClearInquiryHeader();
  vostra::TLog::O(vostra::lolDebug, "lbPlatformChange", std::to_string(aRow));
  const Ref<TRcResPath> path = Ctrl_GetPlatFormPath(aRow);
  if (!path) {
    ClearContacts();
    return;
  }
  Ctrl_LoadContact(path, EditSearch->text());
}

// --- buyers and inquiries -------------------------------------------------------

void TFreInquiryInfo::Ctrl_LoadContact(const Ref<TRcResPath>& aRespath, const QString& aSearch) {
  LoadContacts(aRespath, aSearch, nullptr);
}

void TFreInquiryInfo::LoadContacts(const Ref<TRcResPath>& aRespath, const QString& aSearch,
                                   const Ref<TRcResPath>& aChoose) {
  // The inquiries of a buyer of the platform shown before fall away now.
  ClearInquiries();
  auto load = std::make_shared<TBuyersLoad>();
  load->Path = aRespath;
  load->Search = aSearch.toStdString();
  load->Choose = aChoose;
  FBuyersWork.Run(
      lbContacts, [load] { load->Run(); },
      [this, load](std::exception_ptr aRaised) {
        LogFailure("buyers not read", aRaised);
        ShowContacts(*load);
      });
}

void TFreInquiryInfo::ShowContacts(TBuyersLoad& aLoad) {
  FBuyerItemIndex = 0;
  {
    const QSignalBlocker block(lbContacts);
    FContactAdapter->SetResPath(aLoad.Path);
    FContactAdapter->SetResidList(aLoad.Ids);
    FContactAdapter->SetRows(std::move(aLoad.Rows));
    FContactAdapter->FillList();
  }
  if (aLoad.Choose) {
    ChooseContact(aLoad.Choose.get(), aLoad.Newest.get());
    return;
  }
  // Filled with its signals held: the first buyer's inquiries load here.
  lbContactsChange(lbContacts->currentRow());
}

void TFreInquiryInfo::ClearContacts() {
  FBuyersWork.Forget();
  const QSignalBlocker block(lbContacts);
  FContactAdapter->SetResidList(nullptr);
  FContactAdapter->SetRows({});
  FContactAdapter->FillList();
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
  auto load = std::make_shared<TInquiriesLoad>();
  load->Path = aRespath;
  load->Search = aSearch.toStdString();
  FInquiriesWork.Run(
      lbMailDetail, [load] { load->Run(); },
      [this, load](std::exception_ptr aRaised) {
        LogFailure("inquiries not read", aRaised);
        ShowInquiries(*load);
      });
}

void TFreInquiryInfo::ShowInquiries(TInquiriesLoad& aLoad) {
  Ui_ShowInquiryHeader(aLoad.Newest.get());
  FInquiryItemIndex = 0;
  const QSignalBlocker block(lbMailDetail);
  FInquiryAdapter->SetResPath(aLoad.Path);
  FInquiryAdapter->SetResidList(aLoad.Newest ? aLoad.Ids : nullptr);
  FInquiryAdapter->SetRows(std::move(aLoad.Rows));
  FInquiryAdapter->FillList();
}

void TFreInquiryInfo::ClearInquiries() {
  FInquiriesWork.Forget();
  const QSignalBlocker block(lbMailDetail);
  FInquiryAdapter->SetResidList(nullptr);
  FInquiryAdapter->SetRows({});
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
  return aRow >= 0 && aRow < FContactAdapter->RowCount() ? FContactAdapter->GetPath(aRow) : nullptr;
}

Ref<TRcResPath> TFreInquiryInfo::InquiryPath(int aRow) const {
  return aRow >= 0 && aRow < FInquiryAdapter->RowCount() ? FInquiryAdapter->GetPath(aRow) : nullptr;
}

int TFreInquiryInfo::ContactCount() const { return FContactAdapter->RowCount(); }

int TFreInquiryInfo::InquiryRowOf(const TRcResId* aId) const {
  return aId ? FInquiryAdapter->GetItemIndex(aId) : -1;
}

void TFreInquiryInfo::SetBuyerHasNew(int aRow, bool aHasNew) {
  if (TBuyerRowData* row = FContactAdapter->Row(aRow)) row->HasNew = aHasNew;
}

void TFreInquiryInfo::SetInquirySeen(int aRow) {
  if (TInquiryRowData* row = FInquiryAdapter->Row(aRow)) row->Seen = true;
}

void TFreInquiryInfo::SetInquiryUpdated(int aRow) {
  if (TInquiryRowData* row = FInquiryAdapter->Row(aRow)) row->Updated = true;
}

std::string TFreInquiryInfo::ContactBuyer(int aRow) const {
  const TBuyerRowData* row = FContactAdapter->Row(aRow);
  return row ? row->Buyer : std::string();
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
