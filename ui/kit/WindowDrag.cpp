/*
 * Event filter on the handle widgets that turns a left press into a window move. A press goes to
 * Begin, which first offers the move to the platform; only when that is refused do FDragging and
 * FOffset carry the drag through the later move and release events.
 */
#include "ui/kit/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

constexpr const char* kDragHandleProperty = "windowDragHandle";

}  // namespace

TWindowDrag::TWindowDrag(QWidget* aWindow) : QObject(aWindow), FWindow(aWindow) {}

void TWindowDrag::AddHandle(QWidget* aHandle) {
  aHandle->setProperty(kDragHandleProperty, true);
  aHandle->installEventFilter(this);
}

void TWindowDrag::Begin(QMouseEvent* aEvent) {
  if (!FWindow || aEvent->button() != Qt::LeftButton) return;
  QWidget* window = FWindow->window();
  if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove()) return;
  FDragging = true;
  // Pressed at (510, 305) with the frame corner at (500, 300), this is (10, 5); a move to (600,
  // 400) then puts the corner at (590, 395).
  FOffset = aEvent->globalPosition().toPoint() - window->frameGeometry().topLeft();
}

bool TWindowDrag::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (!aWatched->property(kDragHandleProperty).toBool()) return false;
  switch (aEvent->type()) {
    case QEvent::MouseButtonPress: Begin(static_cast<QMouseEvent*>(aEvent)); return true;
    case QEvent::MouseMove:
      if (!FDragging || !FWindow) break;
      FWindow->window()->move(static_cast<QMouseEvent*>(aEvent)->globalPosition().toPoint() -
                              FOffset);
      return true;
    case QEvent::MouseButtonRelease:
      if (!FDragging) break;
      FDragging = false;
      return true;
    default: break;
  }
  return false;
}

}  // namespace ui
