#pragma once

#include <string>

#include "biz/config/CommonUrls.h"
#include "biz/config/Industry.h"
#include "biz/server/BizJsonObj.h"
#include "biz/server/ServerInterfaceBase.h"

namespace biz {

// What the server publishes for every user: its links, the industry tree,
// and the invitation codes of sign-up.
class TConfigServerInterface final : public TServerInterfaceBase {
 public:
  TConfigServerInterface();

  vostra::Ref<ICommonUrls> GetCommonUrl(vostra::PtrError aError = nullptr);
  // Every industry under its id, one reused entity.
  bool GetIndustrys(vostra::PtrError aError, const TListProc<IIndustry>& aListProc);
  // Checks an invitation code given for a phone number.
  bool ChkInviteCode(const std::string& aCode, const std::string& aPhone,
                     vostra::PtrError aError = nullptr);
  // Asks the server to send an invitation code to a phone number.
  bool GetInviteCode(const std::string& aPhone, vostra::PtrError aError = nullptr);

 private:
  IBizJsonObj FJsonObject;
};

}  // namespace biz
