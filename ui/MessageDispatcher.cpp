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

TMessageDispatcher::TMessageDispatcher(QObject* aParent) : QObject(aParent) {}

TMessageDispatcher::~TMessageDispatcher() {
  // Messages still queued are deleted with their payloads.
  QCoreApplication::removePostedEvents(this, kWindowMessageEvent);
}

void TMessageDispatcher::Register(TWindowMessageId aId, THandler aHandler) {
  FHandlers[aId] = std::move(aHandler);
}

void TMessageDispatcher::Unregister(TWindowMessageId aId) { FHandlers.erase(aId); }

bool TMessageDispatcher::IsRegistered(TWindowMessageId aId) const {
  return FHandlers.count(aId) != 0;
}

void TMessageDispatcher::Post(TWindowMessage aMessage) {
  QCoreApplication::postEvent(this, new TWindowMessageEvent(std::move(aMessage)));
}

bool TMessageDispatcher::Send(const TWindowMessage& aMessage) {
  if (QThread::currentThread() != thread())
    throw vostra::Exception("window messages are sent only on the window's own thread");
  auto it = FHandlers.find(aMessage.Id());
  if (it == FHandlers.end()) return false;
  // A copy: the handler may unregister itself.
  THandler handler = it->second;
  handler(aMessage);
  return true;
}

bool TMessageDispatcher::event(QEvent* aEvent) {
  if (aEvent->type() != kWindowMessageEvent) return QObject::event(aEvent);
  Send(static_cast<TWindowMessageEvent*>(aEvent)->Message());
  return true;
}

}  // namespace ui
