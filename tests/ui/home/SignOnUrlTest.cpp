// The sign-on link of a trade platform: its exact form, and the links that
// must not carry the token.

#include <gtest/gtest.h>

#include <string>

#include "biz/account/AccountManager.h"
#include "framework/core/ManualClock.h"
#include "tests/ui/home/HomeFixture.h"
#include "ui/kit/UiUtils.h"

namespace orvane::test {
namespace {

// Checks which links ui::TUiUtils::SignOnUrl extends with the user id and a session key, and which
// it must return unchanged. StartWithBusiness sets up the program's servers and the extra sign-on
// hosts, and has to run before SignOn, which fixes the clock for one call so that the token can be
// compared exactly. The account built here supplies the id and password that go into the expected
// token.
vostra::Ref<biz::IAccount> DemoAccount() {
  auto account = biz::TAccountManager::CreateAccount();
  account->OAccount()->Name = StandinServer::DemoUser;
  account->OAccount()->RealId = StandinServer::DemoUserId;
  account->OAccount()->Password = StandinServer::Token(StandinServer::DemoPassword);
  return account;
}

class SignOnUrlTest : public HomeTest {
 protected:
  void StartWithBusiness(const std::string& aScheme) {
    StartRoots({.Business = BizRoot::Servers{aScheme + "://biz.example/Parvex/",
                                             "https://files.example/Parvex/",
                                             "https://www.example/", "https://update.example/"},
                .ProgramConfig = "[Links]\nSignOnHosts=Partner.example, other.example\n",
                .WithoutStandin = true});
  }

  // The link at 2023-11-14 22:13:20 on the wall clock (local time, read as
  // UTC); the clock is the test's only for this call, the engine's threads
  // keep the real one.
  static std::string SignOn(const std::string& aLink, const vostra::Ref<biz::IAccount>& aAccount) {
    // Set in seconds, while the token carries milliseconds: 1'700'000'000 here appears as
    // 1700000000000 in the expected text.
    vostra::TManualClock clock(vostra::TDateTime::FromUnixSeconds(1'700'000'000));
    vostra::TCurrentClockScope scope(clock);
    return ui::TUiUtils::SignOnUrl(aLink, aAccount);
  }
};

TEST_F(SignOnUrlTest, SignsOnAtTheProgramsOwnServersOverHttpsOnly) {
  StartWithBusiness("https");
  // The token of "<user id>_<password>_<milliseconds>", as the server reads it.
  const std::string signOn =
      "&userID=10001&sessionKey=" + StandinServer::Token("10001_demo1234_1700000000000");
  // Each link already has a query, because the expected suffix starts with "&". The last two hosts
  // come from SignOnHosts and differ from it in case, so the comparison has to ignore case.
  const std::string signed_[] = {
      "https://biz.example/platforms/1?from=client", "https://files.example/x?a=1",
      "https://www.example/platform?id=2",           "https://update.example/y?b=2",
      "https://partner.example/landing?c=3",         "https://OTHER.example/landing?d=4",
  };
  for (const std::string& link : signed_)
    EXPECT_EQ(SignOn(link, DemoAccount()), link + signOn) << link;

  // In order: a foreign host, a foreign host that merely begins with an own one, the own host over
  // http while the business server uses https, another scheme, a link without a host, and an empty
  // link.
  const std::string bare[] = {
      "https://evil.example/platforms/1?from=client",
      "https://biz.example.evil.example/x?a=1",
      "http://biz.example/platforms/1?from=client",
      "ftp://biz.example/x",
      "/platforms/1",
      "",
  };
  for (const std::string& link : bare) EXPECT_EQ(SignOn(link, DemoAccount()), link) << link;
  // Nobody logged in.
  EXPECT_EQ(SignOn("https://biz.example/x?a=1", nullptr), "https://biz.example/x?a=1");
}

TEST_F(SignOnUrlTest, HttpCarriesTheTokenWhileTheBusinessServerIsHttp) {
  StartWithBusiness("http");
  EXPECT_EQ(SignOn("http://biz.example/p?x=1", DemoAccount()),
            "http://biz.example/p?x=1&userID=10001&sessionKey=" +
                StandinServer::Token("10001_demo1234_1700000000000"));
  // The http scheme of the business server widens the accepted scheme, not the accepted hosts.
  EXPECT_EQ(SignOn("http://evil.example/p?x=1", DemoAccount()), "http://evil.example/p?x=1");
}

TEST_F(SignOnUrlTest, AnAccountIdThatWouldChangeTheLinkIsEncoded) {
  StartWithBusiness("https");
  auto account = DemoAccount();
  // Left as it is, "&" would start a parameter of its own, admin=1, and "#" would push the session
  // key into the fragment, which is not sent to the server.
  account->OAccount()->RealId = "1&admin=1#x";
  const std::string link = SignOn("https://biz.example/p?x=1", account);
  // Only the start is compared: the encoded id and the place of sessionKey matter here, not the
  // token's value.
  EXPECT_TRUE(link.starts_with("https://biz.example/p?x=1&userID=1%26admin%3D1%23x&sessionKey="))
      << link;
}

}  // namespace
}  // namespace orvane::test
