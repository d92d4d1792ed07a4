/*
 * Builds the resource paths the account tests work on and reads the code out of an error. Path
 * makes ids from (type, id) steps, and the path helpers after it start from a folder with the
 * fixed id "0" and append to it. StorePath("1", "s7") thus holds four ids: account folder "0",
 * account "1", platform folder "0", platform "s7".
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "biz/typ/ResType.h"
#include "framework/error/Error.h"
#include "framework/typ/ResPath.h"

namespace account_test {

using TStep = std::pair<const vostra::Ref<vostra::IResType>*, std::string>;

// A path from (type, id) steps: Path({{&ResType_AccountFolder, "0"}, ...}).
inline vostra::IResPath Path(std::initializer_list<TStep> aSteps) {
  std::vector<vostra::IResId> ids;
  // A step carries the address of a type reference, so that reference must live until this loop
  // has read it.
  for (const auto& [type, id] : aSteps) ids.push_back(vostra::MakeRef<vostra::TResId>(*type, id));
  return vostra::MakeRef<vostra::TResPath>(std::move(ids));
}

inline vostra::IResPath AccountFolder() { return Path({{&biz::ResType_AccountFolder, "0"}}); }
inline vostra::IResPath AccountPath(const std::string& aId) {
  return AccountFolder()->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_Account, aId));
}
inline vostra::IResPath RealAccountFolder() {
  return Path({{&biz::ResType_RealAccountFolder, "0"}});
}
inline vostra::IResPath RealAccountPath(const std::string& aId) {
  return RealAccountFolder()->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_RealAccount, aId));
}
inline vostra::IResPath StorePath(const std::string& aAccountId, const std::string& aStoreId) {
  return AccountPath(aAccountId)
      ->AppendIds({vostra::MakeRef<vostra::TResId>(biz::ResType_PlatformFolder, "0"),
                   vostra::MakeRef<vostra::TResId>(biz::ResType_Platform, aStoreId)});
}

// The code of an error; 0 for none.
inline std::uint32_t CodeOf(const vostra::Ref<vostra::IError>& aError) {
  return aError ? aError->OError()->Code() : 0;
}

}  // namespace account_test
