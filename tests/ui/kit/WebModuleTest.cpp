#include <gtest/gtest.h>
#include <link.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/Paths.h"
#include "inquiry/mail/TempFileManager.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/kit/UrlOpener.h"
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

// Keeps the host the program gives it.
class TFakeWebModule : public ui::IWebModule {
 public:
  void SetHost(ui::IWebHost* aHost) override { Host = aHost; }
  QWidget* CreateView(QWidget*) override { return nullptr; }
  ui::IHtmlEditorSurface* CreateHtmlEditorSurface(const QUrl&, QWidget*) override {
    return nullptr;
  }
  ui::IRegisterView* CreateRegisterView(const QUrl&, std::function<void(const QString&)>,
                                        std::function<void(const QUrl&)>, QWidget*) override {
    return nullptr;
  }
  ui::IHtmlViewSurface* CreateHtmlViewSurface(QWidget*) override { return nullptr; }
  ui::IWebHost* Host = nullptr;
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

// The module carries none of the program's code: what its pages may load and
// the links they open are the program's to decide, through its host.
TEST_F(WebModuleTest, AModuleAsksTheProgramWhichFilesItsPagesLoadAndWhichLinksOpen) {
  TFakeWebModule fake;
  ui::TWebModule::SetInstance(&fake);
  EXPECT_EQ(ui::TWebModule::Instance(), &fake);
  ASSERT_TRUE(fake.Host);
  auto opener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(opener);
  MailRoot root;
  TempDir outside;

  EXPECT_TRUE(fake.Host->OpenUrl("https://shop.example.com/offer?id=7"));
  EXPECT_TRUE(fake.Host->OpenUrl("mailto:buyer@example.com"));
  EXPECT_FALSE(fake.Host->OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(fake.Host->OpenUrl("javascript:alert(1)"));
  EXPECT_EQ(opener->Opened, (std::vector<std::string>{"https://shop.example.com/offer?id=7",
                                                      "mailto:buyer@example.com"}));

  const std::filesystem::path inside = inquiry::TempFileManager()->TempFolder() / "mail.html";
  std::ofstream(inside) << "<p>mail</p>";
  std::ofstream(outside / "mail.html") << "<p>mail</p>";
  EXPECT_TRUE(fake.Host->HoldsTempFile(QString::fromStdString(inside.string())));
  EXPECT_FALSE(fake.Host->HoldsTempFile(QString::fromStdString((outside / "mail.html").string())));
  EXPECT_FALSE(fake.Host->HoldsTempFile(
      QString::fromStdString((inquiry::TempFileManager()->TempFolder() / ".." / "x").string())));

  ui::SetUrlOpener(nullptr);
  ui::TWebModule::SetInstance(nullptr);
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
