#pragma once

#include <QObject>

#include <any>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "framework/core/Ref.h"
#include "inquiry/res/ResPath.h"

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
  // A mail window fills its content.
  WM_Init = 1535,
  // A mail window comes to the front.
  WM_BringForward = 1791,
};

// Payloads. Each holds what it carries by value, so a message owns it: a Ref
// keeps its object alive until the message is handled or dropped.
struct TNoPayload {};
using TInquiryPathPayload = vostra::Ref<inquiry::TRcResPath>;
// A send failed: the reason and the inquiry to send again.
struct TRetrySendPayload {
  std::string ErrorText;
  vostra::Ref<inquiry::TRcResPath> Path;
};

// What each message carries. Every number has exactly one payload type:
// posting another type, or handling the message as another, does not compile.
template <TWindowMessageId Id>
struct TWindowMessagePayload;

#define UI_WINDOW_MESSAGE_PAYLOAD(Id, PayloadType)     \
  template <>                                          \
  struct TWindowMessagePayload<TWindowMessageId::Id> { \
    using Type = PayloadType;                          \
  };
UI_WINDOW_MESSAGE_PAYLOAD(WM_SyncForStatusBarReceiveSendInquiry, TNoPayload)
UI_WINDOW_MESSAGE_PAYLOAD(WM_TAccountInquiryObserver_OnChanged, TInquiryPathPayload)
UI_WINDOW_MESSAGE_PAYLOAD(WM_TAccountInquiryObserver_OnContentChanged, TInquiryPathPayload)
UI_WINDOW_MESSAGE_PAYLOAD(WM_TAccountInquiryObserver_OnReadedFlagChanged, TInquiryPathPayload)
UI_WINDOW_MESSAGE_PAYLOAD(WM_ViewInquiry, TInquiryPathPayload)
UI_WINDOW_MESSAGE_PAYLOAD(WM_ReplyInquiry, TInquiryPathPayload)
UI_WINDOW_MESSAGE_PAYLOAD(WM_ReTrySendInquiry, TRetrySendPayload)
UI_WINDOW_MESSAGE_PAYLOAD(WM_InitInquiryAccount, TNoPayload)
UI_WINDOW_MESSAGE_PAYLOAD(WM_Init, TNoPayload)
UI_WINDOW_MESSAGE_PAYLOAD(WM_BringForward, TNoPayload)
#undef UI_WINDOW_MESSAGE_PAYLOAD

template <TWindowMessageId Id>
using TWindowMessagePayloadOf = typename TWindowMessagePayload<Id>::Type;

// One message: its number and the payload of that number's type.
class TWindowMessage {
 public:
  template <TWindowMessageId Id>
  static TWindowMessage Make(TWindowMessagePayloadOf<Id> aPayload = {}) {
    return TWindowMessage(Id, std::move(aPayload));
  }

  TWindowMessageId Id() const { return FId; }
  // The payload; only a message of number Id can be asked for it.
  template <TWindowMessageId Id>
  const TWindowMessagePayloadOf<Id>& Payload() const {
    return *PayloadAs<TWindowMessagePayloadOf<Id>>(Id);
  }

 private:
  TWindowMessage(TWindowMessageId aId, std::any aPayload)
      : FId(aId), FPayload(std::move(aPayload)) {}
  // Raises when the message has another number: a handler registered for
  // one number is never handed another one's message.
  template <class T>
  const T* PayloadAs(TWindowMessageId aId) const {
    CheckId(aId);
    return std::any_cast<T>(&FPayload);
  }
  void CheckId(TWindowMessageId aId) const;

  TWindowMessageId FId;
  // Always of the payload type of FId: only Make fills it.
  std::any FPayload;
};

// Maps message numbers to the handlers of one window. Handlers run on the
// thread that owns the dispatcher (the main thread); Post may be called from
// any thread.
//
//   dispatcher.Register<TWindowMessageId::WM_ViewInquiry>(
//       [this](const TInquiryPathPayload& aPath) { Ctrl_ViewInquiry(aPath); });
//   dispatcher.Post<TWindowMessageId::WM_ViewInquiry>(path);  // from any thread
class TMessageDispatcher : public QObject {
  Q_OBJECT

 public:
  template <TWindowMessageId Id>
  using THandler = std::function<void(const TWindowMessagePayloadOf<Id>&)>;

  explicit TMessageDispatcher(QObject* aParent = nullptr);
  ~TMessageDispatcher() override;

  // Registers (or replaces) the handler of Id. Owner thread only.
  template <TWindowMessageId Id>
  void Register(THandler<Id> aHandler) {
    FHandlers[Id] = [handler = std::move(aHandler)](const TWindowMessage& aMessage) {
      handler(aMessage.Payload<Id>());
    };
  }
  void Unregister(TWindowMessageId aId);
  bool IsRegistered(TWindowMessageId aId) const;

  // Queues the message for the owner thread and returns at once. A message
  // without handler, or one still queued when the dispatcher goes, is dropped
  // together with its payload.
  template <TWindowMessageId Id>
  void Post(TWindowMessagePayloadOf<Id> aPayload = {}) {
    Enqueue(TWindowMessage::Make<Id>(std::move(aPayload)));
  }
  // Handles the message now on the owner thread; false when no handler is
  // registered. Raises when called from another thread.
  template <TWindowMessageId Id>
  bool Send(TWindowMessagePayloadOf<Id> aPayload = {}) {
    return Deliver(TWindowMessage::Make<Id>(std::move(aPayload)));
  }

 protected:
  bool event(QEvent* aEvent) override;

 private:
  void Enqueue(TWindowMessage aMessage);
  bool Deliver(const TWindowMessage& aMessage);

  std::map<TWindowMessageId, std::function<void(const TWindowMessage&)>> FHandlers;
};

}  // namespace ui
