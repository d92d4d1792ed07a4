#pragma once

#include <QObject>

#include <any>
#include <functional>
#include <map>

namespace ui {

// Numbers of the messages that the program posts or sends to its own windows.
enum class TWindowMessageId : int {
  WM_SyncForStatusBarReceiveSendInquiry = 2025,
  WM_TAccountInquiryObserver_OnChanged = 2026,
  WM_TAccountInquiryObserver_OnContentChanged = 2027,
  WM_TAccountInquiryObserver_OnReadedFlagChanged = 2028,
  WM_ViewInquiry = 2029,
  WM_ReplyInquiry = 2030,
  WM_ReTrySendInquiry = 2031,
  WM_InitInquiryAccount = 3754,
};

// One message. The payload is held by value, so the message owns what it
// carries: a Ref keeps its object alive until the message is handled or
// dropped, wherever that happens.
class TWindowMessage {
 public:
  explicit TWindowMessage(TWindowMessageId aId, std::any aPayload = {})
      : FId(aId), FPayload(std::move(aPayload)) {}

  TWindowMessageId Id() const { return FId; }
  // The payload as T, nil when the message carries something else.
  template <class T>
  const T* Payload() const {
    return std::any_cast<T>(&FPayload);
  }

 private:
  TWindowMessageId FId;
  std::any FPayload;
};

// Maps message numbers to the handlers of one window. Handlers run on the
// thread that owns the dispatcher (the main thread); Post may be called from
// any thread.
class TMessageDispatcher : public QObject {
  Q_OBJECT

 public:
  using THandler = std::function<void(const TWindowMessage&)>;

  explicit TMessageDispatcher(QObject* aParent = nullptr);
  ~TMessageDispatcher() override;

  // Registers (or replaces) the handler of aId. Owner thread only.
  void Register(TWindowMessageId aId, THandler aHandler);
  void Unregister(TWindowMessageId aId);
  bool IsRegistered(TWindowMessageId aId) const;

  // Queues the message for the owner thread and returns at once. A message
  // without handler, or one still queued when the dispatcher goes, is dropped
  // together with its payload.
  void Post(TWindowMessage aMessage);
  // Handles the message now on the owner thread; false when no handler is
  // registered. Raises when called from another thread.
  bool Send(const TWindowMessage& aMessage);

 protected:
  bool event(QEvent* aEvent) override;

 private:
  std::map<TWindowMessageId, THandler> FHandlers;
};

}  // namespace ui
