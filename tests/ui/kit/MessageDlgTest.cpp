// The program's message box and the dialog base it stands on, driven the way
// a user meets them: buttons clicked, Esc pressed, the title bar dragged.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/UiTexts.h"
#include "ui/kit/FormPopupBase.h"
#include "ui/kit/MessageDlg.h"
#include "ui/kit/UiUtils.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using ui::TFrmMsgDlg;

// It has to wrap to more than three lines at the label's width; the growth test asserts this
// before it relies on it.
const std::string kLongText =
    "服务器返回了一个无法识别的结果，请检查网络连接是否正常，稍后再试一次；如果问题仍然存在，"
    "请联系客服并提供本窗口中的全部内容，以便我们尽快为您查明原因并解决问题。谢谢您的耐心。";

// An application with the program folder in a temporary folder, with or
// without the pictures of Skin/.
class MessageDlgTest : public QtAppTest {
 protected:
  // The temporary folder starts without Skin/, so boxes have no pictures until a test calls
  // InstallSkin.
  void SetUp() override {
    QtAppTest::SetUp();
    vostra::platform::OverrideProgramFolder(FProgram.Path(), "Orvane");
  }
  // The override is taken back before the fixture, and with it the temporary folder, is destroyed.
  void TearDown() override {
    vostra::platform::OverrideProgramFolder({});
    QtAppTest::TearDown();
  }
  // Takes the pictures from the source tree. copy_file fails on a file that already exists, so
  // call this at most once in a test.
  void InstallSkin() {
    fs::create_directories(FProgram / "Skin");
    for (const auto& entry : fs::directory_iterator(fs::path(ORVANE_SOURCE_DIR) / "Skin"))
      if (entry.path().extension() == ".png")
        fs::copy_file(entry.path(), FProgram / "Skin" / entry.path().filename());
  }

  // Shows a box as the program does and runs aAct on it once it shows;
  // returns the box's answer.
  static int RunBox(ui::TMsgDlgButtons aButtons, const std::function<void(TFrmMsgDlg&)>& aAct,
                    ui::TMsgDlgBtn aDefault = ui::mbYes, ui::TMsgDlgType aType = ui::mtWarning,
                    const std::string& aText = "一行") {
    // DoMessageDlag blocks until the box is answered, so the action is queued first and runs from
    // the box's own event loop. Capturing aAct by reference is sound because RunBox cannot return
    // before the box does.
    QTimer::singleShot(0, [&aAct] {
      TFrmMsgDlg* box = nullptr;
      bool shown = QTest::qWaitFor([&box] {
        box = qobject_cast<TFrmMsgDlg*>(QApplication::activeModalWidget());
        return box && box->isVisible();
      });
      // Without a box there is nothing to pass to the action, so the failure is recorded and the
      // action is skipped.
      if (!shown) {
        ADD_FAILURE() << "the box did not show";
        return;
      }
      aAct(*box);
      // A box that the action did not end must not hold the test up.
      if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 2000)) {
        ADD_FAILURE() << "the box is still open";
        // Ends the box's event loop, so the blocked call returns -1 and the test can go on to
        // report its failure.
        box->done(-1);
      }
    });
    return TFrmMsgDlg::DoMessageDlag("标题", aText, aType, aButtons, aDefault);
  }

  // Stands in for the program folder; each test gets its own, so an installed skin does not reach
  // the next test.
  TempDir FProgram;
};

// Closing or escaping a box counts as its second button: mrNo for yes/no and mrCancel for
// ok/cancel.
TEST_F(MessageDlgTest, EachButtonSetAnswersAsDesigned) {
  using TAct = std::function<void(TFrmMsgDlg&)>;
  const TAct ok = [](TFrmMsgDlg& b) { QTest::mouseClick(b.BtnOk, Qt::LeftButton); };
  const TAct cancel = [](TFrmMsgDlg& b) { QTest::mouseClick(b.BtnCancel, Qt::LeftButton); };
  const TAct close = [](TFrmMsgDlg& b) { QTest::mouseClick(b.BtnClose, Qt::LeftButton); };
  const TAct escape = [](TFrmMsgDlg& b) { QTest::keyClick(&b, Qt::Key_Escape); };
  struct Case {
    const char* Name;
    ui::TMsgDlgButtons Buttons;
    // Points at one of the actions above, which outlive the table.
    const TAct* Act;
    int Answer;
  };
  // The single button of mbsOK is BtnCancel, so it answers mrCancel. The last row passes a bare
  // number as the set and expects BtnOk to answer mrOk, as in ok/cancel.
  const Case cases[] = {
      {"yes", ui::mbsYesNo, &ok, ui::mrYes},
      {"no", ui::mbsYesNo, &cancel, ui::mrNo},
      {"yes/no closed", ui::mbsYesNo, &close, ui::mrNo},
      {"yes/no escaped", ui::mbsYesNo, &escape, ui::mrNo},
      {"ok", ui::mbsOKCancel, &ok, ui::mrOk},
      {"cancel", ui::mbsOKCancel, &cancel, ui::mrCancel},
      {"ok/cancel closed", ui::mbsOKCancel, &close, ui::mrCancel},
      {"single button", ui::mbsOK, &cancel, ui::mrCancel},
      {"single button closed", ui::mbsOK, &close, ui::mrCancel},
      {"other set: ok", static_cast<ui::TMsgDlgButtons>(4), &ok, ui::mrOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RunBox(c.Buttons, *c.Act), c.Answer);
  }
}

// The default chooses which button has the focus. With mbsOK the default mbYes has no effect,
// since BtnOk is hidden and the focus must fall on BtnCancel.
TEST_F(MessageDlgTest, ButtonTextsAndFocusFollowTheSetAndTheDefault) {
  struct Case {
    ui::TMsgDlgButtons Buttons;
    ui::TMsgDlgBtn Default;
    const char* Ok;  // nullptr: hidden
    const char* Cancel;
    bool CancelFocused;
  };
  const Case cases[] = {
      {ui::mbsYesNo, ui::mbYes, ui::kTextButtonYes, ui::kTextButtonNo, false},
      {ui::mbsYesNo, ui::mbNo, ui::kTextButtonYes, ui::kTextButtonNo, true},
      {ui::mbsOKCancel, ui::mbCancel, ui::kTextButtonOk, ui::kTextButtonCancel, true},
      {ui::mbsOKCancel, ui::mbOK, ui::kTextButtonOk, ui::kTextButtonCancel, false},
      {ui::mbsOK, ui::mbYes, nullptr, ui::kTextButtonOk, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Buttons << "/" << c.Default);
    // The checks run while the box is open, because isVisible is false for every button once its
    // window has closed.
    RunBox(
        c.Buttons,
        [&c](TFrmMsgDlg& b) {
          EXPECT_EQ(b.BtnOk->isVisible(), c.Ok != nullptr);
          if (c.Ok) {
            EXPECT_EQ(b.BtnOk->text(), QString::fromUtf8(c.Ok));
          }
          EXPECT_EQ(b.BtnCancel->text(), QString::fromUtf8(c.Cancel));
          // focusWidget asks the box for its own focus child, so the result does not depend on
          // whether the window system made the box active.
          EXPECT_EQ(b.focusWidget(), c.CancelFocused ? b.BtnCancel : b.BtnOk);
          EXPECT_FALSE(b.btnMin->isVisible());
          // Only ends the box; its answer is not looked at here.
          b.reject();
        },
        c.Default);
  }
}

TEST_F(MessageDlgTest, TheBoxGrowsWithItsTextAndShowsItWhole) {
  TFrmMsgDlg one;
  // Setup alone fixes the size, so the box need not be shown before it is measured.
  one.Setup("提示", "一行", ui::mtInformation, ui::mbsOK, ui::mbYes);
  EXPECT_EQ(one.size(), QSize(450, 180));

  TFrmMsgDlg longer;
  longer.Setup("提示", kLongText, ui::mtInformation, ui::mbsOK, ui::mbYes);
  QFontMetrics metrics(longer.LabText->font());
  // Measures the text as the label should wrap it, at 262 pixels wide. The height of 100000 is
  // only ample room, so that it sets no limit on the result.
  int needed = metrics
                   .boundingRect(QRect(0, 0, 262, 100000), Qt::TextWordWrap,
                                 QString::fromStdString(kLongText))
                   .height();
  ASSERT_GT(needed, 3 * metrics.height()) << "the text should take several lines";
  // The box grows by the measured height less 19 pixels: a text that needs 95 would give 180 + 95
  // - 19 = 256. The width stays fixed.
  EXPECT_EQ(longer.height(), 180 + needed - 19);
  EXPECT_EQ(longer.width(), 450);

  // The label's real size is known only once the window is shown and its layout has run.
  longer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&longer));
  EXPECT_EQ(longer.LabText->width(), 262);
  EXPECT_GE(longer.LabText->height(), needed);
  // A visible scroll bar would mean that part of the text is out of sight although the box has
  // grown.
  EXPECT_FALSE(longer.findChild<QScrollArea*>("LabTextArea")->verticalScrollBar()->isVisible());
  EXPECT_EQ(longer.LabText->text(), QString::fromStdString(kLongText));
}

// Messages can contain characters that look like markup. With automatic detection a label would
// render the tags and turn &amp; into &, so both labels must be set to plain text.
TEST_F(MessageDlgTest, TextsAreShownAsTheyStand) {
  TFrmMsgDlg box;
  box.Setup("<i>标题</i>", "<b>服务器</b> &amp;", ui::mtError, ui::mbsOK, ui::mbYes);
  EXPECT_EQ(box.TitleText->textFormat(), Qt::PlainText);
  EXPECT_EQ(box.LabText->textFormat(), Qt::PlainText);
  EXPECT_EQ(box.TitleText->text(), "<i>标题</i>");
  EXPECT_EQ(box.LabText->text(), "<b>服务器</b> &amp;");
  EXPECT_EQ(box.windowTitle(), "<i>标题</i>");
}

TEST_F(MessageDlgTest, IconsComeFromSkinAndAMissingOneLeavesTheImageEmpty) {
  // This box is built before InstallSkin, so it finds no picture files.
  TFrmMsgDlg bare;
  bare.Setup("警告", "一行", ui::mtWarning, ui::mbsOK, ui::mbYes);
  EXPECT_TRUE(bare.TitleImage->pixmap().isNull());
  EXPECT_TRUE(bare.MsgImage->pixmap().isNull());
  // A box without pictures must still open and take an answer.
  EXPECT_EQ(
      RunBox(ui::mbsOK, [](TFrmMsgDlg& b) { QTest::mouseClick(b.BtnCancel, Qt::LeftButton); }),
      ui::mrCancel);

  InstallSkin();
  for (auto type : {ui::mtWarning, ui::mtError, ui::mtInformation, ui::mtConfirmation}) {
    TFrmMsgDlg box;
    box.Setup("t", "一行", type, ui::mbsOK, ui::mbYes);
    // The size is compared in device-independent pixels, so the check also holds on a scaled
    // screen.
    EXPECT_EQ(box.TitleImage->pixmap().deviceIndependentSize(), QSizeF(26, 26)) << type;
    EXPECT_EQ(box.MsgImage->pixmap().deviceIndependentSize(), QSizeF(72, 72)) << type;
  }
  // The pictures are installed by now, so the empty image comes from the unknown type and not from
  // a missing file.
  TFrmMsgDlg unknown;
  unknown.Setup("t", "一行", static_cast<ui::TMsgDlgType>(7), ui::mbsOK, ui::mbYes);
  EXPECT_TRUE(unknown.TitleImage->pixmap().isNull());
}

TEST_F(MessageDlgTest, TheProgramsBoxesAreThisBox) {
  // With no presenter set, the call below has to open the real box.
  ui::SetMessageBoxPresenter(nullptr);
  QString title;
  QString text;
  int answer = 0;
  // Queued before the blocking call below. The texts are copied before the click, since the box
  // may be gone once that call returns.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<TFrmMsgDlg*>(QApplication::activeModalWidget()); }));
    auto* box = qobject_cast<TFrmMsgDlg*>(QApplication::activeModalWidget());
    title = box->TitleText->text();
    text = box->LabText->text();
    QTest::mouseClick(box->BtnOk, Qt::LeftButton);
  });
  answer = ui::TUiUtils::AlertConfirmationMsgDlg(ui::kTextAskQuit, ui::mbtYesNO);
  EXPECT_EQ(answer, ui::mrYes);
  EXPECT_EQ(title, QString::fromUtf8(ui::kTitleConfirmation));
  EXPECT_EQ(text, QString::fromUtf8(ui::kTextAskQuit));
}

// The dialog base as a descendant sees it.
class TPopup : public ui::TFrmPopupBase {
 public:
  using TFrmPopupBase::TFrmPopupBase;
};

// The translucent form is taken through minimise, restore and close; the two plain forms then
// check the narrower margin.
TEST_F(MessageDlgTest, ThePopupBaseClosesMinimisesAndPlacesItsPanel) {
  TPopup translucent;
  EXPECT_EQ(translucent.size(), QSize(638, 610));
  translucent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&translucent));
  // A margin of 10 on each side of 638 x 610 leaves 618 x 590.
  EXPECT_EQ(translucent.Panel2->geometry(), QRect(10, 10, 618, 590));
  EXPECT_EQ(translucent.Panel1->height(), 37);
  EXPECT_EQ(translucent.BtnClose->size(), QSize(24, 24));
  EXPECT_TRUE(translucent.BtnClose->isVisible());
  // Both positions are mapped to the form, so they compare correctly whatever widget holds the
  // buttons.
  EXPECT_GT(translucent.BtnClose->mapTo(&translucent, QPoint()).x(),
            translucent.btnMin->mapTo(&translucent, QPoint()).x());
  QTest::mouseClick(translucent.btnMin, Qt::LeftButton);
  EXPECT_TRUE(translucent.windowState().testFlag(Qt::WindowMinimized));
  // The form is restored first, so that the close button is clicked on a window that shows.
  translucent.showNormal();
  QTest::mouseClick(translucent.BtnClose, Qt::LeftButton);
  EXPECT_FALSE(translucent.isVisible());

  // A plain window keeps its panel 5 pixels in; its own buttons show only
  // while it has no border.
  TPopup framed(nullptr, false);
  framed.setWindowFlags(Qt::Dialog);
  TPopup frameless(nullptr, false);
  for (TPopup* form : {&framed, &frameless}) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // The size is still 638 x 610, so a margin of 5 on each side leaves 628 x 600.
    EXPECT_EQ(form->Panel2->geometry(), QRect(5, 5, 628, 600));
  }
  EXPECT_TRUE(frameless.BtnClose->isVisible());
  EXPECT_TRUE(frameless.btnMin->isVisible());
}

// A drag must work from the title bar and from the title label lying on it, so the same gesture is
// made on both.
TEST_F(MessageDlgTest, TheTitleBarDragsTheWindow) {
  TFrmMsgDlg box;
  box.Setup("拖动", "一行", ui::mtInformation, ui::mbsOK, ui::mbYes);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  for (QWidget* handle : {box.Panel1, static_cast<QWidget*>(box.TitleText)}) {
    // Read anew for each handle, because the first drag has already moved the box.
    QPoint start = box.pos();
    QPoint grip = handle->rect().center();
    // Taken before the press, while the handle is still in its old place.
    QPoint global = handle->mapToGlobal(grip);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The event is built by hand to state both the local and the global position and to mark the
    // left button as held during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 25)),
                     QPointF(global + QPoint(40, 25)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(40, 25));
    // The window must follow the pointer exactly: 40 to the right and 25 down.
    EXPECT_EQ(box.pos(), start + QPoint(40, 25)) << handle->objectName().toStdString();
  }
}

}  // namespace
}  // namespace orvane::test
