/*
 * Asks the mail service to send a mail that is already uploaded, and turns its answer into a state
 * and an error text. Parts makes the form fields, Send posts them, and Settle takes the reply text
 * through Judge. Nothing is kept between the calls, so the caller has to carry the reply from Send
 * to Settle. Settle returns normally only for a sent mail; every other verdict ends in an
 * exception.
 */
#include "inquiry/server/SendMailInfoRequest.h"

#include <optional>

#include "framework/core/Exception.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/server/FormEncoder.h"
#include "framework/server/JsonObj.h"
#include "framework/server/ServerAccess.h"
#include "inquiry/Texts.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/server/FileServerUpload.h"

namespace inquiry {

namespace {

// Fits each part because percent-encoding leaves only ASCII characters in the data.
constexpr const char* kSevenBit = "7bit";
constexpr const char* kAddressSeparator = "; ";

// The separator goes only between entries: "a@x" and "b@x" give "a@x; b@x", and an empty list
// gives an empty text, so its field is still posted, without a value.
std::string Join(const std::vector<std::string>& aAddresses) {
  std::string text;
  for (const std::string& address : aAddresses) {
    if (!text.empty()) text += kAddressSeparator;
    text += address;
  }
  return text;
}

// "result" as the integer it holds: a JSON integer or a text of one.
std::optional<long long> ResultOf(const vostra::TJSONValue& aReply) {
  // No "result", or one that is neither an integer nor a text, gives nullopt, which Judge reports
  // as Unusable.
  auto member = aReply.find("result");
  if (member == aReply.end()) return std::nullopt;
  if (member->is_number_integer()) return member->get<long long>();
  if (member->is_string()) return vostra::ParseInteger<long long>(member->get<std::string>());
  return std::nullopt;
}

}  // namespace

// Addresses are trimmed before the test, so one of blanks only is dropped too. Order and
// duplicates stay as they are in the list.
std::vector<std::string> BareAddresses(const TMailAddressList& aList) {
  std::vector<std::string> addresses;
  for (const TMailAddress& entry : aList) {
    std::string address = vostra::Trim(entry.Address);
    if (!address.empty()) addresses.push_back(std::move(address));
  }
  return addresses;
}

std::vector<vostra::THttpFormPart> TSendMailInfoRequest::Parts(const TSendMailInfo& aInfo) {
  const std::pair<const char*, std::string> fields[] = {
      {"email_title", aInfo.Title},
      {"source_language", std::to_string(aInfo.SourceLanguage)},
      {"target_language", std::to_string(aInfo.TargetLanguage)},
      {"client_type", "1"},
      {"user_email", aInfo.AccountEmail},
      {"user_email", Join(aInfo.From)},
      {"to_email", Join(aInfo.To)},
      {"cc_email", Join(aInfo.Cc)},
      {"bcc_email", Join(aInfo.Bcc)},
      {"nassoneshow", "0"},
      {"message_id", aInfo.MessageId},
      {"mail_info", aInfo.MailInfo},
  };
  std::vector<vostra::THttpFormPart> parts;
  parts.reserve(std::size(fields));
  for (const auto& [name, value] : fields) {
    vostra::THttpFormPart part;
    part.Name = name;
    // Encoded after Join, so the separators inside an address list are encoded along with the
    // addresses.
    part.Data = vostra::PercentEncode(value);
    part.TransferEncoding = kSevenBit;
    parts.push_back(std::move(part));
  }
  return parts;
}

vostra::THttpResponse TSendMailInfoRequest::Send(vostra::THttpClient& aClient,
                                                 const std::string& aServiceUrl,
                                                 const TSendMailInfo& aInfo) {
  // The limits must be set before the post, which would otherwise run with whatever the caller's
  // client had.
  aClient.SetConnectTimeOut(kConnectTimeOut);
  aClient.SetReadTimeOut(kReadTimeOut);
  aClient.SetMaxBodySize(vostra::TServerAccess::MaxReplySize);
  return aClient.PostMultipart(aServiceUrl + kActionSendMailInfo, Parts(aInfo));
}

TSendMailInfoRequest::TJudgement TSendMailInfoRequest::Judge(const std::string& aReply) {
  auto json = vostra::TServerAccess::JsonReplyOf(vostra::Trim(aReply));
  if (!json) return {TVerdict::NotJson, ReplyFormatErrorText()};
  const vostra::TJSONValue& reply = json->Obj();
  const std::optional<long long> result = ResultOf(reply);
  // An empty optional equals neither 1 nor 0, so a missing or unreadable "result" falls through to
  // Unusable without a test of its own.
  if (result == 1) return {TVerdict::Sent, {}};
  if (result == 0) {
    std::string text = BuiltSingleton(LanguageManager(), kTextLanguageNotBuilt)
                           .ServerInfoText(vostra::TJsonObj::OptString(reply, "info"));
    // A refusal always says something.
    if (vostra::Trim(text).empty()) text = ReplyFormatErrorText();
    return {TVerdict::Refused, std::move(text)};
  }
  return {TVerdict::Unusable, ReplyFormatErrorText()};
}

void TSendMailInfoRequest::Settle(const std::string& aReply,
                                  const std::function<void(int aState)>& aSetState) {
  TJudgement judgement = Judge(aReply);
  // The state is set before the throw, so a refusal is recorded even though the caller sees an
  // exception. For example, a "result" of "0" is Refused, sets state 2 and raises the text made
  // from "info".
  switch (judgement.Verdict) {
    case TVerdict::Sent: aSetState(1); return;
    case TVerdict::Refused:
    case TVerdict::Unusable: aSetState(2); break;
    case TVerdict::NotJson: break;
  }
  throw vostra::Exception(judgement.ErrorText);
}

}  // namespace inquiry
