// Waiting overlays over real widgets (offscreen), and the queues' shut-down
// with a request under way.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "framework/server/ServerAccess.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/Raised.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/UiTexts.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/QtMainThreadPoster.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using ui::IProgressHud;
using ui::IUiQueue;
using ui::TProgressQueue;
using ui::TProgressUtils;
using vostra::Ref;

// A test's widgets are locals of its body and are destroyed before TearDown waits for the workers.
// A test that leaves work running over a widget therefore has to see it end itself.
class ProgressHudTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  }
  void TearDown() override {
    // Waits before the poster is taken out, so that a worker that ends late still finds it when it
    // posts its completion.
    EXPECT_TRUE(QTest::qWaitFor([] { return TProgressQueue::LiveWorkers() == 0; }));
    TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }

  // Runs work under an overlay over aHud; the overlay it got, once the
  // completion has run.
  Ref<IProgressHud> RunUnder(const ui::THudTarget& aHud, const std::string& aMessage = "刷新中…") {
    Ref<IProgressHud> seen;
    bool completed = false;
    // The work is the null argument before the completion: a request with nothing to do still has
    // to show its overlay and complete. The completion's flag must come as false; with true,
    // completed stays false and the wait below fails.
    TProgressUtils::ProgressHud(
        aHud, aMessage, false, nullptr, [&](const Ref<IProgressHud>& aOverlay) { seen = aOverlay; },
        nullptr, [&](const Ref<IProgressHud>&, bool aFlag) { completed = !aFlag; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return completed; }));
    return seen;
  }
};

TEST_F(ProgressHudTest, TheOverlayFollowsWhatItCovers) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new QWidget();
  auto* scroll = new QScrollArea();
  auto* inside = new QLabel("inside");
  scroll->setWidget(inside);
  layout->addWidget(panel);
  layout->addWidget(scroll);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // A window of its own and no target at all both get the dialog overlay, while a widget inside a
  // window gets the control overlay.
  EXPECT_TRUE(vostra::RefCast<ui::TDialogProgressHud>(RunUnder(&window)));
  EXPECT_TRUE(vostra::RefCast<ui::TDialogProgressHud>(RunUnder(nullptr)));
  EXPECT_TRUE(vostra::RefCast<ui::TControlProgressHud>(RunUnder(panel)));
  EXPECT_TRUE(vostra::RefCast<ui::TControlProgressHud>(RunUnder(inside)))
      << "a widget inside a scroll box is covered";
  // An overlay given as the target is used as it is. The references compare equal only when the
  // hook was handed this same object and not a new overlay over the panel.
  auto own = vostra::MakeRef<ui::TControlProgressHud>(panel);
  EXPECT_EQ(RunUnder(own), Ref<IProgressHud>(own));

  QObject notAWidget;
  // The scroll box itself is refused although the label inside it was accepted above, and an
  // object that is no widget is refused with a different text.
  EXPECT_EQ(RaisedText([&] { RunUnder(scroll); }), ui::kTextHudOverScrollBox);
  EXPECT_EQ(RaisedText([&] { RunUnder(&notAWidget); }), ui::kTextNoHud);
  // Every overlay is gone again.
  EXPECT_FALSE(window.findChild<QWidget*>("hudRoot"));
}

TEST_F(ProgressHudTest, TheContentIsTheIndicatorAloneWithoutTextAndWiderWithIt) {
  QWidget window;
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto hud = vostra::MakeRef<ui::TControlProgressHud>(&window);
  hud->Show(nullptr);
  const ui::THudControls& controls = *hud->HudControls();
  EXPECT_EQ(controls.Root->geometry(), window.rect());
  EXPECT_EQ(controls.Content->size(), QSize(50, 50));
  EXPECT_FALSE(controls.Text->isVisible());
  // QRect::center rounds down. In a window of 400 by 300 it is (199, 149), and content of 50 by 50
  // has the same centre when it is placed at (175, 125).
  EXPECT_EQ(controls.Content->geometry().center(), window.rect().center());

  hud->SetText("刷新中…");
  // The text adds 87 px to the 50 of the indicator and leaves the height alone. The centre is
  // checked again below, because content that grew only to the right would have left the middle.
  EXPECT_EQ(controls.Content->size(), QSize(137, 50));
  EXPECT_TRUE(controls.Text->isVisible());
  EXPECT_EQ(controls.Text->text(), "刷新中…");
  EXPECT_EQ(controls.Content->geometry().center(), window.rect().center());
  // No events are handled between this resize and the checks, so the overlay has to follow within
  // the resize itself and not at some later layout pass.
  window.resize(600, 500);
  EXPECT_EQ(controls.Root->geometry(), window.rect()) << "the overlay keeps covering";
  EXPECT_EQ(controls.Bround->geometry(), window.rect());
  hud->Hide();
  EXPECT_FALSE(window.findChild<QWidget*>("hudRoot"));
}

TEST_F(ProgressHudTest, NeitherAClickNorAKeyReachesACoveredButton) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new QWidget();
  auto* button = new QPushButton("保存", panel);
  button->resize(120, 40);
  layout->addWidget(panel);
  window.resize(300, 200);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  window.show();
  window.activateWindow();
  // Key events sent to a window go on to the focus widget, which needs an active window. Without
  // this wait the keys could miss the button for a reason other than the overlay.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  button->setFocus();
  // In window coordinates, since the clicks below are sent to the window and not to the button.
  const QPoint onButton = button->mapTo(&window, button->rect().center());

  auto hud = vostra::MakeRef<ui::TControlProgressHud>(panel);
  hud->Show(nullptr);
  // Events go to the window handle so that Qt picks the receiver by position or by focus. Sent to
  // the button directly, they would pass the overlay by and the test would prove nothing.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
  QTest::keyClick(window.windowHandle(), Qt::Key_Space);
  // Tab tries to move the focus off the overlay. If it could land on the button, the next Space
  // would press it and clicks would become 1.
  QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
  QTest::keyClick(window.windowHandle(), Qt::Key_Space);
  EXPECT_EQ(clicks, 0);

  // Uncovered, the same click and key reach it.
  hud->Hide();
  EXPECT_TRUE(button->hasFocus()) << "the focus went back";
  QTest::keyClick(window.windowHandle(), Qt::Key_Space);
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
  // One click from Space and one from the mouse, which also shows that nothing held back during
  // the overlay was delivered late.
  EXPECT_EQ(clicks, 2);
}

TEST_F(ProgressHudTest, TwoOverlaysOverOneControlLeaveTheFocusToEachOther) {
  // Two loads of one list run side by side, each under its own overlay.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new QWidget();
  auto* button = new QPushButton("保存", panel);
  layout->addWidget(panel);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  button->setFocus();

  auto first = vostra::MakeRef<ui::TControlProgressHud>(panel);
  auto second = vostra::MakeRef<ui::TControlProgressHud>(panel);
  first->Show(nullptr);
  second->Show(nullptr);
  EXPECT_EQ(QApplication::focusWidget(), second->HudControls()->Root);
  QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
  EXPECT_FALSE(button->hasFocus());
  // Hidden in the order they were shown, so the first overlay's widget is gone when the second
  // ends. If that widget had the focus when the second was shown, giving the focus back to it
  // would lose the button.
  first->Hide();
  second->Hide();
  EXPECT_TRUE(button->hasFocus()) << "the focus went back";
}

TEST_F(ProgressHudTest, TypingOutsideTheCoveredControlGoesOn) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* search = new QLineEdit(&window);
  auto* list = new QListWidget(&window);
  layout->addWidget(search);
  layout->addWidget(list);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  search->setFocus();

  auto hud = vostra::MakeRef<ui::TControlProgressHud>(list);
  hud->Show(nullptr);
  // The overlay takes the focus from widgets it covers, as the tests above show, but the search
  // box lies outside the list and has to keep it.
  EXPECT_TRUE(search->hasFocus());
  for (char key : {'l', 'e', 'd'}) QTest::keyClick(window.windowHandle(), key);
  EXPECT_EQ(search->text(), "led");
  // Tab does not reach the covered list.
  QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
  EXPECT_FALSE(list->hasFocus());
  hud->Hide();
}

TEST_F(ProgressHudTest, ARaisingCompletionHidesTheOverlayAndReachesTheHandler) {
  std::vector<std::string> caught;
  FApp->SetExceptionHandler([&](const std::exception& e) { caught.push_back(e.what()); });
  QWidget window;
  auto* panel = new QWidget(&window);
  window.show();
  bool executed = false;
  TProgressUtils::ProgressHud(
      panel, "", false, nullptr, nullptr,
      [&](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        executed = true;
        throw std::runtime_error("the work failed");
      },
      [&](const Ref<IProgressHud>&, bool) { throw std::runtime_error("cannot show it"); });
  // Checked straight after the call, without handling events: the control overlay is up before
  // ProgressHud returns, and the completion cannot have run on this thread yet.
  EXPECT_TRUE(panel->findChild<QWidget*>("hudRoot")) << "shown while the work runs";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !caught.empty(); }));
  EXPECT_TRUE(executed);
  // Both hooks raise, yet one text arrives: the failure of the work does not reach the handler and
  // does not keep the completion from running.
  EXPECT_EQ(caught, (std::vector<std::string>{"cannot show it"}));
  EXPECT_FALSE(panel->findChild<QWidget*>("hudRoot"));
}

TEST_F(ProgressHudTest, ACompletionDoesNotComeBackToAClosedScreen) {
  for (bool window : {false, true}) {
    SCOPED_TRACE(window ? "a window" : "a widget");
    QWidget top;
    // The child widget gets a control overlay and the separate window a dialog overlay, so both
    // kinds lose their screen in turn.
    QWidget* screen = window ? new QWidget() : new QWidget(&top);
    top.show();
    screen->show();
    std::atomic<bool> release{false};
    bool completed = false;
    TProgressUtils::ProgressHud(
        screen, "", false, nullptr, nullptr,
        [&](const Ref<IProgressHud>&, const Ref<IUiQueue>&) { release.wait(false); },
        [&](const Ref<IProgressHud>&, bool) { completed = true; });
    // The dialog overlay starts the work once it has shown.
    ASSERT_TRUE(QTest::qWaitFor([] { return TProgressQueue::LiveWorkers() == 1; }));
    // Deleted while the worker is blocked on release, so the completion can only come after the
    // screen has gone.
    delete screen;
    // The value has to change before the notify: a woken wait(false) compares again and goes on
    // sleeping while it still reads false.
    release = true;
    release.notify_all();
    // The lambdas hold release and completed by reference, so the round may not end before they
    // are done. An empty completion queue also makes the check below mean dropped, not merely
    // late.
    ASSERT_TRUE(QTest::qWaitFor([] {
      return TProgressQueue::LiveWorkers() == 0 && TProgressQueue::PendingCompletions() == 0;
    }));
    EXPECT_FALSE(completed);
  }
}

TEST_F(ProgressHudTest, TheDialogOverlayCoversItsWindowOrSitsInTheMiddleOfTheScreen) {
  QWidget window;
  window.setGeometry(100, 80, 500, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  for (QWidget* reference : {&window, static_cast<QWidget*>(nullptr)}) {
    auto hud = vostra::MakeRef<ui::TDialogProgressHud>(reference);
    hud->SetText("刷新中…");
    bool ran = false;
    hud->Show([&] { ran = true; });
    // A QPointer turns null when the form is destroyed, which lets the last check of the round see
    // it go; a raw pointer would dangle.
    QPointer<QWidget> form = hud->Form();
    ASSERT_TRUE(form);
    EXPECT_FALSE(ran) << "the work starts once the window has shown";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }));
    EXPECT_EQ(QApplication::activeModalWidget(), form.data());
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    if (reference) {
      EXPECT_EQ(form->geometry(), window.geometry());
    } else {
      EXPECT_EQ(form->size(), QSize(251, 120));
      EXPECT_EQ(form->geometry().center(),
                QGuiApplication::primaryScreen()->availableGeometry().center());
    }
    // QWidget::close returns false when the close event is refused, so the form stays until Hide.
    EXPECT_FALSE(form->close()) << "only Hide closes it";
    hud->Hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form; }));
  }
}

TEST_F(ProgressHudTest, FreeingAShownOverlayIsReportedNotThrown) {
  // With this style the child process runs the test from its start instead of going on from a bare
  // fork, which is unreliable once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QWidget window;
  window.show();
  for (bool dialog : {false, true}) {
    auto free = [&] {
      Ref<IProgressHud> hud;
      if (dialog)
        hud = vostra::MakeRef<ui::TDialogProgressHud>(&window);
      else
        hud = vostra::MakeRef<ui::TControlProgressHud>(&window);
      hud->Show(nullptr);
      hud = nullptr;
    };
    CapturedLog log;
    // Without NDEBUG the statement runs in a child process that has to die with this text. With
    // NDEBUG it simply runs here, which is why the log and the window can be checked below.
    EXPECT_DEBUG_DEATH(free(), "freed while shown");
#ifdef NDEBUG
    EXPECT_NE(log.Text().find(dialog ? ui::kTextHudDialogNotEnded : ui::kTextHudNotEnded),
              std::string::npos);
    EXPECT_FALSE(window.findChild<QWidget*>("hudRoot"));
#endif
  }
}

TEST_F(ProgressHudTest, TheShutDownCancelsARequestTheServerHoldsAndEndsWithinItsBound) {
  StandinServer standin;
  const char* route = "quellinSeverAction!getPlatformInfo.action";
  standin.Server().HoldNext(route);
  std::string failure;
  bool completed = false;
  auto queue = TProgressQueue::CreateQueue();
  queue->ExecProgress(
      [&](const Ref<IUiQueue>&) {
        vostra::TServerAccess access;
        access.SetActionUrl(standin.BusinessUrl());
        vostra::Ref<vostra::IError> error;
        if (!access.JsonHttpQuery(route, {}, 20, &error))
          failure = error->OError()->Error()->ExceptionClassName();
      },
      [&] { completed = true; });
  // The request has to be at the server before the shut-down starts; otherwise the queue could end
  // without a request to cancel.
  ASSERT_TRUE(standin.Server().WaitHeld(route, 1, 10s));

  EXPECT_TRUE(TProgressQueue::ShutDown(10s)) << "ended within the bound";
  EXPECT_EQ(failure, "EHttpCancelled");
  // Gives a completion that was still queued its chance to run. Without it the check below would
  // hold even if nothing had been dropped.
  QCoreApplication::processEvents();
  EXPECT_FALSE(completed) << "completions after the shut-down are dropped";
  standin.Server().ReleaseAll();
  EXPECT_TRUE(standin.Server().WaitForRequests(route, 1, 10s));
  EXPECT_EQ(standin.Server().RequestsOf(route).size(), 1u) << "no further attempt";
}

TEST_F(ProgressHudTest, TheShutDownTakesAwayTheOverlayOfWorkItDropped) {
  StandinServer standin;
  const char* route = "quellinSeverAction!getPlatformInfo.action";
  standin.Server().HoldNext(route);
  QWidget window;
  auto* panel = new QWidget(&window);
  window.resize(300, 200);
  panel->resize(300, 200);
  window.show();
  bool completed = false;
  TProgressUtils::ProgressHud(
      panel, "刷新中…", false, nullptr, nullptr,
      [&](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        vostra::TServerAccess access;
        access.SetActionUrl(standin.BusinessUrl());
        access.JsonHttpQuery(route, {}, 20);
      },
      [&](const Ref<IProgressHud>&, bool) { completed = true; });
  ASSERT_TRUE(standin.Server().WaitHeld(route, 1, 10s));
  ASSERT_TRUE(window.findChild<QWidget*>("hudRoot"));

  // The window stays (the program closes it after the shut-down): its
  // overlay goes with the dropped completion, which is no unended overlay.
  CapturedLog log;
  // The log is captured from just before this call, so the check for the unended overlay's text
  // covers the shut-down and the events handled after it.
  EXPECT_TRUE(TProgressQueue::ShutDown(10s));
  QCoreApplication::processEvents();
  EXPECT_FALSE(completed);
  EXPECT_FALSE(window.findChild<QWidget*>("hudRoot"));
  EXPECT_EQ(log.Text().find(ui::kTextHudNotEnded), std::string::npos);
  standin.Server().ReleaseAll();
}

}  // namespace
}  // namespace orvane::test
