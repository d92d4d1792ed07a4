#pragma once

#include <string>

#include "framework/typ/ResPath.h"

namespace orvane::test {

// Saves the login account "1" as the login screen does after a login (the
// platform user aRealId, the token aToken) and gives its path, under which
// the business records of that user lie. Needs a started BizRoot.
vostra::IResPath SaveLoginAccount(const std::string& aRealId, const std::string& aToken = "2");

}  // namespace orvane::test
