/*
 * Installs an application-wide event filter from a Qt pre-routine, so it is in place before the
 * program creates its first window.
 */
#include "bench/startup/ShownProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace orvane::bench {

namespace {

class TShownProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(aObject);
      // Paints of child widgets do not count and pass through.
      if (widget && widget->isWindow()) {
        std::printf("shown %s\n", widget->metaObject()->className());
        std::fflush(stdout);
        // _Exit runs no destructors or exit handlers and need not flush streams, hence the fflush
        // before it.
        std::_Exit(0);
      }
    }
    return false;
  }
};

// Qt calls this while it constructs the application object, so instance() is already set; that
// object owns the filter.
void Install() {
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new TShownProbe(app));
}

}  // namespace

void AddShownProbe() { qAddPreRoutine(Install); }

}  // namespace orvane::bench
