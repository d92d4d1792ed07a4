#pragma once

#include <QDialog>

class QHBoxLayout;
class QMouseEvent;
class QPushButton;
class QVBoxLayout;

namespace ui {

class TWindowDrag;

// The base of the program's dialog windows: a frameless window whose panel
// (Panel2) stands 10 pixels in from its edges over a soft shadow, with a
// title bar (Panel1) that drags the window and carries the minimise and
// close buttons at its right end. Descendants put their controls into
// ClientLayout(), below the title bar, and may add to TitleLayout().
class TFrmPopupBase : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 638;
  static constexpr int kClientHeight = 610;
  static constexpr int kMargin = 10;
  // Where Panel2 stands in a form that is not translucent.
  static constexpr int kOpaqueInset = 5;
  static constexpr int kTitleHeight = 37;
  static constexpr int kTitleButtonSize = 24;

  // aTranslucent false makes a plain window: Panel2 stands 5 pixels in, and
  // the title bar's buttons show only while the window has no border.
  explicit TFrmPopupBase(QWidget* aParent = nullptr, bool aTranslucent = true);

  QWidget* Panel2 = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* btnMin = nullptr;
  QPushButton* BtnClose = nullptr;

 protected:
  // The title bar's row: descendants insert before the buttons (index 0 is
  // the left end).
  QHBoxLayout* TitleLayout() const { return FTitleLayout; }
  // The area below the title bar.
  QVBoxLayout* ClientLayout() const { return FClientLayout; }
  // aWidget drags the window like the title bar.
  void AddDragHandle(QWidget* aWidget);
  // Shows the window's title at the title bar's left ("LabelCaption"), kept
  // in step with it.
  void AddTitleCaption();

  void FormCreate();
  virtual void BtnCloseClick();
  void btnMinClick();
  void Panel1MouseDown(QMouseEvent* aEvent);

  void paintEvent(QPaintEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;

 private:
  QHBoxLayout* FTitleLayout = nullptr;
  QVBoxLayout* FClientLayout = nullptr;
  QVBoxLayout* FFrameLayout = nullptr;
  bool FCentred = false;
  TWindowDrag* FDrag = nullptr;
};

}  // namespace ui
