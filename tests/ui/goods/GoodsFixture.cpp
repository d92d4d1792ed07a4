#include "tests/ui/goods/GoodsFixture.h"

#include <QDialog>
#include <QTest>

#include <filesystem>
#include <stdexcept>

#include "biz/BusinessManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ListProductOption.h"
#include "biz/product/ProductManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/biz/LoginAccount.h"
#include "ui/core/Progress.h"
#include "ui/kit/QtMainThreadPoster.h"

namespace orvane::test {

namespace {

using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

std::string SeedText(const char* aSeedFile) {
  return ReadFile(std::filesystem::path(ORVANE_SOURCE_DIR) / "tests" / "data" / "standin" /
                  aSeedFile);
}

IResPath Id(const IResPath& aParent, const Ref<vostra::IResType>& aType, const std::string& aId) {
  return aParent->Append(MakeRef<vostra::TResId>(aType, aId));
}

// Turns a null visitor into an exception, so callers can use the result without a check.
Ref<vostra::IResVisitor> ListOrThrow(const IResPath& aPath, const Ref<vostra::IResType>& aType,
                                     const Ref<vostra::IListOption>& aOption = nullptr) {
  Ref<vostra::IError> error;
  auto visitor = biz::BizResourceManager()->List(aPath, aType, aOption, &error);
  if (!visitor) throw std::runtime_error("listing failed: " + aPath->ToString());
  return visitor;
}

}  // namespace

GoodsTest::GoodsTest(const char* aSeedFile) : FStandin(SeedText(aSeedFile)) {}

void GoodsTest::SetUp() {
  QtAppTest::SetUp();
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  FChooser = std::make_shared<ScriptedChooser>();
  ui::SetFileChooser(FChooser);
}

void GoodsTest::TearDown() {
  FStandin.Server().ReleaseAll();
  // The root and the poster may go only when no modal widget is open, no worker runs and no
  // completion is pending. qWaitFor keeps processing events meanwhile, so completions posted to
  // this thread can still run. On a timeout the test fails, but the teardown goes on.
  EXPECT_TRUE(QTest::qWaitFor([] {
    return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
           ui::TProgressQueue::PendingCompletions() == 0;
  }));
  // An object given to deleteLater dies only when this event is delivered; the null receiver
  // covers all objects, while the root is still there.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  FStores = nullptr;
  FGroups = nullptr;
  FRoot.reset();
  ui::SetFileChooser(nullptr);
  ui::TProgressQueue::SetMainThreadPoster(nullptr);
  QtAppTest::TearDown();
}

void GoodsTest::Start(const std::string& aFileUrl, bool aWithRules) {
  FRoot = std::make_unique<BizRoot>(
      BizRoot::Servers{FStandin.BusinessUrl(), aFileUrl.empty() ? FStandin.FileUrl() : aFileUrl,
                       FStandin.RootUrl()},
      false);
  // The folder is known once the root is constructed, and the file has to be in it before the root
  // starts.
  if (aWithRules)
    std::filesystem::copy_file(ORVANE_TEST_PROFILES_LIBRARY,
                               FRoot->ProgramFolder() / "AppProfilesLibrary.Prof");
  FRoot->Start();
  // Must precede the listings, since the account is part of the platform folder's path.
  FAccount = SaveLoginAccount(StandinServer::DemoUserId,
                              StandinServer::Token(StandinServer::DemoPassword));
  // As the goods tab has them: the stores, and the library's groups.
  FStores =
      ListOrThrow(biz::BizPlatformManager()->PlatformFolderPath(FAccount), biz::ResType_Platform);
  FGroups = ListOrThrow(biz::BizProductManager()->ProductGroupFolderPath(Library()),
                        biz::ResType_ProductGroup);
}

IResPath GoodsTest::Store(const std::string& aId) const {
  return Id(biz::BizPlatformManager()->PlatformFolderPath(FAccount), biz::ResType_Platform, aId);
}

IResPath GoodsTest::Library() const { return Store(biz::TResPathUtils::Biz_PlatformId_Quellin()); }

IResPath GoodsTest::ProductPath(const IResPath& aStore, const std::string& aId) const {
  return Id(biz::BizProductManager()->ProductFolderPath(aStore), biz::ResType_Product, aId);
}

Ref<biz::IProduct> GoodsTest::LoadProduct(const IResPath& aPath) {
  ListOrThrow(aPath->Parent(), biz::ResType_Product,
              MakeRef<biz::TListProductOption>(nullptr, "", 100));
  auto product = biz::BizProductManager()->GetProduct(aPath);
  if (!product) throw std::runtime_error("no product " + aPath->ToString());
  return product;
}

vostra::TJSONValue GoodsTest::LibraryProduct(const std::string& aName) {
  const standin::TModel model = FStandin.Server().Snapshot();
  for (const auto& user : model.Users) {
    if (user.UserId != StandinServer::DemoUserId) continue;
    for (const auto& product : user.Library)
      if (product.Properties.value("productName", "") == aName) return product.Properties;
  }
  return nullptr;
}

int GoodsTest::RunModal(std::function<int()> aOpen,
                        std::function<void(UiDriver&, QWidget*)> aSteps) {
  // -1 means "still running", so aOpen must not return it. The value is shared because the opener
  // may outlast the script that waits for it.
  auto result = std::make_shared<std::atomic<int>>(-1);
  UiDriver::RunScript([&](UiDriver& aUi) {
    QWidget* dialog = aUi.OpenModal([result, aOpen] { *result = aOpen(); });
    ASSERT_TRUE(dialog) << "the dialog showed";
    aSteps(aUi, dialog);
    if (aUi.WaitUntil([result] { return *result != -1; })) return;
    ADD_FAILURE() << "the dialog did not end";
    // Ends what is still open, so that the test goes on.
    for (int tries = 0; tries < 5 && *result == -1; ++tries) {
      // Each round rejects the topmost dialog. With two stacked, the first round closes the upper
      // one and the second the lower.
      aUi.OnMain([] {
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
      });
      aUi.WaitUntil([result] { return *result != -1; });
    }
  });
  return *result;
}

}  // namespace orvane::test
