#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "framework/server/HttpClient.h"
#include "inquiry/mime/MyIdMessage.h"

namespace inquiry {

// What the mail service needs to send one uploaded mail.
struct TSendMailInfo {
  std::string Title;
  int SourceLanguage = 0;
  int TargetLanguage = 0;
  // The sending mail account's address.
  std::string AccountEmail;
  // Bare addresses (BareAddresses).
  std::vector<std::string> From;
  std::vector<std::string> To;
  std::vector<std::string> Cc;
  std::vector<std::string> Bcc;
  // The id of the record that is sent.
  std::string MessageId;
  // The file-manager server's reply to the upload of the raw mail, as it came.
  std::string MailInfo;
};

// The addresses of a list without display names; entries without an address are left out.
std::vector<std::string> BareAddresses(const TMailAddressList& aList);

// The mail service's "mailOprAction!sendMailInfo.action": a multipart POST
// of text fields whose values are percent-encoded (PercentEncode) and sent
// as 7bit, answered by a JSON object whose "result" says whether the mail
// goes out.
class TSendMailInfoRequest {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeOut{60'000};
  static constexpr std::chrono::milliseconds kReadTimeOut{120'000};

  // The fields in the order the service reads them.
  static std::vector<vostra::THttpFormPart> Parts(const TSendMailInfo& aInfo);

  // Sends the request with aClient (the job's own, so that its cancel
  // reaches the post) to aServiceUrl plus the action, with the time-outs
  // above and the reply limit of every JSON reply.
  static vostra::THttpResponse Send(vostra::THttpClient& aClient, const std::string& aServiceUrl,
                                    const TSendMailInfo& aInfo);

  enum class TVerdict {
    Sent,      // "result" 1
    Refused,   // "result" 0: the error text is the language table's text of "info"
    Unusable,  // another "result", or none: language text 6021
    NotJson,   // no JSON object: language text 6021
  };
  struct TJudgement {
    TVerdict Verdict = TVerdict::NotJson;
    std::string ErrorText;
  };
  static TJudgement Judge(const std::string& aReply);

  // Judges the reply and settles the mail's state through aSetState: 1 when
  // sent, 2 when refused or unusable (then raises the error text); a reply
  // that is not JSON raises without touching the state. Raises vostra::Exception.
  static void Settle(const std::string& aReply, const std::function<void(int aState)>& aSetState);
};

}  // namespace inquiry
