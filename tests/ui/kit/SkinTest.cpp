#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/platform/Paths.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/kit/Skin.h"

namespace orvane::test {
namespace {

std::vector<std::string> gWarnings;

void KeepWarning(QtMsgType aType, const QMessageLogContext&, const QString& aText) {
  if (aType == QtWarningMsg) gWarnings.push_back(aText.toStdString());
}

using SkinTest = QtAppTest;

// Several screen areas add their rules to the one sheet; a rule left open
// anywhere makes Qt drop the whole sheet with nothing but a warning.
TEST_F(SkinTest, TheShippedStyleSheetParses) {
  vostra::platform::OverrideProgramFolder(ORVANE_SOURCE_DIR, "Orvane");
  gWarnings.clear();
  QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
  ASSERT_TRUE(ui::TSkin::LoadStyleSheet(*FApp));
  QWidget widget;
  widget.show();
  QApplication::processEvents();
  qInstallMessageHandler(previous);
  vostra::platform::OverrideProgramFolder({});
  EXPECT_TRUE(gWarnings.empty()) << gWarnings.front();
}

// The sheet matched the style name when the control was polished: a name
// changed on a shown control takes effect only when restyled.
TEST_F(SkinTest, ARestyledShownControlTakesTheLookOfItsNewName) {
  const QString sheet = FApp->styleSheet();
  FApp->setStyleSheet(R"(QLabel[styleLookup="Old"] { background: #FF0000; }
                         QLabel[styleLookup="New"] { background: #00FF00; })");
  QLabel label;
  ui::TSkin::SetStyleLookup(&label, "Old");
  label.resize(20, 20);
  label.show();
  QApplication::processEvents();
  auto centre = [&label] { return label.grab().toImage().pixelColor(10, 10); };
  EXPECT_EQ(centre(), QColor(0xFF, 0, 0));
  ui::TSkin::Restyle(&label, "New");
  EXPECT_EQ(centre(), QColor(0, 0xFF, 0));
  FApp->setStyleSheet(sheet);
}

}  // namespace
}  // namespace orvane::test
