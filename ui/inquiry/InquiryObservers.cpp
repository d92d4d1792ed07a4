/*
 * Brings the engine's callbacks to the main thread and moves the inquiry tab's progress panel by
 * them. A send or receive callback fills an item and gives it to the channel, which stores it and
 * posts a message. The frame then drains the channel and passes each item to Handle, which picks
 * the Inner method that touches the labels, the bar and the overlay. Changes of inquiries are
 * posted as messages of their own, without the queue, while changes of accounts go through the Qt
 * event loop. Once the channel is closed, the first two paths carry nothing more.
 */
#include "ui/inquiry/InquiryObservers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>

#include <algorithm>
#include <limits>
#include <utility>

#include "framework/log/Log.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/util/MailUtils.h"
#include "ui/UiTexts.h"
#include "ui/inquiry/Progress.h"

namespace ui {

using vostra::MakeRef;
using vostra::Ref;
using vostra::TLog;

namespace {

constexpr double kOverlayOpacity = 0.2;

// The engine's strings are read as UTF-8, which is what fromStdString expects.
QString Text(const std::string& aText) { return QString::fromStdString(aText); }

// Minimum, maximum and value; an empty range shows an empty bar rather than
// the toolkit's busy stripes. Byte counts beyond the bar's range are scaled.
void SetBar(QProgressBar* aBar, std::int64_t aMax, std::int64_t aValue) {
  if (aMax <= 0) {
    aBar->setRange(0, 1);
    aBar->setValue(0);
    return;
  }
  constexpr std::int64_t kLimit = std::numeric_limits<int>::max();
  // The extra 1 keeps the scaled maximum within int. For 5,000,000,000 bytes the quotient is 2 and
  // the divisor 3, so the bar runs to 1,666,666,666; a value of 2,500,000,000 lands on
  // 833,333,333.
  const std::int64_t divisor = aMax > kLimit ? aMax / kLimit + 1 : 1;
  aBar->setRange(0, static_cast<int>(aMax / divisor));
  // The range is set first because QProgressBar ignores a value outside its present range. The
  // clamp does the same service for a value that is negative or beyond the maximum.
  aBar->setValue(static_cast<int>(std::clamp<std::int64_t>(aValue, 0, aMax) / divisor));
}

// Shared by the description and the subject events, so that both put the same caption of the
// current language before their text.
std::string SubjectLine(const std::string& aText) {
  return inquiry::LanguageManager()->LanguageId(kLangInquiryCurrentMail) + ": " + aText;
}

}  // namespace

// --- the channel ----------------------------------------------------------------

void TFreInquiryInfo::TSyncChannel::Queue(Ref<TRcSyncListItem> aItem) {
  // The lock spans the test and the post, so Close cannot take the target away between them. The
  // item is pushed before the message goes out: a drain does not take this lock and could
  // otherwise run first and miss it. One drain may take several items, and the messages left over
  // then find nothing to do.
  std::lock_guard lock(FCriticalSection);
  if (!FTarget) return;
  FSyncList.Push(std::move(aItem));
  FTarget->Post<TWindowMessageId::WM_SyncForStatusBarReceiveSendInquiry>();
}

// Waits for a Queue or Post in progress; after it returns, no thread reaches the dispatcher
// through the channel. Items already stored stay there, which is why UnInitEvents drains after
// closing and not before.
void TFreInquiryInfo::TSyncChannel::Close() {
  std::lock_guard lock(FCriticalSection);
  FTarget = nullptr;
}

// --- send and receive events ---------------------------------------------------------

TFreInquiryInfo::TServerDriverSendReceiveObserver::TServerDriverSendReceiveObserver(
    TFreInquiryInfo* aOwner, std::shared_ptr<TSyncChannel> aSync)
    : FOwner(aOwner), FSync(std::move(aSync)) {}

// Callers set any further fields before they queue the item, since the main thread may read it as
// soon as it is queued.
Ref<TRcSyncListItem> TFreInquiryInfo::TServerDriverSendReceiveObserver::Item(TAction aAction,
                                                                             int aId,
                                                                             std::string aStr) {
  auto item = MakeRef<TRcSyncListItem>(aAction);
  item->Id = aId;
  item->Str = std::move(aStr);
  return item;
}

// The count rises here on the calling thread, not when the item is handled. If two cycles begin
// before a drain, CyclesBegun already gives 2 while the items with Id 1 and 2 still wait.
void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnProcessBegin() {
  Queue(Item(TAction::aProcessBegin, ++FCyclesBegun));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnProcessEnd() {
  Queue(Item(TAction::aProcessEnd));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnTaskBegin(int aTaskId,
                                                                    const std::string& aCaption) {
  Queue(Item(TAction::aTaskBegin, aTaskId, aCaption));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnTaskEnd(int aTaskId) {
  Queue(Item(TAction::aTaskEnd, aTaskId));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnActivityBegin(
    int aTaskId, const std::string& aCaption, inquiry::TRcResId* aAccountResId) {
  auto item = Item(TAction::aActivityBegin, aTaskId, aCaption);
  // The item holds a Ref because the id is read only later, on the main thread, when this callback
  // may long have returned.
  item->FAccountResId = Ref<inquiry::TRcResId>(aAccountResId);
  Queue(std::move(item));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnActivityEnd(int aTaskId) {
  Queue(Item(TAction::aActivityEnd, aTaskId));
}

// The task id and the type are not carried on. The item's Id keeps its default 0, which the
// handler only logs.
void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnMailSwitch(int, int aCount, int aIndex,
                                                                     std::uint8_t) {
  auto item = Item(TAction::aInquirySwitch);
  item->InquiryCount = aCount;
  item->InquiryIndex = aIndex;
  Queue(std::move(item));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnMailUpdateDesc(
    int aTaskId, const std::string& aMailDesc) {
  Queue(Item(TAction::aInquiryUpdateDesc, aTaskId, aMailDesc));
}

// Only the two byte counts travel. A current count of -1 passes through unchanged and is
// interpreted by InnerInquiryProgress.
void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnMailProgress(int, const std::string&,
                                                                       std::int64_t aMaxByte,
                                                                       std::int64_t aCurrByte) {
  auto item = Item(TAction::aInquiryProgress);
  item->MaxByte = aMaxByte;
  item->CurrByte = aCurrByte;
  Queue(std::move(item));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnTaskUpdateInfo(
    int aTaskId, const std::string& aMessage) {
  Queue(Item(TAction::aTaskUpdateInfo, aTaskId, aMessage));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnTaskUpdateSubject(
    int aTaskId, const std::string& aMessage, const std::string& aType) {
  auto item = Item(TAction::aTaskUpdateSubject, aTaskId, aMessage);
  item->Atype = aType;
  Queue(std::move(item));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnTaskOccurError(
    int aTaskId, const std::string& aMessage) {
  Queue(Item(TAction::aTaskOccurError, aTaskId, aMessage));
}

// This error belongs to no task, hence the Id -1; Handle passes on the text alone.
void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnOccurError(const std::string& aMessage) {
  Queue(Item(TAction::aOccurError, -1, aMessage));
}

// Unlike the task errors, this one goes with its parameter straight to the frame's Ctrl_OnError
// and does not mark the cycle as failed here.
void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnError(vostra::TRcObject* aParam,
                                                                const std::string& aMessage) {
  auto item = Item(TAction::aOnError, 0, aMessage);
  item->FParams = Ref<vostra::TRcObject>(aParam);
  Queue(std::move(item));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::OnSuccess(vostra::TRcObject* aParam) {
  auto item = Item(TAction::aOnSucess);
  item->FParams = Ref<vostra::TRcObject>(aParam);
  Queue(std::move(item));
}

// The one test of FOwner covers all Inner methods, which use it unchecked, so they must be called
// from here only. SyncForList guards each call separately: an item that throws does not keep the
// following ones from being handled.
void TFreInquiryInfo::TServerDriverSendReceiveObserver::Handle(const TRcSyncListItem& aItem) {
  if (!FOwner) return;
  switch (aItem.Action) {
    case TAction::aProcessBegin:
      // The panel is reset before the frame hears of the cycle, so whatever the frame does in
      // answer finds the old error text gone.
      InnerProcessBegin();
      // Views and replies waiting for a receive learn which cycle runs it.
      FOwner->Ctrl_ReceiveCycleBegan(aItem.Id);
      break;
    case TAction::aProcessEnd:
      InnerProcessEnd();
      FOwner->Ctrl_ReceiveCycleEnded();
      break;
    case TAction::aTaskBegin: InnerTaskBegin(aItem.Id, aItem.Str); break;
    case TAction::aTaskEnd: InnerTaskEnd(aItem.Id); break;
    case TAction::aActivityBegin:
      InnerActivityBegin(aItem.Id, aItem.Str, aItem.FAccountResId.get());
      break;
    case TAction::aActivityEnd: InnerActivityEnd(aItem.Id); break;
    case TAction::aInquirySwitch:
      InnerInquirySwitch(aItem.Id, aItem.InquiryCount, aItem.InquiryIndex);
      break;
    case TAction::aInquiryUpdateDesc: InnerInquiryUpdateDesc(aItem.Id, aItem.Str); break;
    case TAction::aInquiryProgress:
      InnerInquiryProgress(aItem.Id, aItem.ProcessMsg, aItem.MaxByte, aItem.CurrByte);
      break;
    case TAction::aTaskUpdateInfo: InnerTaskUpdateInfo(aItem.Id, aItem.Str); break;
    case TAction::aTaskOccurError: InnerTaskOccurError(aItem.Id, aItem.Str); break;
    case TAction::aOccurError: InnerOccurError(aItem.Str); break;
    case TAction::aTaskUpdateSubject:
      InnerTaskUpdateSubject(aItem.Id, aItem.Str, aItem.Atype);
      break;
    case TAction::aOnSucess: FOwner->Ctrl_OnSuccess(aItem.FParams.get()); break;
    case TAction::aOnError: FOwner->Ctrl_OnError(aItem.FParams.get(), aItem.Str); break;
  }
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::ClearPanel() {
  for (QLabel* label :
       {FOwner->lbTasks, FOwner->lbTile, FOwner->lbTasksProgress, FOwner->lbTaskMsg})
    label->clear();
  // A maximum of 0 takes the empty branch of SetBar. The panel itself stays visible; only the
  // process handlers show or hide it.
  SetBar(FOwner->ProgressBar, 0, 0);
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerProcessBegin() {
  TLog::O(vostra::lolDebug, "InnerProcessBegin");
  FInProcessFlag = true;
  FOwner->lyProgress->show();
  // The only place where the mark is taken back. It has to outlive the ends of tasks and
  // activities so that InnerProcessEnd can still see it.
  FHaveOccurError = false;
  ClearPanel();
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerProcessEnd() {
  TLog::O(vostra::lolDebug, "InnerProcessEnd");
  FInProcessFlag = false;
  // One error anywhere in the cycle is enough, even if later tasks went well. On failure lbTasks
  // is left as it stands, and only the other texts and the bar change.
  if (!FHaveOccurError) {
    FOwner->lyProgress->hide();
    return;
  }
  // The panel keeps the error in view until the next cycle begins.
  FOwner->lbTile->setText(QString::fromUtf8(kTextInquiryCycleFailed));
  FOwner->lbTasksProgress->clear();
  FOwner->lbTaskMsg->clear();
  SetBar(FOwner->ProgressBar, 0, 0);
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerTaskBegin(
    int aTaskId, const std::string& aCaption) {
  TLog::OFmt(vostra::lolDebug, "InnerTaskBegin %d %s", aTaskId, aCaption);
  FOwner->lbTasks->setText(Text(vostra::SafeSprintf(kTextInquiryTaskNumber, aTaskId)));
  FOwner->lbTile->setText(Text(aCaption));
  // A job whose end never came leaves no overlay behind.
  if (FOwner->FUiProgress) FOwner->FUiProgress->Hide();
  // The assignment destroys the previous overlay, if there was one. The text is set before Show so
  // that the overlay appears with its caption.
  FOwner->FUiProgress = std::make_unique<TUiProgress>(FOwner->lyClient, kOverlayOpacity);
  FOwner->FUiProgress->SetText(Text(vostra::SafeSprintf(kTextInquiryTaskWaiting, aCaption)));
  FOwner->FUiProgress->Show();
  FOwner->lbTasksProgress->clear();
  FOwner->lbTaskMsg->clear();
  SetBar(FOwner->ProgressBar, 0, 0);
}

// The id is only logged: the end of any task removes the current overlay, as there is one overlay
// for the whole frame. An end without a begin finds none and just clears the panel.
void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerTaskEnd(int aTaskId) {
  TLog::OFmt(vostra::lolDebug, "InnerTaskEnd %d", aTaskId);
  ClearPanel();
  FCurrActivityAccountName.clear();
  if (FOwner->FUiProgress) {
    FOwner->FUiProgress->Hide();
    FOwner->FUiProgress.reset();
  }
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerActivityBegin(
    int aTaskId, const std::string& aCaption, inquiry::TRcResId* aAccountId) {
  TLog::OFmt(vostra::lolDebug, "InnerActivityBegin %d %s %s", aTaskId, aCaption,
             aAccountId ? aAccountId->ToString() : std::string());
  // Cleared first, so the name stays empty when there is no id or no account is found for it.
  FCurrActivityAccountName.clear();
  if (aAccountId)
    if (auto account = inquiry::AccountManager()->GetAccount(aAccountId))
      FCurrActivityAccountName = account->Name();
  FOwner->lbTile->setText(Text(aCaption));
  SetBar(FOwner->ProgressBar, 0, 0);
  FOwner->lbTaskMsg->clear();
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerActivityEnd(int aTaskId) {
  TLog::OFmt(vostra::lolDebug, "InnerActivityEnd %d", aTaskId);
  FInProcessFlag = false;
  FCurrActivityAccountName.clear();
  FCurrTaskInquirySwitchCaption.clear();
  FCurrTaskInquiryUpdateDesc.clear();
  ClearPanel();
  // ClearPanel has emptied the task number too, so it is written again: the task goes on after one
  // of its activities ends. The overlay also stays until InnerTaskEnd.
  FOwner->lbTasks->setText(Text(vostra::SafeSprintf(kTextInquiryTaskNumber, aTaskId)));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerInquirySwitch(int aTaskId, int aCount,
                                                                           int aIndex) {
  TLog::OFmt(vostra::lolDebug, "InnerInquirySwitch %d %d %d", aTaskId, aCount, aIndex);
  // The text takes the count first and the index second; a changed or translated text has to keep
  // that order.
  FCurrTaskInquirySwitchCaption = vostra::SafeSprintf(kTextInquirySwitch, aCount, aIndex);
  FCurrTaskInquiryUpdateDesc.clear();
  FOwner->lbTasksProgress->setText(Text(FCurrTaskInquirySwitchCaption));
  // Here the bar counts inquiries: with a count of 20 and an index of 5 it stands at a quarter.
  // InnerInquiryProgress uses the same bar for bytes and overwrites this.
  SetBar(FOwner->ProgressBar, aCount, aIndex);
  FOwner->lbTaskMsg->clear();
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerInquiryUpdateDesc(
    int aTaskId, const std::string& aText) {
  TLog::OFmt(vostra::lolDebug, "InnerInquiryUpdateDesc %d %s", aTaskId, aText);
  // Replaces the count text that InnerInquirySwitch wrote to the same label, and the bar is
  // emptied, ready for byte counts.
  FOwner->lbTasksProgress->setText(Text(SubjectLine(aText)));
  SetBar(FOwner->ProgressBar, 0, 0);
  FOwner->lbTaskMsg->clear();
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerInquiryProgress(
    int aTaskId, const std::string& aMessage, std::int64_t aMaxByte, std::int64_t aCurrByte) {
  TLog::OFmt(vostra::lolDebug, "InnerInquiryProgress %d %s %d %d", aTaskId, aMessage, aMaxByte,
             aCurrByte);
  // -1 stands for no amount to show, so bar and text are both emptied. Other values go on below.
  if (aCurrByte == -1) {
    SetBar(FOwner->ProgressBar, 0, 0);
    FOwner->lbTaskMsg->clear();
    return;
  }
  // For 524,288 of 2,097,152 bytes the bar stands at a quarter. The text gets the counts
  // unclamped, current before maximum, and is shown even when a maximum of 0 leaves the bar empty.
  SetBar(FOwner->ProgressBar, aMaxByte, aCurrByte);
  FOwner->lbTaskMsg->setText(Text(vostra::SafeSprintf(
      kTextInquiryBytes, inquiry::FormatByteSize(aCurrByte), inquiry::FormatByteSize(aMaxByte))));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerTaskUpdateInfo(
    int aTaskId, const std::string& aMessage) {
  TLog::OFmt(vostra::lolDebug, "InnerTaskUpdateInfo %d %s", aTaskId, aMessage);
  // The switch, description and subject events write to this label as well; the last one handled
  // is what the user sees.
  FOwner->lbTasksProgress->setText(Text(aMessage));
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerTaskOccurError(
    int aTaskId, const std::string& aMessage) {
  TLog::OFmt(vostra::lolDebug, "InnerTaskOccurError %d %s", aTaskId, aMessage);
  // The message goes to the debug log only. The user sees the general failure text once
  // InnerProcessEnd finds this mark.
  FHaveOccurError = true;
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerOccurError(
    const std::string& aMessage) {
  TLog::OFmt(vostra::lolDebug, "InnerOccurError %s", aMessage);
  FHaveOccurError = true;
}

void TFreInquiryInfo::TServerDriverSendReceiveObserver::InnerTaskUpdateSubject(
    int aTaskId, const std::string& aMessage, const std::string& aType) {
  TLog::OFmt(vostra::lolDebug, "InnerTaskUpdateSubject %d %s %s", aTaskId, aMessage, aType);
  // The type is joined to the message without a separator, so any space between them must come
  // from the caller. The bar and the byte text stay as they are.
  FOwner->lbTasksProgress->setText(Text(SubjectLine(aMessage + aType)));
}

// --- inquiries ----------------------------------------------------------------------

void TFreInquiryInfo::TInquiryObserver::OnContentChanged(inquiry::TRcResPath* aResPath) {
  // Tested before the log line, which calls ToString on the path. The frame is not touched here:
  // the path travels in the message, and after Close a change is only logged.
  if (!aResPath) return;
  TLog::O(vostra::lolInfo, "TInquiryObserver.OnContentChanged", aResPath->ToString());
  FSync->Post<TWindowMessageId::WM_TAccountInquiryObserver_OnContentChanged>(
      Ref<inquiry::TRcResPath>(aResPath));
}

// The frame finds the platform's row through the path's parent and ignores a path that has none.
void TFreInquiryInfo::TInquiryObserver::OnReadedFlagChanged(inquiry::TRcResPath* aResPath) {
  if (!aResPath) return;
  TLog::O(vostra::lolInfo, "TInquiryObserver.OnReadedFlagChanged", aResPath->ToString());
  FSync->Post<TWindowMessageId::WM_TAccountInquiryObserver_OnReadedFlagChanged>(
      Ref<inquiry::TRcResPath>(aResPath));
}

// The path may name an inquiry, a buyer or a platform. It is posted as it comes, and the frame's
// handler chooses what to refresh by its kind.
void TFreInquiryInfo::TInquiryObserver::OnChanged(inquiry::TRcResPath* aResPath) {
  if (!aResPath) return;
  TLog::O(vostra::lolInfo, "TInquiryObserver.OnChanged", aResPath->ToString());
  FSync->Post<TWindowMessageId::WM_TAccountInquiryObserver_OnChanged>(
      Ref<inquiry::TRcResPath>(aResPath));
}

// --- accounts ---------------------------------------------------------------------------

void TFreInquiryInfo::TAccountObserver::OnContentChanged(inquiry::TRcResId* aResId) {
  TLog::O(vostra::lolInfo, "TAccountObserver.OnContentChanged",
          aResId ? aResId->ToString() : std::string());
  // The name is the configuration's own, under its lock: it is written at
  // once on the calling thread.
  if (auto* config = inquiry::ConfigManager())
    config->SetCloudUserName(aResId ? aResId->Id() : std::string());
  // Comes after the name is set, because on the main thread the work starts at once and has the
  // configuration refresh its account. A null id has by then set an empty name.
  OnMainThread(&TFreInquiryInfo::AccountContentChanged);
}

// Skips the configuration refresh that AccountContentChanged starts first; the frame only updates
// its path and lists.
void TFreInquiryInfo::TAccountObserver::OnChanged() {
  TLog::O(vostra::lolInfo, "TAccountObserver.OnChanged");
  OnMainThread(&TFreInquiryInfo::AccountChanged);
}

void TFreInquiryInfo::TAccountObserver::OnMainThread(void (TFreInquiryInfo::*aWork)()) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no event loop to carry the work, so it is dropped.
  if (!app) return;
  // On the main thread the work is done before the callback returns; from another thread the
  // caller does not wait for it.
  if (QThread::currentThread() == app->thread()) {
    if (FOwner) (FOwner.data()->*aWork)();
    return;
  }
  // The application serves as context, not the frame, which the main thread could be destroying at
  // this moment.
  QMetaObject::invokeMethod(
      app,
      [owner = FOwner, aWork] {
        // Tested only when the call runs on the main thread, where the frame is also destroyed, so
        // it cannot vanish between the test and the call.
        if (owner) (owner.data()->*aWork)();
      },
      Qt::QueuedConnection);
}

}  // namespace ui
