#pragma once

#include <QWidget>

#include "ui/MessageDispatcher.h"

class QCloseEvent;

namespace ui {

// The program's main window.
class TfrmMain : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 940;
  static constexpr int kHeight = 641;

  explicit TfrmMain(QWidget* aParent = nullptr);
  ~TfrmMain() override;

  // The window's message dispatcher, on which the tabs register their messages.
  TMessageDispatcher* MsgSys() const { return FMsgSys; }

  // Asks "是否退出程序？" and closes the window on Yes.
  void BtnCloseClick();
  // Called by the shut-down before the singletons stop.
  void UnInit();

 signals:
  // The user confirmed closing; the message loop ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* aEvent) override;

 private:
  TMessageDispatcher* FMsgSys;
};

}  // namespace ui
