/*
 * Wraps Qt's event delivery so that an exception thrown while an event is handled doesn't unwind
 * through the event loop. notify catches it and passes it to HandleException, which logs it first
 * and then calls the handler, if one is set.
 */
#include "ui/OrvaneApplication.h"

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/rc/AutoReleasePool.h"

namespace ui {

TOrvaneApplication::TOrvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TOrvaneApplication::notify(QObject* aReceiver, QEvent* aEvent) {
  // Stays false when delivery throws, so the caller sees the event as not handled.
  bool result = false;
  try {
    vostra::HandleMessage([&] {
      result = QApplication::notify(aReceiver, aEvent);
      return true;
    });
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    HandleException(vostra::Exception("Unknown exception"));
  }
  return result;
}

void TOrvaneApplication::SetExceptionHandler(TExceptionHandler aHandler) {
  FExceptionHandler = std::move(aHandler);
}

TOrvaneApplication* TOrvaneApplication::Instance() {
  // Null when there is no application object or it is of another class, so callers test the
  // result.
  return qobject_cast<TOrvaneApplication*>(QCoreApplication::instance());
}

void TOrvaneApplication::HandleException(const std::exception& aException) {
  vostra::TLog::OFmt(vostra::lolError, "%s: %s", vostra::ExceptionClassName(aException),
                     aException.what());
  if (!FExceptionHandler) return;
  // The handler is copied: it may replace itself while it runs.
  auto handler = FExceptionHandler;
  // This runs inside notify's catch blocks, where a second exception would escape notify; it is
  // logged and goes no further.
  try {
    handler(aException);
  } catch (const std::exception& e) {
    vostra::TLog::OFmt(vostra::lolError, "exception handler failed: %s", e.what());
  } catch (...) {
    vostra::TLog::O(vostra::lolError, "exception handler failed");
  }
}

}  // namespace ui
