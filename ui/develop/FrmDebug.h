#pragma once

#include <QWidget>

class QPushButton;
class QTimer;

namespace ui {

// The developer's inquiry test form: buttons that start single steps of the
// mail and inquiry engine and try the waiting overlays and boxes by hand.
// Reached only through the developer menu. Main thread only.
class TfrmDebug : public QWidget {
 public:
  static constexpr int kClientWidth = 731;
  static constexpr int kClientHeight = 373;

  // A new form each time, shown without being modal; it frees itself when
  // closed.
  static TfrmDebug* ShowForm();

  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* Button6 = nullptr;
  QTimer* Timer1 = nullptr;

 private:
  TfrmDebug();

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
};

}  // namespace ui
