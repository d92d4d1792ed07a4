#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "biz/typ/ResType.h"
#include "framework/typ/ResPath.h"

namespace vocab_test {

// The business type table, installed for each test and removed after it,
// as the business root does when it starts and stops.
class VocabTest : public ::testing::Test {
 protected:
  void SetUp() override { biz::TResType::RegisterResTypeUtils(); }
  void TearDown() override { vostra::TResTypeUtils::setUtils(nullptr); }
};

using TStep = std::pair<const vostra::Ref<vostra::IResType>*, std::string>;

// A path from (type, id) steps: Path({{&ResType_AccountFolder, "0"}, ...}).
inline vostra::IResPath Path(std::initializer_list<TStep> aSteps) {
  std::vector<vostra::IResId> ids;
  for (const auto& [type, id] : aSteps) ids.push_back(vostra::MakeRef<vostra::TResId>(*type, id));
  return vostra::MakeRef<vostra::TResPath>(std::move(ids));
}

}  // namespace vocab_test
