/*
 * Checks the sending of a mail's details from three sides: how a recipient list is reduced to bare
 * addresses, which bytes go out on the wire, and how a reply body becomes a verdict, an error text
 * and a change of state. The wire test posts a fixed sample to a capturing server and compares the
 * raw multipart parts with literals. The reply test runs one table through both Judge and Settle,
 * so the two have to agree on every body in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/server/HttpClient.h"
#include "inquiry/Texts.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/server/SendMailInfoRequest.h"
#include "tests/mail/send/SendFixture.h"
#include "tests/support/Raised.h"
#include "tests/support/RawRequestCapture.h"

using namespace inquiry;
using orvane::test::FakeReply;
using orvane::test::RaisedText;
using orvane::test::RawRequestCapture;

namespace {

class SendMailInfoRequestTest : public orvane::test::SendFixture {};

// The expected texts come from the language manager at run time, so the table follows the loaded
// language. It is called only inside a test body, when the fixture is already set up.
std::string Text(int aId) { return LanguageManager()->LanguageId(aId); }

TSendMailInfo SampleInfo() {
  TSendMailInfo info;
  info.Title = "回复: 报价 a+b";
  info.SourceLanguage = 1;
  info.TargetLanguage = 2;
  info.AccountEmail = "me@example.com";
  info.From = {"me@example.com"};
  info.To = {"buyer@example.org", "two@example.org"};
  info.Bcc = {"hidden@example.net"};
  info.MessageId = "A1B2";
  info.MailInfo = R"({"guId":"g1","fileName":"eml.eml","fileSize":12})";
  return info;
}

}  // namespace

TEST(SendMailInfoRequest, BareAddressesDropNamesAndEmptyEntries) {
  // The second entry has no name and a padded address, which comes out trimmed. The third has a
  // name but no address and yields nothing.
  TMailAddressList list{{"Buyer One", "one@example.org"}, {"", " two@example.org "}, {"x", ""}};
  EXPECT_EQ(BareAddresses(list), (std::vector<std::string>{"one@example.org", "two@example.org"}));
}

TEST_F(SendMailInfoRequestTest, FieldsGoPercentEncodedAsSevenBitInTheirOrder) {
  RawRequestCapture capture(RawRequestCapture::JsonReply(R"({"result":1})"));
  vostra::THttpClient client;
  EXPECT_EQ(TSendMailInfoRequest::Send(client, capture.Url("/Quellin/"), SampleInfo()).Body,
            R"({"result":1})");

  ASSERT_EQ(capture.Requests().size(), 1u);
  const std::string request = capture.Requests()[0];
  EXPECT_EQ(request.rfind("POST /Quellin/mailOprAction!sendMailInfo.action HTTP/1.1\r\n", 0), 0u);
  // A list of pairs and not a map, because user_email goes out twice and the order counts. A space
  // must become %20 and the plus of "a+b" %2B, several recipients are joined by "; " (%3B%20), and
  // the empty cc_email is still sent as a part.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"email_title", "%E5%9B%9E%E5%A4%8D%3A%20%E6%8A%A5%E4%BB%B7%20a%2Bb"},
      {"source_language", "1"},
      {"target_language", "2"},
      {"client_type", "1"},
      {"user_email", "me%40example.com"},
      {"user_email", "me%40example.com"},
      {"to_email", "buyer%40example.org%3B%20two%40example.org"},
      {"cc_email", ""},
      {"bcc_email", "hidden%40example.net"},
      {"nassoneshow", "0"},
      {"message_id", "A1B2"},
      {"mail_info",
       "%7B%22guId%22%3A%22g1%22%2C%22fileName%22%3A%22eml.eml%22%2C%22fileSize%22%"
       "3A12%7D"},
  };
  auto parts = RawRequestCapture::MultipartParts(request);
  // This has to stop the test on a mismatch, since the loop uses the index of parts for expected
  // as well.
  ASSERT_EQ(parts.size(), expected.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_NE(parts[i].Headers.find("name=\"" + expected[i].first + "\"\r\n"), std::string::npos)
        << parts[i].Headers;
    EXPECT_NE(parts[i].Headers.find("Content-Transfer-Encoding: 7bit\r\n"), std::string::npos)
        << parts[i].Headers;
    EXPECT_EQ(parts[i].Content, expected[i].second);
  }
}

TEST_F(SendMailInfoRequestTest, RepliesAreJudgedAndSettleTheState) {
  using V = TSendMailInfoRequest::TVerdict;
  struct Case {
    const char* Reply;
    V Verdict;
    std::string Error;
    // State 2 goes with a reply that is a JSON object but no success. A body that is no object
    // leaves the state alone, though it still raises an error.
    int State;  // -1: unchanged
  } cases[] = {
      {R"({"result":1})", V::Sent, "", 1},
      {R"({"result":"1","info":"ok"})", V::Sent, "", 1},
      {R"({"result":0,"info":"6123"})", V::Refused, Text(6123), 2},
      {R"({"result":"0","info":6123})", V::Refused, Text(6123), 2},
      {R"({"result":0,"info":"9876"})", V::Refused, "9876", 2},
      {R"({"result":0,"info":"账户被停用"})", V::Refused, "账户被停用", 2},
      {R"({"result":0})", V::Refused, Text(kTextIdReplyFormat), 2},
      {R"({"result":2,"info":"6123"})", V::Unusable, Text(kTextIdReplyFormat), 2},
      {R"({"result":true})", V::Unusable, Text(kTextIdReplyFormat), 2},
      {R"({"info":"6123"})", V::Unusable, Text(kTextIdReplyFormat), 2},
      {"<html><body>502</body></html>", V::NotJson, Text(kTextIdReplyFormat), -1},
      {"", V::NotJson, Text(kTextIdReplyFormat), -1},
      {"[1]", V::NotJson, Text(kTextIdReplyFormat), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reply);
    auto judgement = TSendMailInfoRequest::Judge(c.Reply);
    EXPECT_EQ(judgement.Verdict, c.Verdict);
    EXPECT_EQ(judgement.ErrorText, c.Error);
    // Stays -1 unless Settle calls back, which is how the table's "unchanged" is told from a state
    // that was set.
    int state = -1;
    std::string raised =
        RaisedText([&] { TSendMailInfoRequest::Settle(c.Reply, [&](int s) { state = s; }); });
    EXPECT_EQ(state, c.State);
    EXPECT_EQ(raised, c.Verdict == V::Sent ? "(nothing raised)" : c.Error);
  }
}
