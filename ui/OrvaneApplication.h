#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace ui {

// The program's application object. Every event is handled inside an
// autorelease pool of its own, and an exception that escapes a handler goes
// to the exception handler; the event loop goes on either way.
class TOrvaneApplication : public QApplication {
  Q_OBJECT

 public:
  using TExceptionHandler = std::function<void(const std::exception&)>;

  TOrvaneApplication(int& argc, char** argv);

  bool notify(QObject* aReceiver, QEvent* aEvent) override;

  // The main window shows escaped exceptions with it; without a handler they
  // are only logged. An empty handler removes the current one.
  void SetExceptionHandler(TExceptionHandler aHandler);

  // The running application object, nil when there is none or it is another kind.
  static TOrvaneApplication* Instance();

 private:
  void HandleException(const std::exception& aException);

  TExceptionHandler FExceptionHandler;
};

}  // namespace ui
