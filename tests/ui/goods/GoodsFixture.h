#pragma once

#include <QApplication>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "biz/product/Product.h"
#include "framework/core/Json.h"
#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResPath.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tests/support/ui/UiDriver.h"
#include "tests/ui/goods/GoodsTestSupport.h"

class QWidget;

namespace orvane::test {

// The goods area over the business root and the stand-in with a seed of
// tests/data/standin/ (by default product-editor.json: the demo, and a
// distribution store "S-9999" with goods of the classes "7" and "1"), logged
// in as the demo, its stores and the library's groups loaded, and a scripted
// file chooser.
class GoodsTest : public QtAppTest {
 protected:
  static constexpr const char* kDistributionStore = "S-9999";
  static constexpr const char* kUploadRoute = "fileAction!uploadFile.action";
  static constexpr const char* kSaveRoute = "product!addProductInfo.action";
  static constexpr const char* kPublishRoute = "product!keyToRelease.action";

  explicit GoodsTest(const char* aSeedFile = "product-editor.json");
  void SetUp() override;
  void TearDown() override;

  // Starts the business root, with the file server at aFileUrl when given
  // and, unless aWithRules is false, the sample rule library.
  void Start(const std::string& aFileUrl = {}, bool aWithRules = true);

  vostra::IResPath Store(const std::string& aId) const;
  vostra::IResPath Library() const;
  vostra::IResPath ProductPath(const vostra::IResPath& aStore, const std::string& aId) const;
  // The product as the goods tab has it: listed, then copied from the cache.
  vostra::Ref<biz::IProduct> LoadProduct(const vostra::IResPath& aPath);
  // A product of the library's stand-in model, found by its name; null JSON
  // when there is none.
  vostra::TJSONValue LibraryProduct(const std::string& aName);

  // Runs aOpen (which shows a modal dialog and returns its result) and,
  // while the dialog shows, aSteps on a script thread; aOpen's result, -1
  // when the dialog never ended.
  int RunModal(std::function<int()> aOpen, std::function<void(UiDriver&, QWidget*)> aSteps);

  StandinServer FStandin;
  FakeHttpServer FFiles;
  std::unique_ptr<BizRoot> FRoot;
  vostra::IResPath FAccount;
  vostra::Ref<vostra::IResVisitor> FStores;
  vostra::Ref<vostra::IResVisitor> FGroups;
  std::shared_ptr<ScriptedChooser> FChooser;
  TempDir FFolder;
};

}  // namespace orvane::test
