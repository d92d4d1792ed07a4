// The server interfaces against the in-process stand-in of the maker's
// servers: the paths, fields and replies of both sides meet.

#include <sstream>

#include "biz/Texts.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/platform/Paths.h"
#include "framework/util/UserFiles.h"
#include "tests/biz/server/ServerFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/standin/StandinServer.h"

using namespace biz;
using namespace server_test;
using orvane::test::StandinServer;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// Holds its own interfaces instead of using the shared fixture, because here a StandinServer
// answers rather than replies set by each test.
class StandinEndToEndTest : public ::testing::Test {
 protected:
  StandinEndToEndTest() {
    // The four business interfaces share one address through their common base. The file interface
    // is left out because it has an address of its own.
    for (TServerInterfaceBase* si :
         std::initializer_list<TServerInterfaceBase*>{&FAccount, &FPlatform, &FProduct, &FCustomer})
      si->SetActionUrl(FStandin.BusinessUrl());
    FFile.SetActionUrl(FStandin.FileUrl());
  }

  // The password field carries this token, not the password itself, both at login and when the
  // account is read.
  std::string Token() const { return StandinServer::Token(StandinServer::DemoPassword); }

  // Declared first, so it is running before the constructor asks for its URLs and is destroyed
  // after the interfaces that use it.
  StandinServer FStandin;
  TAccountServerInterface FAccount;
  TPlatformServerInterface FPlatform;
  TProductServerInterface FProduct;
  TCustomerServerInterface FCustomer;
  TFileServerInterface FFile;
};

}  // namespace

// The id that the login returns is used to read the account, so the two calls are checked against
// each other.
TEST_F(StandinEndToEndTest, TheDemoUserLogsInAndIsRead) {
  auto login = MakeRef<TRealAccount>();
  login->Account = StandinServer::DemoUser;
  login->Password = Token();
  std::string id;
  EXPECT_EQ(FAccount.VerifyRealAccount(login, id), 0);
  EXPECT_EQ(id, StandinServer::DemoUserId);

  login->Password = StandinServer::Token("wrong");
  Ref<vostra::IError> error;
  std::string none;
  // A wrong password is a refusal, hence 1 and not 2, and the id stays empty.
  EXPECT_EQ(FAccount.VerifyRealAccount(login, none, &error), 1);
  EXPECT_EQ(ActionErrCodeOf(error), "E0000005");
  EXPECT_EQ(none, "");

  Ref<IRealAccount> user = FAccount.GetAccountById(id, Token());
  // Stops here on null, because the lines below go through the reference.
  ASSERT_TRUE(user);
  EXPECT_EQ(user->ORealAccount()->Account, StandinServer::DemoUser);
  EXPECT_EQ(user->ORealAccount()->AccountNameType, TRealAccount::antUsername);
  EXPECT_FALSE(user->ORealAccount()->Profile_Nickname.empty());
}

TEST_F(StandinEndToEndTest, StoresAndAPageOfProductsWithTheirDetails) {
  std::vector<std::string> stores;
  Ref<vostra::IError> error;
  EXPECT_TRUE(FPlatform.GetPlatforms(
      StandinServer::DemoUserId, &error, [&](const std::string& aId, auto& aPlatform) {
        stores.push_back(aId);
        EXPECT_FALSE(aPlatform->OPlatform()->RealPlatformName.empty());
      }));
  EXPECT_FALSE(error);
  EXPECT_EQ(stores, (std::vector<std::string>{TResPathUtils::Biz_PlatformId_Quellin(), "S-2001",
                                              "S-2002"}));

  std::vector<std::string> names;
  // Neither -1 is a possible answer, so the checks below prove that both values were written.
  int page = -1;
  int pages = -1;
  // The page index counts from 0, so 1 asks for goods 6 to 10. 23 goods at 5 a page make 5 pages,
  // the last holding 3.
  EXPECT_TRUE(FProduct.GetProducts(
      StandinServer::DemoUserId, TResPathUtils::Biz_PlatformId_Quellin(), "", "", 1, 5, page, pages,
      &error, [&](const std::string& aId, auto& aProduct) {
        // The id handed to the callback must match the one inside the product.
        EXPECT_EQ(aProduct->OProduct()->Propertys.ValueOf("productId"), aId);
        names.push_back(aProduct->OProduct()->Propertys.ValueOf("productName"));
      }));
  EXPECT_FALSE(error);
  // The seed's 23 goods of the library, 5 to a page: the second page is full.
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(pages, 5);
  for (const std::string& name : names) EXPECT_FALSE(name.empty());
}

TEST_F(StandinEndToEndTest, AnUploadComesBackByItsFileId) {
  orvane::test::TempDir dir;
  const auto file = dir / "logo.png";
  // The length is given because the data holds a zero byte, where a plain C string would end: 8
  // bytes of signature, 3 more bytes and 8 of text make 19.
  const std::string bytes("\x89PNG\r\n\x1a\n\0\x01\x02 picture", 19);
  orvane::test::WriteFile(file, bytes);
  ASSERT_TRUE(vostra::TUserFiles::Add(vostra::platform::PathToUtf8(file)));

  Ref<vostra::IError> error;
  std::string fileId = FFile.UploadFile(vostra::platform::PathToUtf8(file), &error);
  // The later steps need the id, so an empty one ends the test and prints the error, if there is
  // one.
  ASSERT_FALSE(fileId.empty()) << (error ? error->OError()->ToString() : "");
  auto stream = FFile.DownloadStream(fileId, &error);
  ASSERT_TRUE(stream);
  std::ostringstream body;
  // Copies the raw buffer, so zero bytes and line ends arrive unchanged for the comparison.
  body << stream->Obj().rdbuf();
  EXPECT_EQ(body.str(), bytes);
}

TEST_F(StandinEndToEndTest, ContactGroupsStartWithTheBuiltInOnes) {
  std::vector<std::string> seen;
  EXPECT_TRUE(FCustomer.GetGroups(
      StandinServer::DemoUserId, nullptr, [&](const std::string& aId, auto& aGroup) {
        // Joining id and count lets one comparison check the ids, their order and the counts,
        // where 5 + 4 + 3 gives the 12 of the first group.
        seen.push_back(aId + "/" + std::to_string(aGroup->OCustomerGroup()->Count));
      }));
  // The seed's 12 contacts: 5 and 4 in its two groups, 3 in none.
  EXPECT_EQ(seen, (std::vector<std::string>{TResPathUtils::Biz_CustomerGroupId_All() + "/12",
                                            TResPathUtils::Biz_CustomerGroupId_None() + "/3",
                                            "CG-KEY/5", "CG-NEW/4"}));
}
