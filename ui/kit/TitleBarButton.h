#pragma once

#include <QToolButton>

namespace ui {

// A button of a window's own title bar: the keyboard reaches it by Tab, and
// Space, Enter and Return press it, so the keyboard does everything the
// mouse does. A click leaves the focus where it was (in a tab's edit, say).
class TTitleBarButton : public QToolButton {
  Q_OBJECT

 public:
  explicit TTitleBarButton(QWidget* aParent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* aEvent) override;
};

}  // namespace ui
