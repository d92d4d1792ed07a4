// The inquiry tab's actions on inquiries: view, reply, write and delete from
// the toolbar and the inquiry list, and what follows the mail engine's
// outcome of one item (a receive that a view or reply waited for, a failed
// send offered again).

#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/log/Log.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/observer/RecevieCallBack.h"
#include "inquiry/observer/SendCallBack.h"
#include "inquiry/server/ServerDriver.h"
#include "ui/UiTexts.h"
#include "ui/inquiry/FrameInquiryInfo.h"
#include "ui/inquiry/InquiryObservers.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/WorkerWait.h"
#include "ui/mail/ViewInquiry.h"
#include "ui/mail/WriteInquiry.h"

namespace ui {

using inquiry::InquiryManager;
using inquiry::TRcResPath;
using vostra::Ref;

namespace {

// One inquiry, however its path was made: the account and the inquiry's id.
std::string InquiryKey(const TRcResPath* aPath) {
  const Ref<TRcResPath> account = inquiry::AccountPathOf(aPath);
  if (!account || !aPath->Last()) return {};
  return account->Append(aPath->Last())->ToString();
}

bool IsViewablePath(const TRcResPath* aPath) {
  return aPath && inquiry::IsAccountPrefixedPath(aPath) && inquiry::IsAccountInquiryPath(aPath);
}

// A platform message has no mail: it shows from its record alone.
bool IsPlatformMessage(const inquiry::TRcInquiry& aInquiry) {
  return aInquiry.MessageCategory() != 0 || aInquiry.MessagesubCategory() != 0;
}

}  // namespace

void TFreInquiryInfo::ConnectActions() {
  connect(WriteMail, &QPushButton::clicked, this, [this] { WriteMailClick(); });
  connect(ReplyMail, &QPushButton::clicked, this, [this] { ReplyMailClick(); });
  connect(ViewMail, &QPushButton::clicked, this, [this] { ViewMailClick(); });
  connect(DeleteMail, &QPushButton::clicked, this, [this] { DeleteMailClick(); });
  connect(lbMailDetail, &QListWidget::itemDoubleClicked, this, [this] { lbMailDetailDblClick(); });
  // The main window's dispatcher may outlive the tab: a late message finds
  // no tab and does nothing.
  const QPointer<TFreInquiryInfo> self(this);
  FMsgSys->Register<TWindowMessageId::WM_ViewInquiry>([self](const TInquiryPathPayload& aPath) {
    if (self) self->WM_ViewInquiry(aPath);
  });
  FMsgSys->Register<TWindowMessageId::WM_ReplyInquiry>([self](const TInquiryPathPayload& aPath) {
    if (self) self->WM_ReplyInquiry(aPath);
  });
  FMsgSys->Register<TWindowMessageId::WM_ReTrySendInquiry>(
      [self](const TRetrySendPayload& aPayload) {
        if (self) self->WM_ReTrySendInquiry(aPayload);
      });
}

// --- toolbar and list -------------------------------------------------------------

void TFreInquiryInfo::WriteMailClick() { Ctrl_EditNewInquiry(nullptr, nullptr); }

void TFreInquiryInfo::ReplyMailClick() {
  const Ref<TRcResPath> path = InquiryPath(lbMailDetail->currentRow());
  if (!path) {
    TUiUtils::AlertInformationMsgDlg(kTextSelectMailToReply);
    return;
  }
  Ctrl_EditReplyInquiry(FPath ? FPath->Append(path->Last()) : nullptr, false);
}

void TFreInquiryInfo::ViewMailClick() {
  const Ref<TRcResPath> path = InquiryPath(lbMailDetail->currentRow());
  if (!path) {
    TUiUtils::AlertInformationMsgDlg(kTextSelectMailToView);
    return;
  }
  Ctrl_ViewInquiry(path);
}

void TFreInquiryInfo::lbMailDetailDblClick() {
  const int row = lbMailDetail->currentRow();
  if (row < 0) return;
  lbMailDetail->setCurrentRow(row);
  Ctrl_ViewInquiry(InquiryPath(row));
}

void TFreInquiryInfo::DeleteMailClick() {
  if (const Ref<TRcResPath> path = InquiryPath(lbMailDetail->currentRow())) {
    if (TUiUtils::AlertConfirmationMsgDlg(kTextAskDeleteMail, mbtYesNO) == mrYes)
      Ctrl_DeleteInquiry(path);
    return;
  }
  const int buyerRow = lbContacts->currentRow();
  const Ref<TRcResPath> buyer = ContactPath(buyerRow);
  if (!buyer) {
    TUiUtils::AlertInformationMsgDlg(kTextSelectMailToDelete);
    return;
  }
  // The row stands for the inquiries of its buyer's whole text ("Name
  // <address>"), as the list groups them; the address alone would match
  // none of them.
  const std::string whole = ContactBuyer(buyerRow);
  std::string name;
  std::string address;
  inquiry::SplitEmailAddress(whole, name, address);
  if (TUiUtils::AlertConfirmationMsgDlg(kFormatAskDeleteBuyerMails, fmt::make_printf_args(address),
                                        mbtYesNO) != mrYes)
    return;
  if (whole.empty()) return;
  RunOverLists([buyer, whole] {
    InquiryManager()->InUpdate([&] { InquiryManager()->DeleteInquiry(buyer.get(), whole); });
  });
}

void TFreInquiryInfo::RunOverLists(std::function<void()> aWork) {
  RunOnWorker(lyClient, std::string(), std::move(aWork), [](std::exception_ptr aRaised) {
    if (!aRaised) return;
    try {
      std::rethrow_exception(aRaised);
    } catch (const std::exception& e) {
      TUiUtils::AlertErrorMsgDlg(e.what());
    } catch (...) {
      vostra::TLog::O(vostra::lolError, "inquiry change failed", "unknown exception");
    }
  });
}

// --- operations -------------------------------------------------------------------

void TFreInquiryInfo::Ctrl_ViewInquiry(const Ref<TRcResPath>& aInquiryPath) {
  vostra::TLog::O(vostra::lolInfo, "Ctrl_ViewInquiry",
                  aInquiryPath ? aInquiryPath->ToString() : std::string("nil"));
  if (!IsViewablePath(aInquiryPath.get())) return;
  struct TFound {
    Ref<inquiry::TRcInquiry> Record;
    bool Stored = false;
  };
  auto found = std::make_shared<TFound>();
  TProgressUtils::Progress(
      nullptr,
      [found, aInquiryPath](const Ref<IUiQueue>&) {
        try {
          found->Record = InquiryManager()->GetInquiry(aInquiryPath.get());
          if (found->Record && !IsPlatformMessage(*found->Record))
            found->Stored = InquiryManager()->HasMailComplex(aInquiryPath.get());
        } catch (const std::exception& e) {
          vostra::TLog::O(vostra::lolWorn, "inquiry not read for viewing", e.what());
        }
      },
      [self = QPointer<TFreInquiryInfo>(this), found, aInquiryPath] {
        if (!self || !found->Record) return;
        if (IsPlatformMessage(*found->Record)) {
          TFrmViewInquiry::DoView(aInquiryPath.get());
          return;
        }
        self->ShowStored(aInquiryPath, acView, true, found->Stored, false);
      });
}

void TFreInquiryInfo::Ctrl_EditReplyInquiry(const Ref<TRcResPath>& aInquiryPath, bool aToAll) {
  vostra::TLog::O(vostra::lolInfo, "Ctrl_EditReplyInquiry",
                  aInquiryPath ? aInquiryPath->ToString() : std::string("nil"));
  if (!IsViewablePath(aInquiryPath.get())) return;
  ShowAfterReceive(aInquiryPath, acReply, true, aToAll);
}

void TFreInquiryInfo::Ctrl_EditNewInquiry(TRcResPath* aTemplatePath, TRcResPath* aLetterPath) {
  // Without a mail account there is nobody to write as.
  if (!FPath) {
    vostra::TLog::O(vostra::lolWorn, "no new mail: the user has no mail account");
    return;
  }
  TFrmWriteInquiry::DoNew(FPath.get(), aTemplatePath, aLetterPath);
}

void TFreInquiryInfo::Ctrl_DeleteInquiry(const Ref<TRcResPath>& aInquiryPath) {
  if (!aInquiryPath) return;
  RunOverLists([aInquiryPath] {
    InquiryManager()->InUpdate([&] { InquiryManager()->DeleteInquiry(aInquiryPath.get()); });
  });
}

void TFreInquiryInfo::ShowAfterReceive(const Ref<TRcResPath>& aInquiryPath,
                                       TActionAfterReceveInquiry aAction, bool aMayReceive,
                                       bool aToAll) {
  auto stored = std::make_shared<bool>(false);
  TProgressUtils::Progress(
      nullptr,
      [stored, aInquiryPath](const Ref<IUiQueue>&) {
        try {
          *stored = InquiryManager()->HasMailComplex(aInquiryPath.get());
        } catch (const std::exception& e) {
          vostra::TLog::O(vostra::lolWorn, "inquiry's mail not looked up", e.what());
        }
      },
      [self = QPointer<TFreInquiryInfo>(this), stored, aInquiryPath, aAction, aMayReceive, aToAll] {
        if (self) self->ShowStored(aInquiryPath, aAction, aMayReceive, *stored, aToAll);
      });
}

void TFreInquiryInfo::ShowStored(const Ref<TRcResPath>& aInquiryPath,
                                 TActionAfterReceveInquiry aAction, bool aMayReceive, bool aStored,
                                 bool aToAll) {
  if (aStored) {
    if (aAction == acReply)
      TFrmWriteInquiry::DoReply(aInquiryPath.get(), aToAll);
    else
      TFrmViewInquiry::DoView(aInquiryPath.get());
    return;
  }
  if (!aMayReceive) {
    // Asking again could loop for a mail that the service cannot give.
    vostra::TLog::O(vostra::lolWorn, "mail not stored after its receive, nothing shown",
                    aInquiryPath->ToString());
    return;
  }
  // One entry per inquiry: only that inquiry's receive takes it. A cycle
  // that begins from now on takes the job along.
  const int cycle = FInquirySendReciveObserver ? FInquirySendReciveObserver->CyclesBegun() : 0;
  FActionAfterReceveInquiry[InquiryKey(aInquiryPath.get())] =
      TPendingAfterReceive{aAction, cycle, false};
  inquiry::ServerDriver()->PriorityReceiveOneInquiry(aInquiryPath.get());
}

TFreInquiryInfo::TActionAfterReceveInquiry TFreInquiryInfo::ActionAfterReceive(
    const TRcResPath* aInquiryPath) const {
  const auto found = FActionAfterReceveInquiry.find(InquiryKey(aInquiryPath));
  return found == FActionAfterReceveInquiry.end() ? acNone : found->second.Action;
}

// --- the mail engine's outcomes -----------------------------------------------------

void TFreInquiryInfo::Ctrl_OnSuccess(vostra::TRcObject* aCallBack) {
  // Cloud mails report through callbacks of their own kind: never ours.
  const auto* receive = dynamic_cast<inquiry::TRcRecevieCallBack*>(aCallBack);
  TRcResPath* path = receive ? receive->ResPath() : nullptr;
  if (!path || !inquiry::IsAccountInquiryPath(path)) return;
  const auto found = FActionAfterReceveInquiry.find(InquiryKey(path));
  if (found == FActionAfterReceveInquiry.end()) return;
  const TActionAfterReceveInquiry action = found->second.Action;
  FActionAfterReceveInquiry.erase(found);
  if (action == acView)
    FMsgSys->Post<TWindowMessageId::WM_ViewInquiry>(Ref<TRcResPath>(path));
  else if (action == acReply)
    FMsgSys->Post<TWindowMessageId::WM_ReplyInquiry>(Ref<TRcResPath>(path));
}

void TFreInquiryInfo::Ctrl_OnError(vostra::TRcObject* aCallBack, const std::string& aMessage) {
  const auto* send = dynamic_cast<inquiry::TRcSendCallBack*>(aCallBack);
  if (!send || !send->ResPath()) return;
  FMsgSys->Post<TWindowMessageId::WM_ReTrySendInquiry>(
      TRetrySendPayload{aMessage, Ref<TRcResPath>(send->ResPath())});
}

void TFreInquiryInfo::Ctrl_ReceiveCycleBegan(int aCycle) {
  // A cycle takes the jobs asked for before it began. One that began just
  // before the job was asked for may not have it: it is not counted, and
  // the next cycle that ends settles it.
  for (auto& [key, pending] : FActionAfterReceveInquiry)
    if (aCycle > pending.Cycle) pending.Running = true;
}

void TFreInquiryInfo::Ctrl_ReceiveCycleEnded() {
  // A receive that succeeded took its entry before its cycle ended: what is
  // left of the cycle's entries failed.
  std::erase_if(FActionAfterReceveInquiry, [](const auto& aEntry) {
    if (aEntry.second.Running)
      vostra::TLog::O(vostra::lolInfo, "receive without success, view or reply dropped",
                      aEntry.first);
    return aEntry.second.Running;
  });
}

void TFreInquiryInfo::WM_ViewInquiry(const TInquiryPathPayload& aPath) {
  vostra::TLog::O(vostra::lolInfo, "WM_ViewInquiry", aPath ? aPath->ToString() : "nil");
  if (IsViewablePath(aPath.get())) ShowAfterReceive(aPath, acView, false);
}

void TFreInquiryInfo::WM_ReplyInquiry(const TInquiryPathPayload& aPath) {
  vostra::TLog::O(vostra::lolInfo, "WM_ReplyInquiry", aPath ? aPath->ToString() : "nil");
  if (IsViewablePath(aPath.get())) ShowAfterReceive(aPath, acReply, false);
}

void TFreInquiryInfo::WM_ReTrySendInquiry(const TRetrySendPayload& aPayload) {
  const Ref<TRcResPath>& path = aPayload.Path;
  vostra::TLog::O(vostra::lolInfo, "WM_ReTrySendInquiry", path ? path->ToString() : "nil");
  if (!path) return;
  const auto text = fmt::make_printf_args(aPayload.ErrorText);
  if (FOldTrySendResPath && FOldTrySendResPath->Equals(path.get())) {
    if (TUiUtils::AlertConfirmationMsgDlg(kFormatAskResendAgain, text, mbtYesNO) == mrYes)
      inquiry::ServerDriver()->PrioritySendInquiry(path.get());
    else
      Ctrl_DeleteInquiry(path);
    return;
  }
  FOldTrySendResPath = path;
  if (TUiUtils::AlertConfirmationMsgDlg(kFormatAskResend, text, mbtYesNO) == mrYes)
    inquiry::ServerDriver()->PrioritySendInquiry(path.get());
}

}  // namespace ui
