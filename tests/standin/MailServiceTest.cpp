// The mail service, the file manager and the inquiries of the business
// server, over HTTP as the mail engine speaks to them: multipart posts of
// plain fields, the send's fields percent-encoded.

#include <gtest/gtest.h>

#include "framework/core/Text.h"
#include "framework/server/FormEncoder.h"
#include "framework/server/HttpClient.h"
#include "tests/standin/StandinTestSupport.h"
#include "tools/standin/StandinTexts.h"

namespace orvane::test {
namespace {

using vostra::THttpClient;
using vostra::THttpFormPart;
using vostra::THttpResponse;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Sends the fields in the given order, repeated names included, and the files after them. Values
// go out exactly as passed, so a caller that needs percent-encoding must do it first, as
// SendFields does. Each call uses a new client, so nothing is carried over from one request to the
// next.
THttpResponse PostFields(const std::string& aUrl, const Fields& aFields,
                         std::vector<THttpFormPart> aFiles = {}) {
  std::vector<THttpFormPart> parts;
  for (const auto& [name, value] : aFields) parts.push_back({name, "", "", value, {}, nullptr});
  for (THttpFormPart& file : aFiles) parts.push_back(std::move(file));
  return THttpClient().PostMultipart(aUrl, std::move(parts));
}

// For actions that answer 200 even when they refuse, with the outcome in the body. Failures here
// do not end the test, and a reply that is no object is replaced by an empty one, so that callers
// can still look up names in it.
TJSONValue PostJson(const std::string& aUrl, const Fields& aFields) {
  THttpResponse response = PostFields(aUrl, aFields);
  EXPECT_EQ(response.Status, 200) << aUrl << ": " << response.Body;
  TJSONValue reply = vostra::TryParseJson(response.Body);
  EXPECT_TRUE(reply.is_object()) << aUrl << ": " << response.Body;
  return reply.is_object() ? reply : TJSONValue::object();
}

// Returns the first match. A missing header and an empty one both give an empty string.
std::string Header(const THttpResponse& aResponse, std::string_view aName) {
  for (const auto& [name, value] : aResponse.Headers)
    if (vostra::SameText(name, aName)) return value;
  return {};
}

// An upload to the file manager as the engine's uploader makes it.
TJSONValue Upload(const StandinServer& aStandin, const std::string& aName,
                  const std::string& aBytes) {
  // Both actions of the file manager share one address and are told apart by the query: do=u
  // uploads and do=d downloads.
  THttpResponse response =
      PostFields("http://" + aStandin.FileManagerHost() + "?do=u", {{"folder", "./dev/"}},
                 {{"file", aName, "application/octet-stream", aBytes, {}, nullptr}});
  EXPECT_EQ(response.Status, 200) << response.Body;
  return vostra::TryParseJson(response.Body);
}

std::string DownloadLink(const StandinServer& aStandin, const std::string& aId,
                         const std::string& aName) {
  // Only the name is encoded, as it may hold spaces or characters outside ASCII. The id is put in
  // as it is.
  return "http://" + aStandin.FileManagerHost() + "?do=d&id=" + aId +
         "&realName=" + vostra::PercentEncode(aName) + "&extr=0&forcePartDownload=1";
}

// The fields of a send, percent-encoded as the engine sends them.
Fields SendFields(const std::string& aSender, const std::string& aMailInfo) {
  // The order and the repeated user_email matter to the tests: aSender is at index 4, and index 5
  // holds a fixed address with a display name. Only the values are encoded, not the field names.
  Fields plain = {{"email_title", "回复：LED 面板灯 & 报价"},
                  {"source_language", "1"},
                  {"target_language", "2"},
                  {"client_type", "1"},
                  {"user_email", aSender},
                  {"user_email", "王晓明 <demo@orvane.example>"},
                  {"to_email", "maria.lopez@iluminacion-sol.example"},
                  {"cc_email", ""},
                  {"bcc_email", "boss@orvane.example; audit@orvane.example"},
                  {"nassoneshow", "0"},
                  {"message_id", "7E0D1C2B-0000-4000-8000-000000000001"},
                  {"mail_info", aMailInfo}};
  Fields encoded;
  for (const auto& [name, value] : plain) encoded.emplace_back(name, vostra::PercentEncode(value));
  return encoded;
}

TEST(FileManager, AnUploadDownloadsBackAsTheSameBytesAndAnUnknownIdIs404) {
  StandinServer standin;
  // The length is given because the zero byte after "raw" would otherwise end the string at three
  // bytes. The 20 bytes are the 19 written ones and the literal's closing zero, so a change to the
  // text needs a new count.
  std::string bytes("raw\0mail\r\nbytes \xE4\xB8\xAD", 20);
  TJSONValue reply = Upload(standin, "报价 单.eml", bytes);
  ASSERT_TRUE(reply.is_object());
  const std::string guId = reply["guId"];
  // The id is 32 upper-case hexadecimal digits without hyphens, unlike the 36 characters in the
  // addresses of the file server.
  EXPECT_EQ(guId.size(), 32u);
  EXPECT_EQ(guId.find_first_not_of("0123456789ABCDEF"), std::string::npos) << guId;
  EXPECT_EQ(reply["fileName"], "报价 单.eml");
  EXPECT_EQ(reply["fileSize"], bytes.size());

  THttpResponse download = THttpClient().Get(DownloadLink(standin, guId, "报价 单.eml"));
  EXPECT_EQ(download.Status, 200);
  EXPECT_EQ(download.Body, bytes);
  EXPECT_EQ(Header(download, "Content-Disposition"),
            "attachment; filename*=UTF-8''%E6%8A%A5%E4%BB%B7%20%E5%8D%95.eml");
  // Reads the stored content directly from the server, so that storage is checked apart from the
  // download.
  EXPECT_EQ(standin.Server().UploadContent(guId), bytes);

  EXPECT_EQ(
      THttpClient().Get(DownloadLink(standin, "0123456789ABCDEF0123456789ABCDEF", "x")).Status,
      404);
  // Faults of the file manager are scripted by its mount: the next upload fails.
  standin.Server().FailNext(standin::kMountFileManager, 1, standin::TFault::HttpStatus(500));
  EXPECT_EQ(PostFields("http://" + standin.FileManagerHost() + "?do=u", {{"folder", "./dev/"}},
                       {{"file", "a.bin", "application/octet-stream", "x", {}, nullptr}})
                .Status,
            500);
  // Only the two actions of the file manager answer at its address.
  EXPECT_EQ(THttpClient().Get("http://" + standin.FileManagerHost() + "?do=u").Status, 404);
  // The id is a known one, so the 400 comes from the rest of the query: extr is 7, and realName
  // and forcePartDownload are absent.
  EXPECT_EQ(THttpClient()
                .Get("http://" + standin.FileManagerHost() + "?do=d&id=" + guId + "&extr=7")
                .Status,
            400);
}

TEST(MailService, SendMailInfoStoresTheDecodedFieldsOfAKnownUploadOnly) {
  StandinServer standin;
  const std::string send = standin.MailServiceUrl() + "mailOprAction!sendMailInfo.action";
  TJSONValue upload = Upload(standin, "eml.eml", "From: demo\r\n\r\nbody\r\n");
  // The reply to the upload is passed on whole as mail_info, and its guId ties the mail to the
  // uploaded file. The upload therefore has to come before the send.
  const std::string mailInfo = upload.dump();

  TJSONValue reply = PostJson(send, SendFields("demo@orvane.example", mailInfo));
  // Comparing whole objects also catches extra keys and a changed type. This action answers with
  // the number 1, while the list and receipt actions below use the string "1" and the binding uses
  // true.
  EXPECT_EQ(reply, (TJSONValue{{"result", 1}}));
  standin::TModel model = standin.Server().Snapshot();
  ASSERT_EQ(model.SentMails.size(), 1u);
  const standin::TSentMail& sent = model.SentMails[0];
  EXPECT_EQ(sent.UploadId, upload["guId"]);
  EXPECT_EQ(sent.Field("email_title"), "回复：LED 面板灯 & 报价");
  EXPECT_EQ(sent.Field("bcc_email"), "boss@orvane.example; audit@orvane.example");
  EXPECT_EQ(sent.Field("mail_info"), mailInfo);
  // Twelve means that both user_email fields were kept and not merged. It also guards the access
  // to index 5 that follows.
  ASSERT_EQ(sent.Fields.size(), 12u);
  EXPECT_EQ(sent.Fields[5],
            (std::pair<std::string, std::string>{"user_email", "王晓明 <demo@orvane.example>"}));

  struct Refusal {
    const char* What;
    std::string Sender;
    std::string MailInfo;
    int Info;
  };
  // Each row breaks one thing. The first id has the right form but was never given out, and the
  // last row reuses the mail info that was accepted above, so only its sender can be the cause.
  const Refusal refusals[] = {
      {"unknown guId", "demo@orvane.example",
       R"({"guId":"0123456789ABCDEF0123456789ABCDEF","fileName":"eml.eml","fileSize":3})",
       standin::kInfoMailRefused},
      {"no JSON", "demo@orvane.example", "<html>", standin::kInfoMailRefused},
      {"refused sender", "Blocked@Orvane.example", mailInfo, 6123},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(PostJson(send, SendFields(r.Sender, r.MailInfo)),
              (TJSONValue{{"result", 0}, {"info", r.Info}}))
        << r.What;
  }
  EXPECT_EQ(standin.Server().Snapshot().SentMails.size(), 1u) << "a refusal stores nothing";
}

TEST(MailService, ACloudMailListNeedsTheBoundPasswordAndEachReceiptTakesAMailOffIt) {
  StandinServer standin;
  const std::string service = standin.MailServiceUrl();
  const std::string list = service + "mailOprAction!receiveMailList.action";
  // Asks for the mails with an open time range, as start_time and end_time are empty. The token
  // made from the password is sent, not the password itself.
  auto listFor = [&](const std::string& aPassword) {
    return PostJson(list, {{"user_email", StandinServer::DemoMailAddress},
                           {"user_password", StandinServer::Token(aPassword)},
                           {"start_time", ""},
                           {"end_time", ""}});
  };
  // On a refusal info is a number, on success it is the array of mails, so result has to be looked
  // at first.
  EXPECT_EQ(listFor("wrong"), (TJSONValue{{"result", "0"}, {"info", 6059}}));

  TJSONValue listed = listFor(StandinServer::DemoMailPassword);
  EXPECT_EQ(listed["result"], "1");
  ASSERT_EQ(listed["info"].size(), 2u);
  // first and second refer into listed, which therefore must not be changed while they are in use;
  // the later answer goes into a variable of its own.
  const TJSONValue& first = listed["info"][0];
  EXPECT_EQ(first["mail_id"], "CM-2001");
  EXPECT_EQ(first["send_type"], 2);
  EXPECT_EQ(first["source_language"], 3);
  EXPECT_EQ(first["isRead"], "1");
  const TJSONValue& second = listed["info"][1];
  EXPECT_FALSE(second.contains("sourceurl")) << "the client takes mailurl for it";
  EXPECT_EQ(second["isRead"], "2");
  // The links serve the seeded raw mails.
  THttpResponse mail = THttpClient().Get(first["sourceurl"].get<std::string>());
  EXPECT_EQ(mail.Status, 200);
  EXPECT_EQ(mail.Body, ReadFile(standin::TStandin::DefaultSeedFile().parent_path() / "mail" /
                                "cloud-2001-source.eml"));
  EXPECT_EQ(THttpClient().Get(service + "mail/..%2Fseed.json").Status, 404);

  const std::string receipt = service + "mailOprAction!receiveMailReceipt.action";
  // A receipt counts only if both mail id and send type fit, and CM-2001 was listed with send type
  // 2. The two wrong receipts come before the right one, so the checks at the end also show that
  // they took nothing off the list.
  EXPECT_EQ(PostJson(receipt, {{"mail_id", "CM-2001"}, {"send_type", "1"}})["result"], "0")
      << "a receipt of another send type";
  EXPECT_EQ(PostJson(receipt, {{"mail_id", "CM-9999"}, {"send_type", "2"}}),
            (TJSONValue{{"result", "0"}, {"info", standin::kInfoUnknownMailId}}));
  EXPECT_EQ(PostJson(receipt, {{"mail_id", "CM-2001"}, {"send_type", "2"}})["result"], "1");
  TJSONValue after = listFor(StandinServer::DemoMailPassword);
  ASSERT_EQ(after["info"].size(), 1u);
  EXPECT_EQ(after["info"][0]["mail_id"], "CM-2002");
  const standin::TModel model = standin.Server().Snapshot();
  // Three receipts were posted, but only the accepted one is recorded.
  ASSERT_EQ(model.Receipts.size(), 1u);
  EXPECT_EQ(model.Receipts[0].MailId, "CM-2001");
  EXPECT_EQ(model.Receipts[0].SendType, "2");
}

TEST(MailService, ABindingStoresTheSettingsAndItsPasswordListsTheMailsFromThenOn) {
  StandinServer standin;
  const std::string service = standin.MailServiceUrl();
  const std::string token = StandinServer::Token("new-mail-secret");
  // The order matters further down: the test compares the entry at index 0 with the stored
  // settings and overwrites the password at index 2.
  Fields binding = {{"smtp_host", "smtp.orvane.example"},
                    {"smtp_username", "demo"},
                    {"smtp_password", token},
                    {"smtp_auth", "1"},
                    {"smtp_useremail", StandinServer::DemoMailAddress},
                    {"smtp_port", "465"},
                    {"smtp_use_ssl", "1"},
                    {"pop3_host", "pop.orvane.example"},
                    {"pop3_port", "995"},
                    {"pop3_use_ssl", "1"},
                    {"server_verify", "1"},
                    {"clientUserEmails", ""},
                    {"setLang", "1"}};
  // The client names both actions with a trailing "?".
  EXPECT_EQ(PostJson(service + "mailOprAction!saveUserMailInfo.action?", binding),
            (TJSONValue{{"result", true}}));
  EXPECT_EQ(PostJson(service + "mailOprAction!setMailReceiveState.action?",
                     {{"email_user", StandinServer::DemoMailAddress}, {"isReceive", "1"}}),
            (TJSONValue{{"result", true}}));

  // The snapshot is kept in a variable because FindMailAccount returns a pointer, which is read
  // for several lines after the call.
  standin::TModel model = standin.Server().Snapshot();
  const standin::TMailAccount* account = model.FindMailAccount("DEMO@orvane.example");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->ReceiveType, "1");
  // Thirteen fields were sent, so twelve must remain. The password stood at index 2, so leaving it
  // out does not move the first entry.
  ASSERT_EQ(account->Settings.size(), binding.size() - 1) << "all but the password";
  EXPECT_EQ(account->Settings[0], binding[0]);

  // Lists with the token that was bound a moment ago and without a restart in between, so the new
  // password must take effect at once.
  EXPECT_EQ(PostJson(service + "mailOprAction!receiveMailList.action",
                     {{"user_email", StandinServer::DemoMailAddress},
                      {"user_password", token},
                      {"start_time", ""},
                      {"end_time", ""}})["result"],
            "1");
  // Index 2 is smtp_password. A value that does not have the form of a token is refused with
  // result false.
  binding[2].second = "not a token";
  EXPECT_EQ(PostJson(service + "mailOprAction!saveUserMailInfo.action?", binding)["result"], false);

  // What the service received survives a restart; the password only as a digest.
  standin.Restart();
  // Has to be taken anew, as the earlier snapshot shows the server before the restart.
  standin::TModel restarted = standin.Server().Snapshot();
  ASSERT_TRUE(restarted.Receipts.empty());
  const standin::TMailAccount* bound = restarted.FindMailAccount(StandinServer::DemoMailAddress);
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->ReceiveType, "1");
  const std::string state = ReadFile(standin.StateFolder() / "state.json");
  EXPECT_EQ(state.find(token), std::string::npos);
  EXPECT_EQ(state.find("new-mail-secret"), std::string::npos);
  // Finding the host proves that the binding was written to this file. Without this check, the two
  // searches above would also pass on an empty file.
  EXPECT_NE(state.find("smtp.orvane.example"), std::string::npos);
}

TEST(Inquiries, TheListNeedsTheTokenReadStatesAreRecordedAndTheLinksServeTheMails) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  const std::string list = standin.BusinessUrl() + "desktopMessage!getMessageList.action";
  TJSONValue reply =
      PostJson(list, {{"userId", kDemoId}, {"platformType", ""}, {"pwd", DemoToken()}});
  EXPECT_EQ(reply["result"], true);
  EXPECT_EQ(Column(reply, "data", "inqueryId"),
            (std::vector<std::string>{"INQ-1001", "INQ-1002", "INQ-1003"}));
  // The state is 0 here and must be 1 at the end of the test, after the inquiry has been marked as
  // read.
  const TJSONValue& first = reply["data"][0];
  EXPECT_EQ(first["category"], 0);
  EXPECT_EQ(first["state"], 0);
  EXPECT_EQ(first["targetTitle"], "关于 LED 面板灯 LP-6060 的询价");
  EXPECT_EQ(first["createDate"], "2024-12-02 16:15:00");
  EXPECT_FALSE(reply["data"][2].contains("sourceContent")) << "a notice has no mails";
  const std::string mailFolder =
      (standin::TStandin::DefaultSeedFile().parent_path() / "mail").string();
  THttpResponse source = THttpClient().Get(first["sourceContent"].get<std::string>());
  EXPECT_EQ(source.Status, 200);
  EXPECT_EQ(source.Body, ReadFile(mailFolder + "/inquiry-1001-source.eml"));
  EXPECT_EQ(THttpClient().Get(first["targetContent"].get<std::string>()).Body,
            ReadFile(mailFolder + "/inquiry-1001-target.eml"));
  // The second inquiry has the same mail on both sides, so both links are equal.
  EXPECT_EQ(reply["data"][1]["sourceContent"], reply["data"][1]["targetContent"]);
  EXPECT_EQ(THttpClient().Get(standin.BusinessUrl() + "mail/unknown.eml").Status, 404);

  // An empty value, a proper token of a wrong password and a string that is no token at all get
  // the same error code. Only an unknown user, checked after the loop, gets a different one.
  for (const std::string& pwd : {std::string(), StandinServer::Token("wrong"), std::string("2")}) {
    TJSONValue refused = PostJson(list, {{"userId", kDemoId}, {"platformType", ""}, {"pwd", pwd}});
    EXPECT_EQ(refused["result"], false);
    EXPECT_EQ(refused["errCode"], standin::kErrWrongCredentials);
    EXPECT_TRUE(refused["errInfo"].is_string());
  }
  EXPECT_EQ(
      PostJson(list, {{"userId", "nobody"}, {"platformType", ""}, {"pwd", DemoToken()}})["errCode"],
      standin::kErrUnknownAccount);
  // An empty platformType lists all three inquiries, while "2" narrows the list to the one that
  // matches.
  EXPECT_EQ(
      Column(PostJson(list, {{"userId", kDemoId}, {"platformType", "2"}, {"pwd", DemoToken()}}),
             "data", "inqueryId"),
      std::vector<std::string>{"INQ-1002"});

  client.Ok("desktopMessage!setReadState.action", {"id", "INQ-1001"});
  // The refused id must leave no trace, which the comparison of ReadStates below confirms.
  EXPECT_EQ(client.Refused("desktopMessage!setReadState.action", {"id", "INQ-9"}),
            standin::kErrUnknownInquiry);
  // The restart comes between marking and reading, so the read state must have been saved and not
  // merely held in memory.
  standin.Restart();
  EXPECT_EQ(standin.Server().Snapshot().ReadStates, std::vector<std::string>{"INQ-1001"});
  // The address is asked for again instead of using list, which was built before the restart.
  TJSONValue again = PostJson(standin.BusinessUrl() + "desktopMessage!getMessageList.action",
                              {{"userId", kDemoId}, {"platformType", ""}, {"pwd", DemoToken()}});
  EXPECT_EQ(again["data"][0]["state"], 1);
}

// The seed of the inquiry viewer's tests: a notice's texts and a mail that
// names a picture on the stand-in itself.
TEST(Inquiries, ANoticeSendsItsTextsAndAServedMailNamesTheStandinItself) {
  // The constructor takes the text of a seed, not its path, and uses it in place of the default
  // one.
  StandinServer standin(
      ReadFile(std::string(ORVANE_SOURCE_DIR) + "/tests/data/standin/inquiries.json"));
  TJSONValue reply = PostJson(standin.BusinessUrl() + "desktopMessage!getMessageList.action",
                              {{"userId", kDemoId}, {"platformType", ""}, {"pwd", DemoToken()}});
  ASSERT_EQ(Column(reply, "data", "inqueryId"),
            (std::vector<std::string>{"INQ-1001", "INQ-1002", "INQ-1003", "INQ-1004"}));
  // For a notice, sourceContent and targetContent hold the HTML itself, whereas an inquiry with
  // mails has links under the same names. A client cannot tell the two apart by the key.
  const TJSONValue& notice = reply["data"][2];
  EXPECT_EQ(notice["sourceContent"],
            "<p>The review of your listing <b>LP-6060</b> has finished: it is now visible to "
            "buyers.</p>");
  EXPECT_EQ(notice["targetContent"],
            "<p>您的商品 <b>LP-6060</b> 审核已完成，买家现在可以看到它。</p>");
  EXPECT_FALSE(notice.contains("sourceText"));
  EXPECT_FALSE(reply["data"][0].contains("sourceText")) << "a side with a mail links to it";

  const std::string mail =
      THttpClient().Get(reply["data"][3]["sourceContent"].get<std::string>()).Body;
  // The seeded mail contains the placeholder {{standin}}, which is replaced by the server's own
  // root URL when the mail is served, since that address is known only at run time. The root ends
  // in a slash, so the path follows directly; the next check makes sure that no placeholder was
  // left over.
  EXPECT_NE(mail.find("src=\"" + standin.RootUrl() + "remote/banner.png\""), std::string::npos);
  EXPECT_EQ(mail.find("{{standin}}"), std::string::npos);
}

}  // namespace
}  // namespace orvane::test
