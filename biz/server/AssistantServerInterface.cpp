/*
 * Sends the assistant page's queries and turns the JSON replies into entities. Each method runs
 * one Query and gives nil or false when no reply comes back. The single objects and the message
 * list insist on "data", while the two customs-code searches read it tolerantly and then return an
 * empty list. CopyByPairs fills the entities from the tables below, so a new wire field needs a
 * row there and a matching property on the entity.
 */
#include "biz/server/AssistantServerInterface.h"

#include "framework/arc/ArcClasses.h"

namespace biz {

using namespace vostra;

namespace {

// In each row the left name is the member in the reply and the right one the entity's property.
// Neither spelling can be changed alone, as the two belong to different sides.
constexpr TNamePair kProductStatePairs[] = {
    {"allNum", "AllNumber"},
    {"shelvesNum", "ShangjiaNumber"},
    {"unshelvesNum", "NoShangjiaNumber"},
    {"shelvesAuditedNum", "ShangjiaShenheNumber"},
    {"soldOut", "SoldOut"},
};
constexpr TNamePair kMessagePairs[] = {{"messages", "Message"}, {"tag", "Tag"}, {"url", "Url"}};
constexpr TNamePair kCustomsCodeConfigPairs[] = {
    {"freeInterfaceYear", "FreeYear"},
    {"hsCodeUrlPay", "PayQueryUrl"},
    {"isUsePayInterface", "CanPayQuery"},
};
constexpr TNamePair kCustomsCodeInfoPairs[] = {
    {"hs", "HS"},       {"desp_cn", "CnDesp"},          {"countryName_cn", "CnCountryName"},
    {"value", "Value"}, {"countryCode", "CountryCode"}, {"year", "Year"},
    {"isimp", "IsImp"},
};
constexpr TNamePair kCustomsProductClassInfoPairs[] = {
    {"code", "Code"},
    {"desp_cn", "CnDesp"},
    {"desp_en", "EnDesp"},
};

}  // namespace

TAssistantServerInterface::TAssistantServerInterface()
    : TServerInterfaceBase(TErrCodeFallback::Info), FJsonObject(MakeRef<TJsonObj>()) {}

Ref<IAccountProductStateInfo> TAssistantServerInterface::GetAccountProductStateInfo(
    const std::string& aAccountId, PtrError aError) {
  TReply reply = Query("product!getProductStateInfo.action", {"accountId", aAccountId}, aError);
  // RequiredObject runs only when there is a reply, so a failed query and a reply without a usable
  // "data" both end in the nil return below.
  const TJSONObject* data = reply ? RequiredObject(reply->Obj(), "data", aError) : nullptr;
  if (!data) return nullptr;
  auto info = MakeRef<TAccountProductStateInfo>();
  CopyByPairs(*data, kProductStatePairs, *info);
  return info;
}

bool TAssistantServerInterface::GetAssistantMessages(
    const std::string& aAccountId, const std::string& aGroupId, PtrError aError,
    const TListProc<IAssistantMessage>& aListProc) {
  TReply reply = Query("desktopMessage!getUserMessageList.action",
                       {"userId", aAccountId, "type", aGroupId}, aError);
  if (!reply) return false;
  // One entity serves the whole list. A callback that keeps a message must copy its values before
  // returning, because the next item resets them.
  auto message = MakeRef<TAssistantMessage>();
  return RequiredObjectList(reply->Obj(), "data", aError, [&](const TJSONObject& aItem) {
    std::string id = FJsonObject->OptString(aItem, "msgId");
    // An item without an id is passed over and does not fail the list, since the caller could not
    // file the message under anything.
    if (id.empty()) return;
    // Reset comes before the copy so that nothing of the previous message shows up in this one.
    message->Reset();
    CopyByPairs(aItem, kMessagePairs, *message);
    aListProc(id, message);
  });
}

Ref<ICustomsCodeConfig> TAssistantServerInterface::GetCustomsCodeConfig(
    const std::string& aAccountId, PtrError aError) {
  TReply reply = Query("hsCode!getConfig.action", {"accountId", aAccountId}, aError);
  const TJSONObject* data = reply ? RequiredObject(reply->Obj(), "data", aError) : nullptr;
  if (!data) return nullptr;
  auto config = MakeRef<TCustomsCodeConfig>();
  CopyByPairs(*data, kCustomsCodeConfigPairs, *config);
  return config;
}

TAssistantServerInterface::TCustomsCodeInfoList TAssistantServerInterface::GetCustomsCodeInfos(
    const std::string& aHs, const std::string& aYear, bool aIE, int aCurrPage, int aPageSize,
    PtrError aError) {
  // Flags and numbers travel as text: imports, page 2 and size 20 go out as ie "1", pagenum "2"
  // and pagesize "20".
  TReply reply = Query("hsCode!getCodeInterface.action",
                       {"hs", aHs, "year", aYear, "ie", aIE ? "1" : "0", "pagenum",
                        std::to_string(aCurrPage), "pagesize", std::to_string(aPageSize)},
                       aError);
  if (!reply) return nullptr;
  // Made before "data" is read, so nil tells the caller that the query failed and an empty list
  // that nothing was found.
  auto list = TArcMake::MakeList<Ref<ICustomsCodeInfo>>(0);
  TolerantObjectList(reply->Obj(), "data", [&](const TJSONObject& aItem) {
    // A new entity for each item, unlike in GetAssistantMessages: the list keeps the references,
    // and a shared entity would make all entries show the last item.
    auto info = MakeRef<TCustomsCodeInfo>();
    CopyByPairs(aItem, kCustomsCodeInfoPairs, *info);
    list->Obj().push_back(info);
  });
  return list;
}

TAssistantServerInterface::TCustomsProductClassInfoList
TAssistantServerInterface::GetCustomsProductClassInfos(const std::string& aAccountId,
                                                       const std::string& aKey, int aCurrPage,
                                                       int aPageSize, PtrError aError) {
  TReply reply = Query("hsCode!getCodeByKey.action",
                       {"accountId", aAccountId, "key", aKey, "pagenum", std::to_string(aCurrPage),
                        "pagesize", std::to_string(aPageSize)},
                       aError);
  if (!reply) return nullptr;
  auto list = TArcMake::MakeList<Ref<ICustomsProductClassInfo>>(0);
  TolerantObjectList(reply->Obj(), "data", [&](const TJSONObject& aItem) {
    auto info = MakeRef<TCustomsProductClassInfo>();
    CopyByPairs(aItem, kCustomsProductClassInfoPairs, *info);
    list->Obj().push_back(info);
  });
  return list;
}

}  // namespace biz
