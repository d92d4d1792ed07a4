// Stores: the user's stores, their details and reports.

#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// Answers read-only questions about a user's stores: the ids of all of them, the details of one,
// and the reports of one. A client can take an id from the list and pass it as the platform id to
// the other two, which look it up among that user's stores only.
TReply GetPlatformList(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  TJSONValue ids = TJSONValue::array();
  for (const TStore& store : user->Stores) ids.push_back(store.PlatformId);
  return TReply::Ok({{"platformIdList", std::move(ids)}});
}

TReply GetPlatformInfo(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  TStore* store = user->FindStore(aCall.Request.Field("platformId"));
  if (!store) return TReply::Refuse(kErrUnknownStore);
  // The report address goes through Urls.Absolute, here and in the report list, so the client does
  // not get the stored form directly.
  return TReply::Ok({{"platformInfo",
                      {{"platformName", store->PlatformName},
                       {"type", store->Type},
                       {"open_report", aCall.Urls.Absolute(store->OpenReport)}}}});
}

TReply GetPlatformReport(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  TStore* store = user->FindStore(aCall.Request.Field("platformId"));
  if (!store) return TReply::Refuse(kErrUnknownStore);
  // A store without reports answers an empty list and not a refusal.
  TJSONValue list = TJSONValue::array();
  for (const TReport& report : store->Reports)
    list.push_back({{"reportName", report.Name}, {"reportUrl", aCall.Urls.Absolute(report.Url)}});
  return TReply::Ok({{"list", std::move(list)}});
}

}  // namespace

// All three are Reads because no handler here alters the model.
void RegisterStoreRoutes(TRouter& aRouter) {
  using enum TRouteAccess;
  aRouter.Action("platform!getPlatformList.action", Reads, GetPlatformList);
  aRouter.Action("platform!getPlatformInfo.action", Reads, GetPlatformInfo);
  aRouter.Action("platform!getPlatformReport.action", Reads, GetPlatformReport);
}

}  // namespace standin
