// The mail and translation service: sending mails, binding mail accounts,
// and the cloud mails of a bound account with their receipts.

#include "framework/core/Text.h"
#include "framework/server/FormEncoder.h"
#include "framework/server/JsonObj.h"
#include "tools/standin/MailFiles.h"
#include "tools/standin/ModelJson.h"
#include "tools/standin/Passwords.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// The service answers "result" as a number to a send and as a text to the
// cloud-mail actions; a refusal changes nothing.
TReply Refused(TJSONValue aResult, TJSONValue aInfo) {
  TReply reply = TReply::Json({{"result", std::move(aResult)}, {"info", std::move(aInfo)}});
  reply.KeepChanges = false;
  return reply;
}

// Every value comes percent-encoded (the parts are 7bit); "mail_info" must
// name an upload of the file manager: the raw mail.
TReply SendMailInfo(TRouteCall& aCall) {
  TSentMail mail;
  for (const auto& [name, value] : aCall.Request.Fields)
    mail.Fields.emplace_back(name, vostra::PercentDecode(value));
  const TJSONValue info = vostra::TryParseJson(mail.Field("mail_info"));
  const std::string guId = info.is_object() ? vostra::TJsonObj::OptString(info, "guId") : "";
  if (guId.empty() || !aCall.Model.FindUpload(guId)) return Refused(0, kInfoMailRefused);
  const std::string sender = mail.Field("user_email");
  for (const auto& [email, number] : aCall.Model.RefusedSenders)
    if (vostra::SameText(email, sender)) return Refused(0, number);
  mail.UploadId = guId;
  aCall.Model.SentMails.push_back(std::move(mail));
  return TReply::Json({{"result", 1}});
}

TMailAccount& MailAccountOf(TModel& aModel, const std::string& aEmail) {
  if (TMailAccount* account = aModel.FindMailAccount(aEmail)) return *account;
  aModel.MailAccounts.push_back({});
  aModel.MailAccounts.back().Email = aEmail;
  return aModel.MailAccounts.back();
}

// A binding: the server settings of a mail account and its password, under
// which the account's cloud mails are listed from now on.
TReply SaveUserMailInfo(TRouteCall& aCall) {
  const TRequest& request = aCall.Request;
  const std::string email = request.Field("smtp_useremail");
  auto password = PasswordOfToken(request.Field("smtp_password"), aCall.Settings.PasswordKey);
  if (email.empty() || !password || password->empty())
    return TReply::Json({{"result", false}, {"info", kInfoBindingRefused}});
  TMailAccount& account = MailAccountOf(aCall.Model, email);
  account.Password = HashPassword(*password, aCall.Settings.PasswordIterations);
  account.Settings.clear();
  for (const auto& field : request.Fields)
    if (field.first != "smtp_password") account.Settings.push_back(field);
  return TReply::Json({{"result", true}});
}

TReply SetMailReceiveState(TRouteCall& aCall) {
  const std::string email = aCall.Request.Field("email_user");
  if (email.empty()) return TReply::Json({{"result", false}, {"info", kInfoBindingRefused}});
  MailAccountOf(aCall.Model, email).ReceiveType = aCall.Request.Field("isReceive");
  return TReply::Json({{"result", true}});
}

TJSONValue CloudMailItem(const TCloudMail& aMail, const TServerUrls& aUrls) {
  // The record names its mails by file and keeps the receipt; the client
  // gets links to the mails and nothing of the receipt.
  TJSONValue item = CloudMailJson(aMail);
  item.erase("sourceMail");
  item.erase("targetMail");
  item.erase("received");
  // Without a source of its own the client takes the mail's link for both.
  if (!aMail.SourceMail.empty())
    item["sourceurl"] = MailFileLink(aUrls, kMountMailService, aMail.SourceMail);
  item["mailurl"] = MailFileLink(aUrls, kMountMailService, aMail.TargetMail);
  return item;
}

// The account's mails that no receipt took yet.
TReply ReceiveMailList(TRouteCall& aCall) {
  const TMailAccount* account = aCall.Model.FindMailAccount(aCall.Request.Field("user_email"));
  if (!account || !TokenMatches(account->Password, aCall.Request.Field("user_password"),
                                aCall.Settings.PasswordKey))
    return Refused("0", kInfoMailListRefused);
  TJSONValue info = TJSONValue::array();
  for (const TCloudMail& mail : account->CloudMails)
    if (!mail.Received) info.push_back(CloudMailItem(mail, aCall.Urls));
  return TReply::Json({{"result", "1"}, {"info", std::move(info)}});
}

TReply ReceiveMailReceipt(TRouteCall& aCall) {
  const std::string id = aCall.Request.Field("mail_id");
  const std::string sendType = aCall.Request.Field("send_type");
  for (TMailAccount& account : aCall.Model.MailAccounts) {
    TCloudMail* mail = account.FindCloudMail(id);
    if (!mail || std::to_string(mail->SendType) != sendType) continue;
    mail->Received = true;
    aCall.Model.Receipts.push_back({id, sendType});
    return TReply::Json({{"result", "1"}});
  }
  return Refused("0", kInfoUnknownMailId);
}

void Service(TRouter& aRouter, std::string aAction, TRouteHandler aHandler) {
  aRouter.Add({std::string(kMountMailService), std::move(aAction), false, TRouteMethods::Post,
               TRouteAccess::Changes, std::move(aHandler)});
}

}  // namespace

void RegisterMailServiceRoutes(TRouter& aRouter) {
  Service(aRouter, "mailOprAction!sendMailInfo.action", SendMailInfo);
  // The client names these two with a trailing "?": an empty query.
  Service(aRouter, "mailOprAction!saveUserMailInfo.action", SaveUserMailInfo);
  Service(aRouter, "mailOprAction!setMailReceiveState.action", SetMailReceiveState);
  aRouter.Add({std::string(kMountMailService), "mailOprAction!receiveMailList.action", false,
               TRouteMethods::Post, TRouteAccess::Reads, ReceiveMailList});
  Service(aRouter, "mailOprAction!receiveMailReceipt.action", ReceiveMailReceipt);
  AddMailFileRoute(aRouter, kMountMailService);
}

}  // namespace standin
