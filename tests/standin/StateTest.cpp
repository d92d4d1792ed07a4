// The state folder across restarts, and faults in the seed and the state.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "framework/server/HttpClient.h"
#include "tests/standin/StandinTestSupport.h"
#include "tools/standin/SeedJson.h"

namespace orvane::test {
namespace {

// Makes four kinds of change (a group, a password, a used invitation code, an uploaded file),
// restarts on the same state folder and looks for each of them through the same requests a client
// would send.
TEST(State, ChangesSurviveARestart) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  // Requests carry the token made from a password and not the password itself, so the new password
  // is turned into its token before it is sent.
  const std::string newToken = StandinServer::Token("after-restart");
  client.Ok("product!addGroup.action", {"userId", kDemoId, "groupId", "", "groupName", "Kept"});
  client.Ok("quellinSeverAction!changePassword.action",
            {"userId", kDemoId, "password", DemoToken(), "newpassword", newToken});
  client.Ok("quellinSeverAction!checkInvitationCode.action",
            {"code", "ORVANE-2024-A", "phone", "13800000002"});
  std::istringstream bytes("kept bytes");
  auto uploaded = client.Access().JsonUpload("fileAction!uploadFile.action", "aaa.txt", bytes, 100);
  ASSERT_TRUE(uploaded);
  // Taken before the restart, because the root may differ afterwards. RootUrl() ends in a slash,
  // so cutting its length off the fileID leaves a path such as "files/..." that can be put behind
  // the new root.
  const std::string oldRoot = standin.RootUrl();
  const std::string path = uploaded->Obj()["fileID"].get<std::string>().substr(oldRoot.size());

  standin.Restart();
  // A new client with the address asked for again; the one made above still points at the address
  // from before the restart.
  StandinClient again(standin.BusinessUrl());
  // The added group is expected last, so the restart has to keep the order of the groups as well
  // as their names.
  EXPECT_EQ(
      Column(again.Ok("product!getGroupList.action", {"userId", kDemoId}), "data", "groupName")
          .back(),
      "Kept");
  again.Ok("quellinSeverAction!login.action", {"username", "demo", "password", newToken});
  // The very request that was accepted before the restart is now refused, which shows that the use
  // of the code was saved and not just the list of codes.
  EXPECT_EQ(again.Refused("quellinSeverAction!checkInvitationCode.action",
                          {"code", "ORVANE-2024-A", "phone", "13800000002"}),
            "E0000020");
  EXPECT_EQ(vostra::THttpClient().Get(standin.RootUrl() + path).Body, "kept bytes");

  // The state keeps digests of passwords, never the passwords.
  const std::string state = ReadFile(standin.StateFolder() / "state.json");
  EXPECT_EQ(state.find("after-restart"), std::string::npos);
  EXPECT_EQ(state.find("demo1234"), std::string::npos);
}

TEST(State, AWriteCutShortByACrashIsNeverWhatAStartReads) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  client.Ok("product!addGroup.action", {"userId", kDemoId, "groupId", "", "groupName", "Saved"});
  // A complete state, read after Ok() has returned: the change must be on disk by the time the
  // request is answered.
  const std::string saved = ReadFile(standin.StateFolder() / "state.json");
  // A crash in the middle of the next save leaves its temporary file, half
  // written, beside the last complete state.
  WriteFile(standin.StateFolder() / ".state.json.00000000deadbeef.tmp",
            saved.substr(0, saved.size() / 2));

  // The start has to read state.json and pass over the temporary file. Half of a JSON object does
  // not parse, so a start that took the temporary file could not come up with the group "Saved".
  standin.Restart();
  StandinClient again(standin.BusinessUrl());
  EXPECT_EQ(
      Column(again.Ok("product!getGroupList.action", {"userId", kDemoId}), "data", "groupName")
          .back(),
      "Saved");
}

// A state that cannot be written takes the change back, the bytes of an
// upload included: nothing is left in files/ that no record names.
TEST(State, AnUploadThatCannotBeSavedIsAnswered500AndLeavesNoFile) {
  StandinServer standin;
  // A folder where the state file goes: every save fails.
  WriteFile(standin.StateFolder() / "state.json" / "blocker", "");
  std::vector<vostra::THttpFormPart> parts;
  parts.push_back({"folder", "", "", "./dev/", {}, nullptr});
  parts.push_back({"file", "a.eml", "application/octet-stream", "raw bytes", {}, nullptr});
  // Sent with the plain HTTP client, so that the test can look at the status of the answer itself.
  const vostra::THttpResponse reply = vostra::THttpClient().PostMultipart(
      "http://" + standin.FileManagerHost() + "?do=u", std::move(parts));
  EXPECT_EQ(reply.Status, 500) << reply.Body;
  // The change has to be undone in both places, the record in memory and the bytes on disk. The
  // files folder itself must still exist, as is_empty throws for a path that is not there.
  EXPECT_TRUE(standin.Server().Snapshot().Uploads.empty());
  EXPECT_TRUE(std::filesystem::is_empty(standin.StateFolder() / "files"));
}

// A kill during writes leaves the bytes of uploads whose record was never
// saved and temporary files of writes cut short: the next start removes
// them and keeps what the state names. The state is its owner's alone.
TEST(State, AStartRemovesWhatAKillLeftAndTheStateIsTheOwnersAlone) {
  namespace fs = std::filesystem;
  // Mode 0600. The checks compare for equality, so one extra bit for the group or for others fails
  // them.
  constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  std::istringstream bytes("kept bytes");
  auto uploaded = client.Access().JsonUpload("fileAction!uploadFile.action", "aaa.txt", bytes, 100);
  ASSERT_TRUE(uploaded);
  const std::string address = uploaded->Obj()["fileID"].get<std::string>();
  // An upload's address is the root, "files/" and then the id. The id takes 36 characters: 8, 4,
  // 4, 4 and 12 digits with four hyphens between them. It is also the name of the file on disk, as
  // the comparison after the restart shows.
  const std::string keptId = address.substr((standin.RootUrl() + "files/").size(), 36);
  const fs::path state = standin.StateFolder();
  const fs::path files = state / "files";
  EXPECT_EQ(fs::status(state / "state.json").permissions(), kOwnerOnly);

  // Shaped like a real id, so its name alone does not give it away; it is left over because no
  // record in the state names it.
  WriteFile(files / "0F0E0D0C-0B0A-0908-0706-050403020100", "no record names me");
  // Carries the id of the upload that must stay. The clean-up has to remove this file without
  // taking the finished one along.
  WriteFile(files / ("." + keptId + ".0123456789abcdef.tmp"), "half an upload");
  WriteFile(state / ".state.json.0123456789abcdef.tmp", "{\"format\"");
  // Left alone: a folder, and a link with the file it points to.
  TempDir outside;
  WriteFile(outside / "victim", "not the stand-in's");
  fs::create_symlink(outside / "victim", files / "link");
  fs::create_directory(files / "folder");
  // As an older stand-in wrote it.
  fs::permissions(state / "state.json",
                  kOwnerOnly | fs::perms::group_read | fs::perms::others_read);

  // The start does the work under test: it clears the leftovers and narrows the widened mode of
  // state.json back to its owner.
  standin.Restart();
  std::set<std::string> left;
  // A directory is listed in no fixed order, so the names go into a set before they are compared.
  // The listing includes names that begin with a dot, so a temporary file left behind would show
  // up.
  for (const auto& entry : fs::directory_iterator(files)) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{keptId, "link", "folder"}));
  // The link stayed in the folder; this makes sure that its target was not deleted through it
  // either.
  EXPECT_TRUE(fs::exists(outside / "victim"));
  EXPECT_FALSE(fs::exists(state / ".state.json.0123456789abcdef.tmp"));
  EXPECT_EQ(fs::status(state / "state.json").permissions(), kOwnerOnly);
  // Cuts the old root off by searching for "/files/", which keeps the leading slash. The next line
  // drops that slash, because RootUrl() already ends in one.
  const std::string path = address.substr(address.find("/files/"));
  EXPECT_EQ(vostra::THttpClient().Get(standin.RootUrl() + path.substr(1)).Body, "kept bytes");
}

// The state is well-formed JSON with a number where a text belongs: userId is 7. The error has to
// lead to that value, in the first user, hence "/users/0/userId".
TEST(State, AStateThatDoesNotReadNamesItsFileAndPath) {
  TempDir folder;
  WriteFile(folder / "state.json", R"({"format": 1, "users": [{"userId": 7}]})");
  standin::TStandinOptions options;
  // Port 0 lets the system choose a free port, so the test cannot collide with another server.
  options.Port = 0;
  options.StateFolder = folder.Path();
  try {
    // The state is read in the constructor, so the exception has to come from this line; reaching
    // the next one means the state was accepted.
    standin::TStandin server(options);
    FAIL() << "a broken state was taken";
  } catch (const standin::ESeedError& e) {
    EXPECT_TRUE(e.File().ends_with("state.json")) << e.what();
    EXPECT_EQ(e.Path(), "/users/0/userId");
  }
}

// Path is the start of the expected path, not the whole of it. Seed is a std::string because
// several rows are put together from pieces.
struct SeedFault {
  const char* What;
  std::string Seed;
  const char* Path;
};

TEST(Seed, FaultsNameTheirJsonPath) {
  // The members of one valid user without the braces around them. A row closes the object itself
  // after adding its fault, so the fault under test is the only thing wrong. The rows also show
  // how far uniqueness goes: accounts "a" and "A" clash, and an inquiry or cloud mail id may not
  // return under another owner.
  const std::string user = R"("userId": "1", "password": "pw", "user": {"account": "a"})";
  const SeedFault faults[] = {
      {"not JSON", R"({"users": [)", "/users/0"},
      {"a member named twice", R"({"users": [], "users": []})", "/users"},
      {"no password", R"({"users": [{"userId": "1", "user": {"account": "a"}}]})",
       "/users/0/password"},
      {"a number for a text", R"({"users": [{"userId": 1}]})", "/users/0/userId"},
      {"a product without an id",
       "{\"users\": [{" + user + R"(, "products": [{"properties": {"productName": "x"}}]}]})",
       "/users/0/products/0/properties/productId"},
      {"a product in a group that does not exist",
       "{\"users\": [{" + user +
           R"(, "products": [{"group": "G9", "properties": {"productId": "P1"}}]}]})",
       "/users/0/products/0/group"},
      {"two users of one login name",
       "{\"users\": [{" + user +
           R"(}, {"userId": "2", "password": "pw", "user": {"account": "A"}}]})",
       "/users/1/user"},
      {"a setup that is not there",
       R"({"versions": [{"Version": "v1.0.0 Build 1", "SetupUrl": "missing.sh"}]})",
       "/versions/0/SetupUrl"},
      {"a setup outside the install folder",
       R"({"versions": [{"Version": "v1.0.0 Build 1", "SetupUrl": "../seed.json"}]})",
       "/versions/0/SetupUrl"},
      {"an inquiry mail that is not there",
       "{\"users\": [{" + user +
           R"(, "inquiries": [{"inqueryId": "I1", "sourceMail": "missing.eml"}]}]})",
       "/users/0/inquiries/0/sourceMail"},
      {"one inquiry id for two users",
       "{\"users\": [{" + user + R"(, "inquiries": [{"inqueryId": "I1"}]},
                     {"userId": "2", "password": "pw", "user": {"account": "b"},
                      "inquiries": [{"inqueryId": "I1"}]}]})",
       "/users/1/inquiries/0/inqueryId"},
      {"a cloud mail outside the mail folder",
       R"({"mailAccounts": [{"email": "m@x", "cloudMails": [{"mail_id": "M1", "targetMail": "../seed.json"}]}]})",
       "/mailAccounts/0/cloudMails/0/targetMail"},
      {"one cloud mail id in two accounts",
       R"({"mailAccounts": [{"email": "m@x", "cloudMails": [{"mail_id": "M1", "targetMail": "cloud-2002.eml"}]},
                            {"email": "n@x", "cloudMails": [{"mail_id": "M1", "targetMail": "cloud-2002.eml"}]}]})",
       "/mailAccounts/1/cloudMails/0/mail_id"},
      {"nesting without end", std::string(600, '[') + std::string(600, ']'),
       "/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
  };
  for (const SeedFault& f : faults) {
    try {
      StandinServer standin(f.Seed);
      ADD_FAILURE() << f.What << ": the seed was taken";
    } catch (const standin::ESeedError& e) {
      EXPECT_EQ(e.File(), "seed text") << f.What;
      // Compared as a prefix, so the reported path may go deeper. The row with 600 nested arrays
      // depends on this: it fixes the first levels and leaves open at which depth the reader gives
      // up.
      EXPECT_TRUE(e.Path().starts_with(f.Path)) << f.What << ": " << e.what();
    }
  }
}

TEST(Seed, TheDemoSeedHasWhatTheScreensShow) {
  standin::TModel model = StandinServer().Server().Snapshot();
  // Fatal, because Users[0] and Users[1] are read below without another check.
  ASSERT_EQ(model.Users.size(), 2u);
  const standin::TUser& demo = model.Users[0];
  EXPECT_EQ(demo.Library.size(), 23u);
  EXPECT_EQ(demo.ProductGroups.size(), 2u);
  EXPECT_EQ(demo.Contacts.size(), 12u);
  EXPECT_EQ(demo.ContactGroups.size(), 2u);
  EXPECT_EQ(demo.Stores.size(), 2u);
  EXPECT_NE(demo.Stores[0].Type, demo.Stores[1].Type);
  std::set<int> states;
  int notListable = 0;
  for (const standin::TProduct& p : demo.Library) {
    states.insert(vostra::TJsonObj::OptInt(p.Properties, "productState"));
    notListable += p.Listable ? 0 : 1;
  }
  // A set holds each state once, so the library needs at least one product in each state from 1 to
  // 6 and none in another, however the 23 products are spread.
  EXPECT_EQ(states, (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(notListable, 1);
  for (const standin::TStore& store : demo.Stores) {
    bool listed = false, toChange = false;
    // The conditional picks one of the two flags and sets it. A store passes when its goods
    // include both sorts; a store without goods leaves both flags false and fails.
    for (const standin::TProduct& p : store.Goods) (p.ToBeChanged ? toChange : listed) = true;
    EXPECT_TRUE(listed && toChange) << store.PlatformId;
  }
  const standin::TUser& newbie = model.Users[1];
  EXPECT_TRUE(newbie.Stores.empty() && newbie.Library.empty() && newbie.Contacts.empty());
  EXPECT_EQ(model.NumberInfo.size(), 6u);
  EXPECT_EQ(model.InvitationCodes.size(), 2u);
  EXPECT_EQ(model.Versions.front().Entry["Version"], "v1.0.0 Build 100");
  // The inquiry tab: mails of both kinds, and a notice without mails.
  ASSERT_EQ(demo.Inquiries.size(), 3u);
  // The first inquiry has two different mails and the second uses one mail for both sides, so the
  // seed covers both cases.
  EXPECT_NE(demo.Inquiries[0].SourceMail, demo.Inquiries[0].TargetMail);
  EXPECT_EQ(demo.Inquiries[1].SourceMail, demo.Inquiries[1].TargetMail);
  EXPECT_EQ(demo.Inquiries[2].Category, 1);
  ASSERT_EQ(model.MailAccounts.size(), 1u);
  EXPECT_EQ(model.MailAccounts[0].Email, StandinServer::DemoMailAddress);
  EXPECT_EQ(model.MailAccounts[0].CloudMails.size(), 2u);
}

}  // namespace
}  // namespace orvane::test
