#include <gtest/gtest.h>
#include <link.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/kit/WebModule.h"

namespace orvane::test {
namespace {

// Whether a shared object whose name holds aName is in the process.
bool IsLoaded(const char* aName) {
  struct TSearch {
    const char* Name;
    bool Found = false;
  } search{aName};
  dl_iterate_phdr(
      [](dl_phdr_info* aInfo, std::size_t, void* aData) {
        auto* s = static_cast<TSearch*>(aData);
        if (aInfo->dlpi_name && std::string(aInfo->dlpi_name).find(s->Name) != std::string::npos)
          s->Found = true;
        return 0;
      },
      &search);
  return search.Found;
}

class WebModuleTest : public QtAppTest {
 protected:
  // As the program does before its application object exists.
  void SetUp() override {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtAppTest::SetUp();
  }
  void TearDown() override {
    vostra::platform::OverrideProgramFolder({});
    QtAppTest::TearDown();
  }
};

// The program does not carry the web engine: it comes with the module, the
// first time a screen asks for it, and stays.
TEST_F(WebModuleTest, TheWebEngineIsLoadedWhenAScreenFirstAsksForIt) {
  // The browser's own sandbox cannot start where the tests run as root.
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  EXPECT_FALSE(IsLoaded("libQt6WebEngineCore"));
  vostra::platform::OverrideProgramFolder(ORVANE_WEB_MODULE_DIR, "Orvane");

  vostra::Ref<vostra::IError> error;
  ui::IWebModule* module = ui::TWebModule::Instance(&error);
  ASSERT_TRUE(module) << vostra::TError::MessageOf(error);
  EXPECT_TRUE(IsLoaded("libQt6WebEngineCore"));
  EXPECT_EQ(ui::TWebModule::Instance(), module);

  QWidget parent;
  QWidget* view = module->CreateView(&parent);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->parent(), &parent);
  EXPECT_STREQ(view->metaObject()->className(), "QWebEngineView");
}

TEST_F(WebModuleTest, AMissingModuleIsAnErrorAndIsLookedForAgain) {
  TempDir empty;
  vostra::platform::OverrideProgramFolder(empty.Path(), "Orvane");
  vostra::Ref<vostra::IError> error;
  EXPECT_EQ(ui::TWebModule::Instance(&error), nullptr);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->OError()->Code(), vostra::ecOtherError);
  EXPECT_FALSE(vostra::TError::MessageOf(error).empty());
  EXPECT_FALSE(IsLoaded("libQt6WebEngineCore"));

  vostra::platform::OverrideProgramFolder(ORVANE_WEB_MODULE_DIR, "Orvane");
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  EXPECT_TRUE(ui::TWebModule::Instance());
}

}  // namespace
}  // namespace orvane::test
