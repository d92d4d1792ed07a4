/*
 * Makes Enter and Return click the button as Space already does, and lets Tab, but not a mouse
 * press, give it the focus.
 */
#include "ui/kit/TitleBarButton.h"

#include <QKeyEvent>

namespace ui {

TTitleBarButton::TTitleBarButton(QWidget* aParent) : QToolButton(aParent) {
  setFocusPolicy(Qt::TabFocus);
  setAutoRaise(true);
}

void TTitleBarButton::keyPressEvent(QKeyEvent* aEvent) {
  switch (aEvent->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
      // A held key clicks once; its repeats go on to the base class.
      if (aEvent->isAutoRepeat()) break;
      click();
      return;
    default: break;
  }
  QToolButton::keyPressEvent(aEvent);
}

}  // namespace ui
