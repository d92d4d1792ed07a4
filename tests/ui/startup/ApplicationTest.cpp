/*
 * Checks what becomes of an exception that escapes an event handler, and how the main window
 * closes. Posted user events drive a Thrower, which leaves a pooled Probe behind and raises on odd
 * counts. The exception then reaches the handler set on FApp, or the error box while a TfrmMain
 * lives. FPresenter takes the place of the message boxes: it keeps the requests and hands out
 * prepared answers, so no test waits for a person.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <stdexcept>

#include "framework/rc/RcObject.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"

using orvane::test::QtAppTest;

namespace {

// Counts live instances, so a test sees when the pool released one.
class Probe : public vostra::TRcObject {
 public:
  Probe() { ++Alive; }
  ~Probe() override { --Alive; }
  static inline int Alive = 0;
};

// Raises from its event handler on every second user event.
class Thrower : public QObject {
 public:
  bool event(QEvent* aEvent) override {
    if (aEvent->type() != QEvent::User) return QObject::event(aEvent);
    ++Handled;
    vostra::TRcObject::CreateAndAutoRelease<Probe>();
    // Handled has already been raised, so events 1 and 3 throw while event 2 returns normally.
    if (Handled % 2 == 1) throw std::runtime_error("handler failed " + std::to_string(Handled));
    return true;
  }
  int Handled = 0;
};

}  // namespace

TEST_F(QtAppTest, EachEventHasItsOwnPoolAndAnEscapedExceptionGoesToTheHandler) {
  std::vector<std::string> caught;
  FApp->SetExceptionHandler([&](const std::exception& e) {
    caught.push_back(e.what());
    EXPECT_EQ(Probe::Alive, 0) << "the event's pool ends before the handler runs";
  });
  Thrower thrower;
  // Starts at -1, so the expected 0 can come only from the timer below having run.
  int aliveAfterSecond = -1;
  for (int i = 0; i < 3; ++i) QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QTimer::singleShot(0, [&] {
    // Each posted event ran in a pool of its own that has already ended.
    aliveAfterSecond = Probe::Alive;
    QCoreApplication::quit();
  });
  EXPECT_EQ(FApp->exec(), 0);  // the loop went on after each failure
  EXPECT_EQ(thrower.Handled, 3);
  EXPECT_EQ(aliveAfterSecond, 0);
  EXPECT_EQ(caught, (std::vector<std::string>{"handler failed 1", "handler failed 3"}));
}

TEST_F(QtAppTest, TheMainWindowShowsEscapedExceptionsInTheErrorBoxWhileItLives) {
  Thrower thrower;
  {
    ui::TfrmMain window;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    ASSERT_EQ(FPresenter->Requests.size(), 1u);
    EXPECT_EQ(FPresenter->Requests[0].Title, ui::kTitleError);
    EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtError);
    EXPECT_EQ(FPresenter->Requests[0].Text, "handler failed 1");
  }
  // Gone with the window: the next failure is only logged.
  thrower.Handled = 2;
  // With Handled set to 2 this event is number 3 and raises again; left at 1 it would be number 2
  // and pass quietly.
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(thrower.Handled, 3);
  EXPECT_EQ(FPresenter->Requests.size(), 1u);
}

TEST_F(QtAppTest, MainWindowHasItsTitleAndSizeAndClosesOnlyOnYes) {
  ui::TfrmMain window;
  int closed = 0;
  QObject::connect(&window, &ui::TfrmMain::Closed, [&] { ++closed; });
  window.show();
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Velmora"));
  EXPECT_EQ(window.size(), QSize(940, 641));

  // Taken in order: the first click meets No and leaves the window open, the second meets Yes and
  // closes it.
  FPresenter->Answers = {ui::mrNo, ui::mrYes};
  window.BtnCloseClick();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(closed, 0);
  window.BtnCloseClick();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(closed, 1);

  ASSERT_EQ(FPresenter->Requests.size(), 2u);
  for (const auto& r : FPresenter->Requests) {
    EXPECT_EQ(r.Title, ui::kTitleConfirmation);
    EXPECT_EQ(r.Text, ui::kTextAskQuit);
    EXPECT_EQ(r.Buttons, ui::mbsYesNo);
  }
}
