// The real program on a real X server: log in as demo, open the assistant
// tab and go through its pages: the goods summary, the stores' figures,
// the customs search with the trade figures of a found code, and a button
// that leads to the goods tab.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>

#include <cstdlib>

#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/assistant/FrameMyClould.h"
#include "ui/home/FrameHome.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

QString Q(const char* aText) { return QString::fromUtf8(aText); }

// The object names of the panels the tab added to aBox.
QStringList MarkedPanels(QScrollArea* aBox) {
  // Spacers and nested layouts have no widget and are skipped, as are panels whose tag is not the
  // marker. The order is that of the layout.
  QStringList names;
  QLayout* column = aBox->widget()->layout();
  for (int i = 0; i < column->count(); ++i)
    if (QWidget* panel = column->itemAt(i)->widget())
      if (ui::TTags::TagString(panel) == QLatin1String(ui::kAssistantPanelMarker))
        names << panel->objectName();
  return names;
}

// Gives an empty string when the row has no widget or the widget has no label of that name, so a
// missing label looks the same as an empty one.
QString RowText(QListWidget* aList, int aRow, const char* aName) {
  QWidget* row = aList->itemWidget(aList->item(aRow));
  auto* label = row ? row->findChild<QLabel*>(QString::fromLatin1(aName)) : nullptr;
  return label ? label->text() : QString();
}

TEST(AssistantE2E, GoodsStoresCustomsAndTheWayToTheGoodsTab) {
  // An unset QT_QPA_PLATFORM reads as an empty string and also skips the test; both variables have
  // to be set for it to run.
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  // A failing ASSERT inside this lambda returns from the lambda only. The remaining steps, Quit
  // among them, are then left out, and the exit code is still checked once RunOrvane returns.
  const int code = RunOrvane([&](UiDriver& aUi) {
    ui::TfrmMain* window = StartAsDemo(aUi);
    ASSERT_TRUE(window);
    auto* frame =
        OpenTab<ui::TFreMyClould>(aUi, window, window->BtnMyAssistant, ui::TfrmMain::tabAssistant);
    ASSERT_TRUE(frame);
    EXPECT_EQ(aUi.OnMain([&] { return frame->UserName->text(); }), Q("演示用户"));
    EXPECT_TRUE(aUi.OnMain([&] { return frame->Panel3->isVisible(); }));
    EXPECT_EQ(aUi.OnMain([&] { return frame->SpeedButton3->text(); }), Q("23"));
    EXPECT_TRUE(aUi.OnMain([&] { return frame->UnAudited->isVisible(); }));
    aUi.Screenshot(window, "goods");

    aUi.Click(frame->BtnStore);
    // The page switch comes first and the idle wait second, so that the panels are counted only
    // after the page's loading has settled.
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->TabControl1->currentIndex() == 1; }));
    ASSERT_TRUE(aUi.WaitIdle());
    EXPECT_EQ(aUi.OnMain([&] { return MarkedPanels(frame->VertScrollBox3); }),
              (QStringList{"Panel15", "AssistantStoreMonitor", "AssistantStoreMonitor"}));
    aUi.Screenshot(window, "stores");

    // BtnIntelligence comes last on purpose: the customs search below starts from the page this
    // loop leaves open.
    for (QRadioButton* page : {frame->BtnInquiry, frame->BtnTransion, frame->BtnCustomer,
                               frame->BtnHelp, frame->BtnIntelligence}) {
      aUi.Click(page);
      ASSERT_TRUE(aUi.WaitIdle());
      EXPECT_TRUE(aUi.OnMain([&] { return page->isChecked(); }));
    }
    aUi.Type(frame->EdtHsName, "LED");
    aUi.Key(frame->EdtHsName, Qt::Key_Return);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->LSHSProduct->count() == 3; }));
    ASSERT_TRUE(aUi.WaitIdle());
    // Looks the code up by its text, so the order of the three results does not matter. The result
    // is -1 when no row matches, and the check below stops the test before that could be used as a
    // row number.
    const int found = aUi.OnMain([&] {
      for (int i = 0; i < frame->LSHSProduct->count(); ++i)
        if (RowText(frame->LSHSProduct, i, "CountryCode") == "9405409000") return i;
      return -1;
    });
    ASSERT_GE(found, 0);
    aUi.Screenshot(window, "customs_codes");
    // Calls the handler directly instead of sending a double click. It takes no row as an
    // argument, so the row is made current first.
    aUi.OnMain([&] {
      frame->LSHSProduct->setCurrentRow(found);
      frame->LSHSProductDblClick();
    });
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->LSCustoms->count() > 0; }));
    ASSERT_TRUE(aUi.WaitIdle());
    EXPECT_EQ(aUi.OnMain([&] { return frame->TxtHsCode->text(); }), Q("9405409000"));
    EXPECT_FALSE(aUi.OnMain([&] { return RowText(frame->LSCustoms, 0, "value"); }).isEmpty());
    aUi.Screenshot(window, "customs_figures");

    // Goes back to the goods page before pressing its button, because the steps above ended on the
    // customs page.
    aUi.Click(frame->BtnGoods);
    ASSERT_TRUE(aUi.WaitIdle());
    aUi.Click(frame->CornerButton3);
    ASSERT_TRUE(aUi.WaitUntil(
        [&] { return window->TabControl->currentIndex() == ui::TfrmMain::tabGoods; }));

    Quit(aUi, window);
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
