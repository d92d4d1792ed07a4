// Assistant: the user's messages in six groups and the customs-code search.

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// The type is matched as text against each message, in stored order. A group without messages
// answers with an empty "data" list, not with a refusal.
TReply GetUserMessageList(TRouteCall& aCall) {
  TUser* user = aCall.User("userId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string type = aCall.Request.Field("type");
  // The size test guards type[0] and turns away longer texts: "", "0", "7" and "12" are all
  // refused.
  if (type.size() != 1 || type[0] < '1' || type[0] > '6') return TReply::Refuse(kErrBadParameters);
  TJSONValue data = TJSONValue::array();
  for (const TMessage& message : user->Messages)
    if (message.Type == type)
      data.push_back({{"msgId", message.MsgId},
                      {"messages", message.Text},
                      {"tag", message.Tag},
                      {"url", aCall.Urls.Absolute(message.Url)}});
  return TReply::Ok({{"data", std::move(data)}});
}

TReply GetCustomsConfig(TRouteCall& aCall) {
  // The user is needed only as proof that the account exists; the figures below are the same for
  // everyone.
  if (!aCall.User("accountId")) return TReply::Refuse(kErrUnknownAccount);
  const TCustomsConfig& config = aCall.Model.Customs;
  return TReply::Ok({{"data",
                      {{"freeInterfaceYear", config.FreeYear},
                       {"hsCodeUrlPay", aCall.Urls.Absolute(config.PayQueryUrl)},
                       {"isUsePayInterface", config.CanPayQuery}}}});
}

// One page of the matches, counted from 1; no match answers without "data".
template <class T, class F>
TReply PageReply(const TRequest& aRequest, const std::vector<const T*>& aMatches, F aJson) {
  // A missing or non-numeric value leaves the result empty, and PageOf is called only when both
  // numbers were read.
  auto number = vostra::ParseInteger<std::int64_t>(aRequest.Field("pagenum"));
  auto size = vostra::ParseInteger<std::int64_t>(aRequest.Field("pagesize"));
  auto page = number && size ? PageOf(aMatches.size(), *number, *size) : std::nullopt;
  // Stands before the test for no matches, so a bad page number is refused even when there would
  // be nothing to show.
  if (!page) return TReply::Refuse(kErrBadParameters);
  if (aMatches.empty()) return TReply::Ok();
  TJSONValue data = TJSONValue::array();
  // The range is half open: First 20 and End 25 give the five rows 20 to 24.
  for (std::size_t i = page->First; i < page->End; ++i) data.push_back(aJson(*aMatches[i]));
  // "total" counts all matches and not the rows of this page, which lets a client work out the
  // number of pages.
  return TReply::Ok({{"data", std::move(data)}, {"total", aMatches.size()}});
}

// Filters the trades by exact code and by direction, which has to be "0" or "1" and is compared
// with IsImp as text. An empty year takes every year, so a code with rows for 2019 and 2020 yields
// both.
TReply GetCodeInterface(TRouteCall& aCall) {
  const TRequest& request = aCall.Request;
  const std::string hs = request.Field("hs");
  const std::string year = request.Field("year");
  const std::string ie = request.Field("ie");
  if (hs.empty() || (ie != "0" && ie != "1")) return TReply::Refuse(kErrBadParameters);
  // Pointers into the model spare copies of rows that the page will not show. They hold because
  // nothing here changes Trades before the reply is built.
  std::vector<const TCustomsTrade*> matches;
  for (const TCustomsTrade& trade : aCall.Model.Trades)
    if (trade.Hs == hs && trade.IsImp == ie && (year.empty() || trade.Year == year))
      matches.push_back(&trade);
  // The return type has to be spelled out: a braced list alone gives a lambda nothing to deduce
  // from. PageReply calls this just for the rows of the page.
  return PageReply(request, matches, [](const TCustomsTrade& t) -> TJSONValue {
    return {{"hs", t.Hs},       {"desp_cn", t.DespCn},          {"countryName_cn", t.CountryNameCn},
            {"value", t.Value}, {"countryCode", t.CountryCode}, {"year", t.Year},
            {"isimp", t.IsImp}};
  });
}

// Unlike GetCodeInterface this one requires a known account, and it compares through SameText
// instead of ==. The whole key has to match; a part of it finds nothing.
TReply GetCodeByKey(TRouteCall& aCall) {
  if (!aCall.User("accountId")) return TReply::Refuse(kErrUnknownAccount);
  // Trimmed before the test, so a key of blanks alone counts as empty and is refused.
  const std::string key = vostra::Trim(aCall.Request.Field("key"));
  if (key.empty()) return TReply::Refuse(kErrBadParameters);
  std::vector<const TCustomsClass*> matches;
  for (const TCustomsClass& entry : aCall.Model.Classes)
    if (vostra::SameText(entry.Key, key)) matches.push_back(&entry);
  return PageReply(aCall.Request, matches, [](const TCustomsClass& c) -> TJSONValue {
    return {{"code", c.Code}, {"desp_cn", c.DespCn}, {"desp_en", c.DespEn}};
  });
}

}  // namespace

// All four handlers only read the model, hence Reads throughout.
void RegisterAssistantRoutes(TRouter& aRouter) {
  using enum TRouteAccess;
  aRouter.Action("desktopMessage!getUserMessageList.action", Reads, GetUserMessageList);
  aRouter.Action("hsCode!getConfig.action", Reads, GetCustomsConfig);
  aRouter.Action("hsCode!getCodeInterface.action", Reads, GetCodeInterface);
  aRouter.Action("hsCode!getCodeByKey.action", Reads, GetCodeByKey);
}

}  // namespace standin
