#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
}  // namespace orvane::test
