#pragma once

#include <QEventLoop>
#include <QTimer>

namespace orvane::test {

// Waits on the main thread until aCondition holds, in an event loop of its
// own: the browser engine's work reaches the main thread as many small
// steps, which QTest::qWaitFor's pauses between its rounds would slow down a
// hundredfold.
template <class F>
bool WaitFor(F aCondition, int aTimeOutMs) {
  if (aCondition()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (aCondition()) loop.quit();
  });
  poll.start(2);
  QTimer::singleShot(aTimeOutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return aCondition();
}

}  // namespace orvane::test
