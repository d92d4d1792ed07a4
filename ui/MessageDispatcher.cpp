/*
 * Carries typed messages to a window's handlers, queued or at once. Enqueue wraps a message in a
 * private Qt event, which comes back through event() on the dispatcher's thread, while Send goes
 * straight to Deliver. Both paths look the handler up only on delivery, so one registered after
 * the post still gets the message.
 */
#include "ui/MessageDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include "framework/core/Exception.h"

namespace ui {

namespace {

const QEvent::Type kWindowMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TWindowMessageEvent : public QEvent {
 public:
  explicit TWindowMessageEvent(TWindowMessage aMessage)
      : QEvent(kWindowMessageEvent), FMessage(std::move(aMessage)) {}
  const TWindowMessage& Message() const { return FMessage; }

 private:
  TWindowMessage FMessage;
};

}  // namespace

// The payload type alone can't tell messages apart: WM_ViewInquiry and WM_ReplyInquiry share one,
// so the cast in PayloadAs would succeed for either.
void TWindowMessage::CheckId(TWindowMessageId aId) const {
  if (aId != FId) throw vostra::Exception("window message read as another message's payload");
}

TMessageDispatcher::TMessageDispatcher(QObject* aParent) : QObject(aParent) {}

TMessageDispatcher::~TMessageDispatcher() {
  // Messages still queued are deleted with their payloads.
  QCoreApplication::removePostedEvents(this, kWindowMessageEvent);
}

void TMessageDispatcher::Unregister(TWindowMessageId aId) { FHandlers.erase(aId); }

bool TMessageDispatcher::IsRegistered(TWindowMessageId aId) const {
  return FHandlers.count(aId) != 0;
}

void TMessageDispatcher::Enqueue(TWindowMessage aMessage) {
  // Qt owns the event from here and deletes it after delivery, hence the plain new.
  QCoreApplication::postEvent(this, new TWindowMessageEvent(std::move(aMessage)));
}

bool TMessageDispatcher::Deliver(const TWindowMessage& aMessage) {
  if (QThread::currentThread() != thread())
    throw vostra::Exception("window messages are sent only on the window's own thread");
  auto it = FHandlers.find(aMessage.Id());
  if (it == FHandlers.end()) return false;
  // A copy: the handler may unregister itself.
  auto handler = it->second;
  handler(aMessage);
  return true;
}

bool TMessageDispatcher::event(QEvent* aEvent) {
  if (aEvent->type() != kWindowMessageEvent) return QObject::event(aEvent);
  // The result is dropped: a posted message without a handler still counts as handled.
  Deliver(static_cast<TWindowMessageEvent*>(aEvent)->Message());
  return true;
}

}  // namespace ui
