#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace ui {

class TTitleBarButton;
class TWindowDrag;

// The entries of the developer menu that open a developer form.
enum TDebugMenuAction { dmaResourceBrowser, dmaDebugWindowSY, dmaTestInquiry };

// The base of the main window: a frameless window with its own title bar
// (which drags the window), the logo at its left, the settings, minimise
// and close buttons at its right, and a developer menu behind the logo's
// corners.
class TFrmBase : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTitleHeight = 70;
  static constexpr int kLogoWidth = 80;
  static constexpr int kLogoHeight = 55;
  static constexpr int kTapSize = 25;

  explicit TFrmBase(QWidget* aParent = nullptr);
  ~TFrmBase() override;

  // What an entry of the developer menu opens; registered by the program
  // before the window is made. An empty procedure takes it back; an entry
  // without one is disabled.
  static void RegisterDebugMenuAction(TDebugMenuAction aAction, std::function<void()> aProc);

  QWidget* TitleBar = nullptr;
  QLabel* Logo = nullptr;
  // The four tap areas in the logo's corners, tags 1 to 4 clockwise from
  // the top left.
  QWidget* LyDebug1 = nullptr;
  QWidget* LyDebug2 = nullptr;
  QWidget* LyDebug3 = nullptr;
  QWidget* LyDebug4 = nullptr;
  TTitleBarButton* BtnSet = nullptr;
  TTitleBarButton* btnMin = nullptr;
  TTitleBarButton* BtnClose = nullptr;
  QMenu* pmDebug = nullptr;

  // Asks "是否退出程序？" and closes the window on Yes.
  void BtnCloseClick();
  void btnMinClick();
  // A tap on a corner of the logo (aSender carries its tag): opens the
  // developer menu at aGlobalPos in debug mode, or once the taps spell the
  // access code with no pause over the tap gap between them.
  void LyDebug4MouseDown(QObject* aSender, const QPoint& aGlobalPos);

 signals:
  // The user confirmed closing; the message loop ends.
  void Closed();

 protected:
  // The title bar's row between the logo and the settings button, for the
  // window's own buttons.
  QHBoxLayout* TitleLayout() const { return FTitleLayout; }
  // The area below the title bar.
  QVBoxLayout* ClientLayout() const { return FClientLayout; }

  void closeEvent(QCloseEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

  // The taps so far, and the steady time of the last one in milliseconds.
  std::string FDebugTestString;
  std::int64_t FDebugTestLastTickCount = 0;

 private:
  void BuildTitleBar();
  void BuildDebugMenu();
  void PopupDebugMenu(const QPoint& aGlobalPos);

  QHBoxLayout* FTitleLayout = nullptr;
  QVBoxLayout* FClientLayout = nullptr;
  TWindowDrag* FDrag = nullptr;
  // The access code, read once from the settings; never logged.
  std::string FDebugMenuCode;
};

}  // namespace ui
