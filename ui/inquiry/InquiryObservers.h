#pragma once

#include <QPointer>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"
#include "inquiry/observer/AccountObserver.h"
#include "inquiry/observer/InquiryObserver.h"
#include "inquiry/observer/MailSendReciveObserver.h"
#include "ui/MessageDispatcher.h"
#include "ui/core/SyncQueue.h"
#include "ui/inquiry/FrameInquiryInfo.h"
#include "ui/inquiry/SyncListItem.h"

namespace ui {

// What the inquiry tab shares with its observers, which the engine calls on
// any thread: the queue of send and receive events and the dispatcher that
// carries messages to the main thread. The frame closes it when it stops
// observing; afterwards nothing is queued or posted.
class TFreInquiryInfo::TSyncChannel {
 public:
  explicit TSyncChannel(TMessageDispatcher* aTarget) : FTarget(aTarget) {}

  // Appends the item and posts WM_SyncForStatusBarReceiveSendInquiry. Any
  // thread; returns at once.
  void Queue(vostra::Ref<TRcSyncListItem> aItem);
  // Posts message Id. Any thread.
  template <TWindowMessageId Id>
  void Post(TWindowMessagePayloadOf<Id> aPayload) {
    std::lock_guard lock(FCriticalSection);
    if (FTarget) FTarget->Post<Id>(std::move(aPayload));
  }
  // Hands every item queued so far to aHandler, in order, outside the lock.
  template <class THandler>
  std::size_t Drain(THandler&& aHandler) {
    return FSyncList.Drain(std::forward<THandler>(aHandler));
  }
  void Close();

 private:
  // Guards FTarget; the queue has its own lock, so a drain never holds up
  // the mail thread.
  std::recursive_mutex FCriticalSection;
  TSyncQueue<vostra::Ref<TRcSyncListItem>> FSyncList;
  TMessageDispatcher* FTarget;
};

// The mail thread's send and receive events: each becomes one queued item
// (any thread); the frame's WM_SyncForStatusBarReceiveSendInquiry hands the
// items back here, where they move the progress panel (main thread).
class TFreInquiryInfo::TServerDriverSendReceiveObserver
    : public vostra::TArcObject,
      public virtual inquiry::IMailSendReciveObserver {
 public:
  TServerDriverSendReceiveObserver(TFreInquiryInfo* aOwner, std::shared_ptr<TSyncChannel> aSync);

  void OnProcessBegin() override;
  void OnProcessEnd() override;
  void OnTaskBegin(int aTaskId, const std::string& aCaption) override;
  void OnTaskEnd(int aTaskId) override;
  void OnActivityBegin(int aTaskId, const std::string& aCaption,
                       inquiry::TRcResId* aAccountResId) override;
  void OnActivityEnd(int aTaskId) override;
  void OnMailSwitch(int aTaskId, int aCount, int aIndex, std::uint8_t aType) override;
  void OnMailUpdateDesc(int aTaskId, const std::string& aMailDesc) override;
  void OnMailProgress(int aTaskId, const std::string& aMessage, std::int64_t aMaxByte,
                      std::int64_t aCurrByte) override;
  void OnTaskUpdateInfo(int aTaskId, const std::string& aMessage) override;
  void OnTaskUpdateSubject(int aTaskId, const std::string& aMessage,
                           const std::string& aType) override;
  void OnTaskOccurError(int aTaskId, const std::string& aMessage) override;
  void OnOccurError(const std::string& aMessage) override;
  void OnError(vostra::TRcObject* aParam, const std::string& aMessage) override;
  void OnSuccess(vostra::TRcObject* aParam) override;

  // Runs the handler of a drained item. Main thread.
  void Handle(const TRcSyncListItem& aItem);
  // How many cycles of the mail thread have begun; the begin event of cycle
  // n carries n as its Id. Any thread.
  int CyclesBegun() const { return FCyclesBegun.load(); }

 protected:
  ~TServerDriverSendReceiveObserver() override = default;

 private:
  using TAction = TRcSyncListItem::TAction;
  static vostra::Ref<TRcSyncListItem> Item(TAction aAction, int aId = 0, std::string aStr = {});
  void Queue(vostra::Ref<TRcSyncListItem> aItem) { FSync->Queue(std::move(aItem)); }

  void InnerProcessBegin();
  void InnerProcessEnd();
  void InnerTaskBegin(int aTaskId, const std::string& aCaption);
  void InnerTaskEnd(int aTaskId);
  void InnerActivityBegin(int aTaskId, const std::string& aCaption, inquiry::TRcResId* aAccountId);
  void InnerActivityEnd(int aTaskId);
  void InnerInquirySwitch(int aTaskId, int aCount, int aIndex);
  void InnerInquiryUpdateDesc(int aTaskId, const std::string& aText);
  void InnerInquiryProgress(int aTaskId, const std::string& aMessage, std::int64_t aMaxByte,
                            std::int64_t aCurrByte);
  void InnerTaskUpdateInfo(int aTaskId, const std::string& aMessage);
  void InnerTaskOccurError(int aTaskId, const std::string& aMessage);
  void InnerOccurError(const std::string& aMessage);
  void InnerTaskUpdateSubject(int aTaskId, const std::string& aMessage, const std::string& aType);
  // The four texts of the panel emptied and the bar emptied.
  void ClearPanel();

  std::atomic<int> FCyclesBegun{0};
  // Read and written on the main thread only.
  QPointer<TFreInquiryInfo> FOwner;
  std::shared_ptr<TSyncChannel> FSync;
  bool FHaveOccurError = false;
  bool FInProcessFlag = false;
  std::string FCurrActivityAccountName;
  std::string FCurrTaskInquirySwitchCaption;
  std::string FCurrTaskInquiryUpdateDesc;
};

// Changes of inquiries, from any thread, become the three
// WM_TAccountInquiryObserver_ messages.
class TFreInquiryInfo::TInquiryObserver : public vostra::TArcObject,
                                          public virtual inquiry::IInquiryObserver {
 public:
  explicit TInquiryObserver(std::shared_ptr<TSyncChannel> aSync) : FSync(std::move(aSync)) {}

  void OnContentChanged(inquiry::TRcResPath* aResPath) override;
  void OnReadedFlagChanged(inquiry::TRcResPath* aResPath) override;
  void OnChanged(inquiry::TRcResPath* aResPath) override;
  void OnNotReadedNewReceiveInquiryListChanged() override {}

 protected:
  ~TInquiryObserver() override = default;

 private:
  std::shared_ptr<TSyncChannel> FSync;
};

// Changes of the mail accounts: the tab reads its account again. Called on
// another thread, the work goes to the main thread.
class TFreInquiryInfo::TAccountObserver : public vostra::TArcObject,
                                          public virtual inquiry::IAccountObserver {
 public:
  explicit TAccountObserver(TFreInquiryInfo* aOwner) : FOwner(aOwner) {}

  void OnContentChanged(inquiry::TRcResId* aResId) override;
  void OnChanged() override;

 protected:
  ~TAccountObserver() override = default;

 private:
  // Runs aWork with the frame on the main thread, now when called there;
  // nothing once the frame is gone.
  void OnMainThread(void (TFreInquiryInfo::*aWork)());

  // Set on the main thread; only copied elsewhere.
  const QPointer<TFreInquiryInfo> FOwner;
};

}  // namespace ui
