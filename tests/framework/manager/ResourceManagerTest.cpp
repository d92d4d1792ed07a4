/*
 * Checks how the resource manager hands listing, titles, details, preloading and validity to the
 * support registered for a type, and what it answers when there is none. A missing support is an
 * error for listing and preloading, but only gives a bracketed fallback text for titles and
 * details. Supports that a test registers are taken out again before it ends. `TNamingSupport`
 * answers from a map and records the paths it was asked about; the scripted support from the
 * fixture serves the other tests.
 */
#include <map>

#include "framework/manager/support/ManagerSupportBase.h"
#include "tests/framework/manager/ManagerFixture.h"

using namespace manager_test;

namespace {

// Titles and details by id text; unknown ids give the empty text.
class TNamingSupport : public TManagerSupportBase {
 public:
  explicit TNamingSupport(std::map<std::string, std::string> aTitles)
      : FTitles(std::move(aTitles)) {}
  std::string Title(const IResPath& aPath) override { return Lookup(aPath); }
  std::string Detail(const IResPath& aPath) override {
    std::string title = Lookup(aPath);
    // An unknown id has to stay empty instead of becoming "detail of ", or the manager's fallback
    // text would not show.
    return title.empty() ? "" : "detail of " + title;
  }
  // Grows with details as well as titles, since both go through `Lookup`; count it before asking
  // anything else.
  std::vector<IResPath> FTitled;

 private:
  std::string Lookup(const IResPath& aPath) {
    // Recorded before the search, so ids without a title are seen too. The path must have at least
    // one id, because `Last()` is read next.
    FTitled.push_back(aPath);
    auto it = FTitles.find(aPath->Last()->Id());
    return it == FTitles.end() ? "" : it->second;
  }
  std::map<std::string, std::string> FTitles;
};

class ResourceManagerTest : public ManagerTest {
 protected:
  // Store "s1", folder "f", product "p"; `Prefix(2)` of this path ends at the folder.
  IResPath ThreeLevels() {
    return StorePath()->AppendIds({Id(FTypes.Folder, "f"), Id(FTypes.Product, "p")});
  }
};

}  // namespace

TEST_F(ResourceManagerTest, ListingAnUnregisteredTypeNamesTheType) {
  Ref<IError> error;
  EXPECT_FALSE(Manager()->List(StorePath(), FTypes.Product, nullptr, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->OError()->Code(), ecInnerError);
  EXPECT_EQ(error->OError()->Message(), "资源类型(产品)没有注册资源管理支持");

  // A valid snapshot of an empty product listing, so what fails in the first half of the loop is
  // the missing support and not the argument.
  auto info = MakeRef<TVisitorInfo>(MakeRef<TArrayResVisitor>(StorePath(), FTypes.Product, nullptr,
                                                              false, 0, 1, std::vector<IResId>{}));
  for (int op = 0; op < 3; ++op) {
    // Cleared before each call, so the code checked below comes from that call and not from the
    // one before.
    error = nullptr;
    Ref<IResVisitor> visitor = op == 0   ? Manager()->ListNew(info, &error)
                               : op == 1 ? Manager()->ListMore(info, &error)
                                         : Manager()->ListPage(info, 0, &error);
    EXPECT_FALSE(visitor);
    EXPECT_EQ(CodeOf(error), ecInnerError) << "op " << op;
    error = nullptr;
    visitor = op == 0   ? Manager()->ListNew(nullptr, &error)
              : op == 1 ? Manager()->ListMore(nullptr, &error)
                        : Manager()->ListPage(nullptr, 0, &error);
    EXPECT_FALSE(visitor);
    EXPECT_EQ(CodeOf(error), ecParamError) << "nil snapshot, op " << op;
  }
  // Without an error pointer the failure is just nil.
  EXPECT_FALSE(Manager()->List(StorePath(), nullptr, nullptr));
}

TEST_F(ResourceManagerTest, ListingGoesToTheTypesSupportUnchanged) {
  auto support = MakeRef<TScriptedSupport>(FTypes, false, false, false, 10);
  // The code set inside the hook has to come out of the manager as it is, not replaced by the
  // manager's own `ecInnerError`.
  support->SetScript({.Result = 2, .HookErrorCode = ecHttpFormatError});
  Manager()->RegisterSupport(FTypes.Product, support);
  Ref<IError> error;
  EXPECT_FALSE(Manager()->List(StorePath(), FTypes.Product, nullptr, &error));
  EXPECT_EQ(CodeOf(error), ecHttpFormatError);
  // One recorded call shows that the failure was not retried.
  EXPECT_EQ(support->Calls().size(), 1u);
  Manager()->UnRegisterSupport(FTypes.Product, support);
}

TEST_F(ResourceManagerTest, RegistrationErrors) {
  auto first = MakeRef<TScriptedSupport>(FTypes, false, false, false, 10);
  auto second = MakeRef<TScriptedSupport>(FTypes, false, false, false, 10);
  Manager()->RegisterSupport(FTypes.Product, first);
  EXPECT_EQ(RaisedText([&] { Manager()->RegisterSupport(FTypes.Product, second); }),
            "重复注册了 \"管理器支持\" ！");
  // Unregistering removes the type's entry whatever support is named.
  Manager()->UnRegisterSupport(FTypes.Product, second);
  // This names the support that was registered first, yet it fails because the call above already
  // emptied the type's entry.
  EXPECT_EQ(RaisedText([&] { Manager()->UnRegisterSupport(FTypes.Product, first); }),
            "\"管理器支持\" 没有注册！");
  EXPECT_EQ(RaisedText([&] { Manager()->RegisterSupport(nullptr, first); }), "参数错误！");
  EXPECT_EQ(RaisedText([&] { Manager()->RegisterSupport(FTypes.Product, nullptr); }), "参数错误！");
  // The type is free again.
  Manager()->RegisterSupport(FTypes.Product, second);
  // Null is refused when registering but accepted here, since only the type decides what is
  // removed.
  Manager()->UnRegisterSupport(FTypes.Product, nullptr);
}

TEST_F(ResourceManagerTest, TitlesAndDetailsWithTheirFallbacks) {
  auto stores = MakeRef<TNamingSupport>(std::map<std::string, std::string>{{"s1", "A"}});
  auto folders = MakeRef<TNamingSupport>(std::map<std::string, std::string>{{"f", "B"}});
  auto products = MakeRef<TNamingSupport>(std::map<std::string, std::string>{{"p", "C"}});
  Manager()->RegisterSupport(FTypes.Store, stores);
  Manager()->RegisterSupport(FTypes.Folder, folders);
  Manager()->RegisterSupport(FTypes.Product, products);
  const IResPath path = ThreeLevels();

  // The support of each level's own type gives its part: "s1" is A, "f" is B and "p" is C.
  EXPECT_EQ(Manager()->Title(path), "\\A\\B\\C");
  ASSERT_EQ(folders->FTitled.size(), 1u);
  EXPECT_TRUE(TResPath::Equal(folders->FTitled[0], path->Prefix(2))) << "each level by its prefix";
  EXPECT_EQ(Manager()->LastTitle(path), "C");
  EXPECT_EQ(Manager()->Detail(path), "detail of C");

  // In the last row only the unknown folder "g" falls back to its type title and id; the store
  // above it keeps its title A.
  struct Case {
    IResPath Path;
    const char* Title;
    const char* LastTitle;
    const char* Detail;
  } cases[] = {
      {nullptr, "[无效路径]", "[无效路径]", "[无效路径]"},
      {TResPath::Root(), "\\", "[root]", "[root]"},
      // A support that gives no title for the element.
      {StorePath()->Append(Id(FTypes.Folder, "g")), "\\A\\[文件夹:g]", "[文件夹:g]", "[文件夹:g]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Manager()->Title(c.Path), c.Title);
    EXPECT_EQ(Manager()->LastTitle(c.Path), c.LastTitle);
    EXPECT_EQ(Manager()->Detail(c.Path), c.Detail);
  }

  // A type without a support.
  Manager()->UnRegisterSupport(FTypes.Folder, folders);
  // The folder's B is replaced by the fallback, while the product below it is still titled by its
  // own support.
  EXPECT_EQ(Manager()->Title(path), "\\A\\[文件夹:f]\\C");
  EXPECT_EQ(Manager()->LastTitle(path->Prefix(2)), "[文件夹:f]");
  EXPECT_EQ(Manager()->Detail(path->Prefix(2)), "[文件夹:f]");
  Manager()->UnRegisterSupport(FTypes.Store, stores);
  Manager()->UnRegisterSupport(FTypes.Product, products);
}

TEST_F(ResourceManagerTest, PreloadAndValidity) {
  auto support = MakeRef<TScriptedSupport>(FTypes, false, false, false, 10);
  const IResPath element = ProductPath("p1");
  Ref<IError> error;

  Manager()->Preload(TResPath::Root(), &error);
  EXPECT_FALSE(error) << "the root has nothing to load";
  Manager()->Preload(nullptr, &error);
  EXPECT_EQ(CodeOf(error), ecParamError);
  error = nullptr;
  Manager()->Preload(element, &error);
  EXPECT_EQ(CodeOf(error), ecInnerError) << "no support for products yet";
  // `IsValid` has no error to set, so a missing support simply counts as invalid.
  EXPECT_FALSE(Manager()->IsValid(element)) << "a type without a support";
  EXPECT_FALSE(Manager()->IsValid(nullptr));
  EXPECT_TRUE(Manager()->IsValid(TResPath::Root()));

  Manager()->RegisterSupport(FTypes.Product, support);
  error = nullptr;
  Manager()->Preload(element, &error);
  EXPECT_FALSE(error);
  // Just one path, because the earlier preloads ran before this support was registered.
  EXPECT_EQ(support->FPreloaded.size(), 1u);
  EXPECT_TRUE(Manager()->IsValid(element));
  // The same path was valid a moment ago, so the manager must ask the support again and not keep
  // the earlier answer.
  support->FValid = false;
  EXPECT_FALSE(Manager()->IsValid(element));
  Manager()->UnRegisterSupport(FTypes.Product, support);
}
