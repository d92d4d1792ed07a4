/*
 * Fetches the server's public links and its industry list, and handles the invitation codes of
 * sign-up. The two readers query, insist on "data" and copy it into entities through the name
 * tables. The two invitation calls read no data and report only whether the server accepted the
 * request.
 */
#include "biz/server/ConfigServerInterface.h"

namespace biz {

using namespace vostra;

namespace {

constexpr TNamePair kCommonUrlPairs[] = {
    {"newsUrl", "CommonNewsUrl"},
    {"findPassword", "CommonFindPasswordUrl"},
    {"registerUrl", "CommonRegisterUrl"},
    {"customerServiceUrl", "CommonCustomerServiceUrl"},
    {"buyPlatformUrl", "CommonBuyPlatformUrl"},
    {"helpCenter", "CommonHelpCenter"},
};
// "industryId" has no row here because it is handed to the callback as the id, beside the entity.
// The tree is flat on the wire, and "parentId" links an industry to its parent.
constexpr TNamePair kIndustryPairs[] = {{"name", "Name"}, {"parentId", "ParentId"}};

}  // namespace

TConfigServerInterface::TConfigServerInterface()
    : TServerInterfaceBase(TErrCodeFallback::None), FJsonObject(MakeRef<TBizJsonObj>()) {}

Ref<ICommonUrls> TConfigServerInterface::GetCommonUrl(PtrError aError) {
  TReply reply = Query("desktopConfig!getConfig.action", {}, aError);
  const TJSONObject* data = reply ? RequiredObject(reply->Obj(), "data", aError) : nullptr;
  if (!data) return nullptr;
  auto urls = MakeRef<TCommonUrls>();
  CopyByPairs(*data, kCommonUrlPairs, *urls);
  return urls;
}

bool TConfigServerInterface::GetIndustrys(PtrError aError, const TListProc<IIndustry>& aListProc) {
  TReply reply = Query("industry!getIndustryList.action", {}, aError);
  if (!reply) return false;
  // Shared by all callbacks and reset for each industry, so a callback has to take what it needs
  // before it returns.
  auto industry = MakeRef<TIndustry>();
  return RequiredObjectList(reply->Obj(), "data", aError, [&](const TJSONObject& aItem) {
    std::string id = FJsonObject->OptString(aItem, "industryId");
    if (id.empty()) return;
    industry->Reset();
    CopyByPairs(aItem, kIndustryPairs, *industry);
    aListProc(id, industry);
  });
}

bool TConfigServerInterface::ChkInviteCode(const std::string& aCode, const std::string& aPhone,
                                           PtrError aError) {
  return QueryOk("quellinSeverAction!checkInvitationCode.action", {"code", aCode, "phone", aPhone},
                 aError);
}

bool TConfigServerInterface::GetInviteCode(const std::string& aPhone, PtrError aError) {
  // The result says only whether the request succeeded; no code is returned to the caller.
  return QueryOk("quellinSeverAction!checkPhone.action", {"phone", aPhone}, aError);
}

}  // namespace biz
