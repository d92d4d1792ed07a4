/*
 * Queues procedures on the application object's event loop, so Post returns before its procedure
 * runs.
 */
#include "ui/kit/QtMainThreadPoster.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ui {

void TQtMainThreadPoster::Post(std::function<void()> aProc) {
  // Without an application object the procedure is dropped unrun.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(aProc), Qt::QueuedConnection);
}

}  // namespace ui
