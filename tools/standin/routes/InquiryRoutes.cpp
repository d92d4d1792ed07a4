// Inquiries on the business server: the buyers' inquiries of a user, their
// read reports, and the raw mails the list links to.

#include "tools/standin/MailFiles.h"
#include "tools/standin/ModelJson.h"
#include "tools/standin/Passwords.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

TReply Refuse(std::string_view aCode, std::string_view aInfo) {
  return TReply::Refuse(aCode, {{"errInfo", std::string(aInfo)}});
}

TJSONValue InquiryItem(const TInquiry& aInquiry, const TServerUrls& aUrls) {
  // The record names its mails by file; the client gets links to them.
  TJSONValue item = InquiryJson(aInquiry);
  item.erase("sourceMail");
  item.erase("targetMail");
  item.erase("sourceText");
  item.erase("targetText");
  // A side with a mail links to it; one without sends its text as it is (a
  // platform message), and a side with neither sends nothing.
  auto content = [&](const char* aKey, const std::string& aMail, const std::string& aText) {
    if (!aMail.empty())
      item[aKey] = MailFileLink(aUrls, kMountBusiness, aMail);
    else if (!aText.empty())
      item[aKey] = aText;
  };
  content("sourceContent", aInquiry.SourceMail, aInquiry.SourceText);
  content("targetContent", aInquiry.TargetMail, aInquiry.TargetText);
  return item;
}

// The whole list of the user's inquiries: the client asks for no pages.
TReply GetMessageList(TRouteCall& aCall) {
  TUser* user = aCall.User("userId");
  if (!user) return Refuse(kErrUnknownAccount, kInfoUnknownAccount);
  if (!TokenMatches(user->Password, aCall.Request.Field("pwd"), aCall.Settings.PasswordKey))
    return Refuse(kErrWrongCredentials, kInfoWrongCredentials);
  const std::string platformType = aCall.Request.Field("platformType");
  TJSONValue data = TJSONValue::array();
  for (const TInquiry& inquiry : user->Inquiries)
    if (platformType.empty() || inquiry.PlatformType == platformType)
      data.push_back(InquiryItem(inquiry, aCall.Urls));
  return TReply::Ok({{"data", std::move(data)}});
}

// "id": the ids of read inquiries, joined by ",". A deleted inquiry stays deleted.
TReply SetReadState(TRouteCall& aCall) {
  const std::vector<std::string> ids = SplitIds(aCall.Request.Field("id"));
  if (ids.empty()) return Refuse(kErrBadParameters, kInfoUnknownInquiry);
  for (const std::string& id : ids) {
    TInquiry* inquiry = aCall.Model.FindInquiry(id);
    if (!inquiry) return Refuse(kErrUnknownInquiry, kInfoUnknownInquiry);
    if (inquiry->State == 0) inquiry->State = 1;
    aCall.Model.ReadStates.push_back(id);
  }
  return TReply::Ok();
}

}  // namespace

void RegisterInquiryRoutes(TRouter& aRouter) {
  aRouter.Action("desktopMessage!getMessageList.action", TRouteAccess::Reads, GetMessageList);
  aRouter.Action("desktopMessage!setReadState.action", TRouteAccess::Changes, SetReadState);
  AddMailFileRoute(aRouter, kMountBusiness);
}

}  // namespace standin
