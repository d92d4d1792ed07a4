// The waiting overlay of the inquiry tab.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <memory>

#include "tests/support/ui/QtAppFixture.h"
#include "ui/inquiry/Progress.h"

namespace orvane::test {
namespace {

// Shows a waiting overlay over a 400 by 300 parent widget and looks at it through the parent's
// children and the overlay's own controls. A text may be set first and is kept until Show builds
// the controls; later calls change those same controls, and Hide takes them away. The fixture
// makes and shows a new parent for each test, and each overlay is a local object that ends before
// its parent does.
class UiProgress : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    FParent = std::make_unique<QWidget>();
    FParent->resize(400, 300);
    FParent->show();
  }
  void TearDown() override {
    FParent.reset();
    QtAppTest::TearDown();
  }
  // Searches by object name at any depth, and a root that is merely invisible would still be
  // counted. A result of 0 after Hide therefore means the root has left the parent.
  int Overlays() const { return FParent->findChildren<QWidget*>("ProgressRoot").size(); }

  std::unique_ptr<QWidget> FParent;
};

TEST_F(UiProgress, ATextSetBeforeShowIsAppliedByShowAndTheControlsAreBuiltOnce) {
  ui::TUiProgress progress(FParent.get(), 0.2);
  progress.SetText("接收邮件……");
  EXPECT_EQ(Overlays(), 0) << "only stored";
  int runs = 0;
  progress.Show([&] { ++runs; });
  progress.Show([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Overlays(), 1);
  const ui::TProgressControls& controls = progress.Controls();
  EXPECT_EQ(controls.Text->text(), "接收邮件……");
  EXPECT_FALSE(controls.Text->isHidden());
  EXPECT_EQ(controls.Content->width(), ui::TProgressControls::kContentWidth);
  EXPECT_EQ(controls.Root->geometry(), FParent->rect());
  FParent->resize(500, 320);
  EXPECT_EQ(controls.Root->geometry(), FParent->rect()) << "follows its parent";

  // Without a text the box is the indicator alone.
  progress.SetText(QString());
  EXPECT_TRUE(controls.Text->isHidden());
  // The height constant serves as the width here, so without a text the box is a square.
  EXPECT_EQ(controls.Content->width(), ui::TProgressControls::kContentHeight);

  progress.Hide();
  EXPECT_EQ(Overlays(), 0);
  EXPECT_FALSE(progress.IsShown());
  progress.Hide();
  EXPECT_EQ(Overlays(), 0) << "hiding a hidden one does nothing";
}

TEST_F(UiProgress, TheOverlayTakesTheClicksMeantForWhatItCovers) {
  auto* button = new QWidget(FParent.get());
  button->setGeometry(0, 0, 400, 300);
  button->show();
  struct TCounter : QObject {
    int Presses = 0;
    bool eventFilter(QObject*, QEvent* aEvent) override {
      if (aEvent->type() == QEvent::MouseButtonPress) ++Presses;
      // False lets the event go on to the button, so the counter only watches.
      return false;
    }
  } counter;
  button->installEventFilter(&counter);
  ui::TUiProgress progress(FParent.get(), 0.2);
  progress.Show();
  QTest::mouseClick(progress.Controls().Root, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(counter.Presses, 0);
  progress.Hide();
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(counter.Presses, 1);
}

// Freeing a shown overlay is logged and hides it instead of throwing; a
// debug build stops there.
TEST_F(UiProgress, FreeingAShownOneHidesIt) {
  // With NDEBUG defined the macro just runs the block in this process, and the abort is what fails
  // the test if an overlay is left. Otherwise the block runs in a child process that has to die
  // with the given text.
  EXPECT_DEBUG_DEATH(
      {
        auto progress = std::make_unique<ui::TUiProgress>(FParent.get(), 0.2);
        progress->Show();
        progress.reset();
        if (Overlays() != 0) std::abort();
      },
      "freed while shown");
}

}  // namespace
}  // namespace orvane::test
