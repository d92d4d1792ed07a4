// The inquiry tab's side of the mail engine: its observers, the queue of
// send and receive events that WM_SyncForStatusBarReceiveSendInquiry drains,
// and the changes of inquiries and accounts that reach the lists.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>

#include <exception>
#include <memory>
#include <utility>

#include "biz/BusinessManager.h"
#include "biz/platform/PlatformManager.h"
#include "framework/log/Log.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/server/ServerDriver.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/inquiry/FrameInquiryInfo.h"
#include "ui/inquiry/InquiryObservers.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/adapter/ShownRows.h"

namespace ui {

using inquiry::InquiryManager;
using inquiry::TRcResPath;
using vostra::MakeRef;
using vostra::Ref;
using vostra::TLog;

namespace {

// A handler of a message never lets an exception into the event loop.
template <class TProc>
void Guarded(const char* aWhere, TProc&& aProc) {
  try {
    aProc();
  } catch (const std::exception& e) {
    TLog::O(vostra::lolError, aWhere, e.what());
  } catch (...) {
    TLog::O(vostra::lolError, aWhere, "unknown exception");
  }
}

QLabel* RowLabel(QListWidget* aList, int aRow, const char* aName) {
  QListWidgetItem* item = aList->item(aRow);
  QWidget* widget = item ? aList->itemWidget(item) : nullptr;
  return widget ? widget->findChild<QLabel*>(QLatin1String(aName)) : nullptr;
}

}  // namespace

void TFreInquiryInfo::InitEvents() {
  // Texts of the mail thread are shown as they stand.
  for (QLabel* label : {lbTasks, lbTile, lbTasksProgress, lbTaskMsg})
    label->setTextFormat(Qt::PlainText);
  FSync = std::make_shared<TSyncChannel>(FMsgSys);

  // The dispatcher may outlive the frame: a late message finds no frame.
  const QPointer<TFreInquiryInfo> self(this);
  FMsgSys->Register<TWindowMessageId::WM_SyncForStatusBarReceiveSendInquiry>(
      [self](const TNoPayload&) {
        if (self) self->WM_SyncForStatusBarReceiveSendInquiry();
      });
  FMsgSys->Register<TWindowMessageId::WM_TAccountInquiryObserver_OnChanged>(
      [self](const TInquiryPathPayload& aPath) {
        if (self) self->WM_TAccountInquiryObserver_OnChanged(aPath);
      });
  FMsgSys->Register<TWindowMessageId::WM_TAccountInquiryObserver_OnContentChanged>(
      [self](const TInquiryPathPayload& aPath) {
        if (self) self->WM_TAccountInquiryObserver_OnContentChanged(aPath);
      });
  FMsgSys->Register<TWindowMessageId::WM_TAccountInquiryObserver_OnReadedFlagChanged>(
      [self](const TInquiryPathPayload& aPath) {
        if (self) self->WM_TAccountInquiryObserver_OnReadedFlagChanged(aPath);
      });

  FAccountObserver = MakeRef<TAccountObserver>(this);
  FInquiryObserver = MakeRef<TInquiryObserver>(FSync);
  FInquirySendReciveObserver = MakeRef<TServerDriverSendReceiveObserver>(this, FSync);
  if (auto* accounts = inquiry::AccountManager()) accounts->RegisterObserver(FAccountObserver);
  if (auto* inquiries = InquiryManager()) inquiries->RegisterObserver(FInquiryObserver);
  if (auto* driver = inquiry::ServerDriver()) driver->RegisterObserver(FInquirySendReciveObserver);
}

void TFreInquiryInfo::UnInitEvents() {
  // From here on the engine reaches nothing of the frame.
  Guarded("TFreInquiryInfo.UnInit", [this] {
    if (auto* inquiries = InquiryManager()) inquiries->UnregisterObserver(FInquiryObserver);
  });
  Guarded("TFreInquiryInfo.UnInit", [this] {
    if (auto* driver = inquiry::ServerDriver())
      driver->UnRegisterObserver(FInquirySendReciveObserver);
  });
  Guarded("TFreInquiryInfo.UnInit", [this] {
    if (auto* accounts = inquiry::AccountManager()) accounts->UnregisterObserver(FAccountObserver);
  });
  FSync->Close();
  FSync->Drain([](const Ref<TRcSyncListItem>&) {});
  if (FUiProgress) {
    FUiProgress->Hide();
    FUiProgress.reset();
  }
}

Ref<inquiry::IMailSendReciveObserver> TFreInquiryInfo::SendReceiveObserver() const {
  return FInquirySendReciveObserver;
}

Ref<inquiry::IInquiryObserver> TFreInquiryInfo::InquiryObserver() const { return FInquiryObserver; }

Ref<inquiry::IAccountObserver> TFreInquiryInfo::AccountObserver() const { return FAccountObserver; }

// --- send and receive events --------------------------------------------------------

void TFreInquiryInfo::WM_SyncForStatusBarReceiveSendInquiry() {
  TLog::O(vostra::lolDebug, "WM_SyncForStatusBarReceiveSendInquiry");
  SyncForList();
}

void TFreInquiryInfo::SyncForList() {
  // Everything queued so far is taken out at once and handled here, outside
  // the queue's lock; what arrives meanwhile waits for the next
  // WM_SyncForStatusBarReceiveSendInquiry.
  FSync->Drain([this](const Ref<TRcSyncListItem>& aItem) {
    TLog::O(vostra::lolDebug, kLogInquirySyncForList,
            vostra::SafeSprintf(kLogInquirySyncAction, TRcSyncListItem::ActionName(aItem->Action)));
    Guarded(kLogInquirySyncForList, [&] { FInquirySendReciveObserver->Handle(*aItem); });
  });
}

// --- changes of inquiries ---------------------------------------------------------------

void TFreInquiryInfo::WM_TAccountInquiryObserver_OnChanged(const TInquiryPathPayload& aPath) {
  TLog::O(vostra::lolInfo, "WM_TAccountInquiryObserver_OnChanged",
          aPath ? aPath->ToString() : std::string());
  if (!aPath) return;
  Guarded("WM_TAccountInquiryObserver_OnChanged", [&] {
    if (inquiry::IsAccountInquiryPath(aPath.get())) {
      Ui_UpdateInquiryItem(aPath.get());
      return;
    }
    if (inquiry::IsAccountBuyerPath(aPath.get())) {
      // The buyers of the platform are listed again and the buyer (or the
      // one with the newest inquiry) chosen once they are read.
      const Ref<TRcResPath> platform = aPath->ParentPath();
      const int i = Ctrl_FindPlatFormIndex(platform.get());
      if (i >= 0) {
        {
          const QSignalBlocker block(lbPlatform);
          lbPlatform->setCurrentRow(i);
        }
        Ui_ClearInquiryHeader();
        if (const Ref<TRcResPath> listed = Ctrl_GetPlatFormPath(i))
          LoadContacts(listed, EditSearch->text(), aPath);
      } else {
        ChooseContact(aPath.get(), nullptr);
      }
    } else if (!inquiry::IsAccountPlatformPath(aPath.get())) {
      Ui_RefreshPlatForm();
      return;
    } else {
      ClearInquiries();
      const int i = Ctrl_FindPlatFormIndex(aPath.get());
      {
        const QSignalBlocker block(lbPlatform);
        lbPlatform->setCurrentRow(i);
      }
      lbPlatformChange(i);
    }
    Ui_RefreshPlatFormCounts();
  });
}

void TFreInquiryInfo::WM_TAccountInquiryObserver_OnContentChanged(
    const TInquiryPathPayload& aPath) {
  TLog::O(vostra::lolInfo, "WM_TAccountInquiryObserver_OnContentChanged",
          aPath ? aPath->ToString() : std::string());
  if (!aPath || !inquiry::IsAccountInquiryPath(aPath.get())) return;
  Guarded("WM_TAccountInquiryObserver_OnContentChanged",
          [&] { Ui_UpdateInquiryItem(aPath.get()); });
}

void TFreInquiryInfo::WM_TAccountInquiryObserver_OnReadedFlagChanged(
    const TInquiryPathPayload& aPath) {
  TLog::O(vostra::lolInfo, "WM_TAccountInquiryObserver_OnReadedFlagChanged",
          aPath ? aPath->ToString() : std::string());
  const Ref<TRcResPath> parent = aPath ? aPath->ParentPath() : nullptr;
  if (!parent) return;
  Guarded("WM_TAccountInquiryObserver_OnReadedFlagChanged", [&] {
    const int i = Ctrl_FindPlatFormIndex(parent.get());
    if (i >= 0) Ui_RefreshPlatFormCount(i);
    // The buyer's mark and the title's weight follow only for one inquiry.
    if (!inquiry::IsAccountInquiryPath(aPath.get())) return;
    RecheckBuyerMark(aPath);
    const int selected = lbMailDetail->currentRow();
    SetInquirySeen(selected);
    if (QLabel* title = RowLabel(lbMailDetail, selected, "messagetitle")) {
      QFont font = title->font();
      font.setBold(false);
      title->setFont(font);
    }
  });
}

void TFreInquiryInfo::RecheckBuyerMark(const Ref<TRcResPath>& aInquiryPath) {
  const int buyerRow = lbContacts->currentRow();
  const Ref<TRcResPath> buyer = ContactPath(buyerRow);
  if (!buyer) return;
  auto unread = std::make_shared<int>(0);
  TProgressUtils::Progress(
      nullptr,
      [unread, aInquiryPath](const Ref<IUiQueue>&) {
        try {
          *unread = InquiryManager()->GetBuyerNewInquirys(aInquiryPath.get());
        } catch (const std::exception& e) {
          TLog::O(vostra::lolWorn, "buyer's unread inquiries not counted", e.what());
        }
      },
      [self = QPointer<TFreInquiryInfo>(this), unread, buyerRow, buyer] {
        // Only while that buyer is still the chosen one.
        if (!self || self->lbContacts->currentRow() != buyerRow) return;
        const Ref<TRcResPath> chosen = self->ContactPath(buyerRow);
        if (!chosen || !chosen->Equals(buyer.get())) return;
        self->SetBuyerHasNew(buyerRow, *unread > 0);
        if (QLabel* flag = RowLabel(self->lbContacts, buyerRow, "newflag"))
          flag->setVisible(*unread > 0);
      });
}

int TFreInquiryInfo::ContactRow(const TRcResPath* aPath) const {
  for (int row = 0; aPath && row < ContactCount(); ++row) {
    const Ref<TRcResPath> listed = ContactPath(row);
    if (listed && listed->Equals(aPath)) return row;
  }
  return -1;
}

void TFreInquiryInfo::ChooseContact(const TRcResPath* aPath, const TRcResPath* aNewest) {
  int j = ContactRow(aPath);
  if (j < 0 && ContactCount() > 0) {
    j = ContactRow(aNewest);
    if (j < 0) j = 0;
  }
  // The row may be in a slice still to come.
  if (j >= lbContacts->count()) TShownRows::Of(lbContacts)->FinishFill();
  {
    const QSignalBlocker block(lbContacts);
    lbContacts->setCurrentRow(j);
  }
  lbContactsChange(j);
}

void TFreInquiryInfo::Ui_UpdateInquiryItem(const TRcResPath* aPath) {
  const int row = aPath ? InquiryRowOf(aPath->Last()) : -1;
  if (row < 0) {
    Ui_RefreshPlatForm();
    return;
  }
  SetInquiryUpdated(row);
  QListWidgetItem* item = lbMailDetail->item(row);
  QWidget* widget = item ? lbMailDetail->itemWidget(item) : nullptr;
  if (QWidget* mark = widget ? widget->findChild<QWidget*>(QStringLiteral("layoutstyle")) : nullptr)
    mark->setVisible(false);
}

// --- changes of the mail account ----------------------------------------------------------

void TFreInquiryInfo::AccountContentChanged() {
  // The business server is asked on a worker; the lists follow here, also
  // when it failed, so the tab never freezes on a stale account.
  auto failure = std::make_shared<std::string>();
  auto queue = TProgressQueue::CreateQueue();
  queue->ExecProgress(
      [failure](const Ref<IUiQueue>&) {
        try {
          if (auto* config = inquiry::ConfigManager()) config->RefreshInquiryAccount();
        } catch (const std::exception& e) {
          *failure = e.what();
        }
      },
      [self = QPointer<TFreInquiryInfo>(this), failure] {
        if (!failure->empty()) TLog::O(vostra::lolWorn, kLogInquiryAccountNotRefreshed, *failure);
        if (self) self->AccountChanged();
      });
}

void TFreInquiryInfo::AccountChanged() {
  Ctrl_UpdateResPath();
  // Before the tab's first Init there is no platform folder to list.
  if (FResPath) Ui_RefreshPlatForm();
}

}  // namespace ui
