/*
 * Exercises the folder support base through a small subclass that stands for one fixed folder
 * directly below a store. The `Folder` helper has to run on a new object before it is listed,
 * because it fills in the store type that `IsListPath` compares against and the constructors don't
 * take it. The tests then call through `IManagerSupport` and check the listing, the titles and the
 * errors raised for bad constructor arguments.
 */
#include "framework/manager/support/FolderManagerSupportBase.h"
#include "tests/framework/manager/ManagerFixture.h"

using namespace manager_test;

namespace {

// The one product folder under a store.
class TProductFolder : public TFolderManagerSupportBase {
 public:
  using TFolderManagerSupportBase::TFolderManagerSupportBase;
  // The count is tested first, so index 0 is read only when it exists. `StorePath()` has one id of
  // the store type and passes.
  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::CountOf(aPath) == 1 && TResPathUtils::IsTypeAt(aPath, 0, FStore);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::CountOf(aPath) == 2 && TResPathUtils::IsTypeAt(aPath, 1, Typ());
  }
  Ref<IResType> FStore;
};

class FolderSupportTest : public ManagerTest {
 protected:
  Ref<TProductFolder> Folder(Ref<TProductFolder> aFolder) {
    aFolder->FStore = FTypes.Store;
    return aFolder;
  }
};

}  // namespace

TEST_F(FolderSupportTest, ListsTheOneFolderUnderItsParent) {
  auto folder = Folder(MakeRef<TProductFolder>(FTypes.Folder, "Products", "产品库"));
  EXPECT_TRUE(TResTypeUtils::Equal(folder->Typ(), FTypes.Folder));
  EXPECT_EQ(folder->Path()->ToString(), "\\文件夹:Products");
  Ref<IManagerSupport> intf = folder;

  Ref<IListOption> option = MakeRef<TPlainOption>();
  Ref<IError> error;
  Ref<IResVisitor> visitor = intf->List(StorePath(), option, &error);
  ASSERT_TRUE(visitor);
  EXPECT_FALSE(error);
  EXPECT_EQ(Items(visitor), std::vector<std::string>{"Products"});
  EXPECT_TRUE(TResPath::Equal(visitor->Path(), StorePath()));
  EXPECT_TRUE(TResTypeUtils::Equal(visitor->Typ(), FTypes.Folder));
  // A single folder is the whole listing, so there is nothing more to fetch and both page numbers
  // stay 0.
  EXPECT_FALSE(visitor->HasMore());
  EXPECT_EQ(visitor->CurrPage(), 0);
  EXPECT_EQ(visitor->TotalPage(), 0);

  // `error` is still null from the listing above, so the check that follows shows that a wrong
  // parent sets none.
  EXPECT_FALSE(intf->List(TResPath::Root(), nullptr, &error));
  EXPECT_FALSE(error) << "not the parent: nothing, silently";
  EXPECT_FALSE(intf->List(nullptr, nullptr, &error));
  EXPECT_EQ(CodeOf(error), ecParamError);

  // Titled only for the folder's own id.
  EXPECT_EQ(intf->Title(StorePath()->Append(Id(FTypes.Folder, "Products"))), "产品库");
  // Same type, other id: the title depends on both.
  EXPECT_EQ(intf->Title(StorePath()->Append(Id(FTypes.Folder, "Other"))), "");
  EXPECT_EQ(intf->Title(StorePath()), "");
  EXPECT_EQ(intf->Detail(StorePath()->Append(Id(FTypes.Folder, "Products"))), "");
  EXPECT_TRUE(intf->IsValid(nullptr));
}

TEST_F(FolderSupportTest, ConstructorsAndTheirErrors) {
  auto byType = Folder(MakeRef<TProductFolder>(FTypes.Folder, "Products"));
  EXPECT_EQ(Ref<IManagerSupport>(byType)->Title(StorePath()->Append(Id(FTypes.Folder, "Products"))),
            "文件夹")
      << "the type's title is the default text";
  // An empty id text is accepted as long as the id object exists; the null ids and types below
  // raise.
  auto byId = Folder(MakeRef<TProductFolder>(Id(FTypes.Folder, ""), ""));
  EXPECT_EQ(byId->Path()->Last()->Id(), "");

  EXPECT_EQ(RaisedText([] { MakeRef<TProductFolder>(IResId(), ""); }), "参数错误！");
  EXPECT_EQ(RaisedText([] { MakeRef<TProductFolder>(IResId(), "info"); }), "参数错误！");
  EXPECT_EQ(RaisedText([] { MakeRef<TProductFolder>(Ref<IResType>(), "", ""); }), "参数错误！");
  EXPECT_EQ(RaisedText([] { MakeRef<TProductFolder>(Ref<IResType>(), "id"); }), "参数错误！");
}
