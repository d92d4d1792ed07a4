#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace ui {

// Lets the mouse move a frameless window by its handles (a title bar, a
// caption). Pressing the left button on a handle hands the move to the
// window system where it can take it; elsewhere (no window manager) the
// window follows the mouse until the button is released.
class TWindowDrag : public QObject {
  Q_OBJECT

 public:
  // aWindow is the window that moves; the object belongs to it.
  explicit TWindowDrag(QWidget* aWindow);

  // aHandle drags the window from now on.
  void AddHandle(QWidget* aHandle);
  // The left button went down on a handle.
  void Begin(QMouseEvent* aEvent);

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  QPointer<QWidget> FWindow;
  bool FDragging = false;
  // Where the mouse holds the window, from its top left corner.
  QPoint FOffset;
};

}  // namespace ui
