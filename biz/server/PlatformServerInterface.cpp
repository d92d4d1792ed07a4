/*
 * Fetches a user's stores, their reports, today's figures and the counts per kind of sales
 * platform, and turns the JSON replies into entities. The requests go through Query of the base
 * class, which hands back a reply only when the server accepted it, so a null reply here means the
 * error has already been dealt with there. The tables of name pairs steer which reply value lands
 * in which property. GetPlatforms builds on GetPlatform and makes one further request per listed
 * id.
 */
#include "biz/server/PlatformServerInterface.h"

#include "biz/utils/ResPathUtils.h"
#include "framework/arc/ArcClasses.h"

namespace biz {

using namespace vostra;

namespace {

// Each pair holds the name in the reply, then the property it fills. RealPlatformId comes from the
// reply's type, not from the platformId sent with the request.
constexpr TNamePair kPlatformPairs[] = {
    {"platformName", "RealPlatformName"},
    {"type", "RealPlatformId"},
    {"open_report", "OpenReportUrl"},
};
constexpr TNamePair kPeportPairs[] = {{"reportName", "Name"}, {"reportUrl", "Url"}};
constexpr TNamePair kOperationalDataPairs[] = {
    {"viewsToday", "ViewsToday"},
    {"visitorsToday", "VisitorsToday"},
};

// Where each kind of sales platform ("platfrom", so spelt on the server)
// keeps its count and its link.
struct TNumberSlot {
  std::string_view Platfrom;
  // Pointers to members let one loop fill whichever pair of fields the matching slot names.
  int TRealPlatformNumberInfo::*Count;
  std::string TRealPlatformNumberInfo::*Url;
};
constexpr TNumberSlot kNumberSlots[] = {
    {"1", &TRealPlatformNumberInfo::All, &TRealPlatformNumberInfo::AllUrl},
    {"2", &TRealPlatformNumberInfo::Bmz, &TRealPlatformNumberInfo::BmzUrl},
    {"3", &TRealPlatformNumberInfo::Nmz, &TRealPlatformNumberInfo::NmzUrl},
    {"4", &TRealPlatformNumberInfo::Yz, &TRealPlatformNumberInfo::YzUrl},
    {"5", &TRealPlatformNumberInfo::Oz, &TRealPlatformNumberInfo::OzUrl},
    {"6", &TRealPlatformNumberInfo::Fz, &TRealPlatformNumberInfo::FzUrl},
};

}  // namespace

TPlatformServerInterface::TPlatformServerInterface()
    : TServerInterfaceBase(TErrCodeFallback::None), FJsonObject(MakeRef<TBizJsonObj>()) {}

bool TPlatformServerInterface::GetPlatforms(const std::string& aAccountId, PtrError aError,
                                            const TListProc<IPlatform>& aListProc) {
  TReply reply = Query("platform!getPlatformList.action", {"accountId", aAccountId}, aError);
  if (!reply) return false;

  auto library = MakeRef<TPlatform>();
  library->RealPlatformName = kTextProductLibraryName;
  library->RealPlatformId = TResPathUtils::Biz_PlatformId_Quellin();
  // Passed on once the request is accepted but before the id list is checked, so a reply without
  // that list gives False after the library has already been reported.
  aListProc(TResPathUtils::Biz_PlatformId_Quellin(), library);

  auto ids = FJsonObject->OptStrings(reply->Obj(), "platformIdList");
  if (!ids) return TError::SetErrorResult(false, aError, TError::Make(ecHttpFormatError));
  for (const std::string& id : ids->Obj()) {
    if (id.empty()) continue;
    // A failed store does not end the loop: one bad id among five still gives four stores besides
    // the library.
    if (Ref<IPlatform> platform = GetPlatform(aAccountId, id, aError)) aListProc(id, platform);
  }
  return true;
}

Ref<IPlatform> TPlatformServerInterface::GetPlatform(const std::string& aAccountId,
                                                     const std::string& aId, PtrError aError) {
  TReply reply = Query("platform!getPlatformInfo.action",
                       {"accountId", aAccountId, "platformId", aId}, aError);
  // The pointer leads into the reply, so reply must stay alive until CopyByPairs is done.
  const TJSONObject* info = reply ? RequiredObject(reply->Obj(), "platformInfo", aError) : nullptr;
  if (!info) return nullptr;
  auto platform = MakeRef<TPlatform>();
  CopyByPairs(*info, kPlatformPairs, *platform);
  return platform;
}

TPlatformServerInterface::TPeportList TPlatformServerInterface::GetPlatformPeports(
    const std::string& aAccountId, const std::string& aId, PtrError aError) {
  TReply reply = Query("platform!getPlatformReport.action",
                       {"accountId", aAccountId, "platformId", aId}, aError);
  if (!reply) return nullptr;
  // Made before the items are read, so null means a failed request and an empty list means no
  // reports.
  auto list = TArcMake::MakeList<Ref<IPlatformPeport>>(0);
  TolerantObjectList(reply->Obj(), "list", [&](const TJSONObject& aItem) {
    auto peport = MakeRef<TPlatformPeport>();
    CopyByPairs(aItem, kPeportPairs, *peport);
    list->Obj().push_back(peport);
  });
  return list;
}

Ref<IPlatformOperationalData> TPlatformServerInterface::GetPlatformOperationalData(
    const std::string& aAccountId, const std::string& aId, PtrError aError) {
  TReply reply = Query("quellinSeverAction!getPlatformRumTimeData.action",
                       {"accountId", aAccountId, "platformId", aId}, aError);
  if (!reply) return nullptr;
  auto data = MakeRef<TPlatformOperationalData>();
  CopyByPairs(reply->Obj(), kOperationalDataPairs, *data);
  return data;
}

Ref<IRealPlatformNumberInfo> TPlatformServerInterface::GetSupportRealPlatformNumberInfo(
    PtrError aError) {
  TReply reply = Query("quellinSeverAction!getPlatformInfo.action", {}, aError);
  if (!reply) return nullptr;
  auto info = MakeRef<TRealPlatformNumberInfo>();
  TolerantObjectList(reply->Obj(), "data", [&](const TJSONObject& aItem) {
    std::string platfrom = FJsonObject->OptString(aItem, "platfrom");
    for (const TNumberSlot& slot : kNumberSlots) {
      // An item of kind "3" fills Nmz and NmzUrl. A kind outside the table changes nothing, and of
      // two items of the same kind the later one wins.
      if (slot.Platfrom != platfrom) continue;
      (*info).*slot.Count = FJsonObject->OptInt(aItem, "count");
      (*info).*slot.Url = FJsonObject->OptString(aItem, "url");
    }
  });
  return info;
}

// Raises instead of filling aError, so a caller that checks only the result and aError will not
// notice the refusal.
bool TPlatformServerInterface::SavePlatform(const std::string&, const std::string&,
                                            const Ref<IPlatform>&, PtrError) {
  throw Exception(kTextServerNotSupported);
}

bool TPlatformServerInterface::DeletePlatform(const std::string&, const std::string&, PtrError) {
  throw Exception(kTextServerNotSupported);
}

}  // namespace biz
