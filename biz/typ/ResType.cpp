/*
 * Keeps the table of business resource types and answers the framework's questions about them.
 * ResTypeAt turns the rows of kRows into shared objects once, and Values, the lookup by name and
 * the ResType_ constants all hand out those same objects. RegisterResTypeUtils installs
 * TResTypeUtilsImpl, whose methods narrow a framework type to TResType before reading it.
 */
#include "biz/typ/ResType.h"

#include <array>

namespace biz {

namespace {

struct TRow {
  const char* Name;
  const char* Title;
};

// The table: the position is the type's value.
constexpr TRow kRows[] = {
    {"ConfigItem", "配置项"},
    {"ConfigFolder", "配置夹"},
    {"Industry", "行业"},
    {"RealAccount", "实际账户"},
    {"RealAccountFolder", "实际账户夹"},
    {"Account", "账户"},
    {"AccountFolder", "账户夹"},
    {"RealPlatform", "真实平台"},
    {"RealPlatformFolder", "真实平台夹"},
    {"Platform", "平台"},
    {"PlatformOperationalData", "平台运营数据"},
    {"PlatformNumberInfo", "平台数量信息"},
    {"PlatformFolder", "平台夹"},
    {"Product", "产品"},
    {"ProductFolder", "产品夹"},
    {"ProductGroup", "产品组"},
    {"ProductGroupFolder", "产品组夹"},
    {"Customer", "客户"},
    {"CustomerGroup", "客户组"},
    {"CustomerFolder", "客户夹"},
    {"AssistantMessage", "助理消息"},
    {"AssistantGroup", "助理组"},
    {"AssistantFolder", "助理夹"},
    {"ProductPropertyRule", "产品属性规则"},
    {"ProductRule", "产品规则"},
    {"ProductRuleFolder", "产品规则夹"},
};
// Catches a missing or extra row but not two swapped ones. The ResType_ constants address rows by
// number, so the order here must match them.
static_assert(std::size(kRows) == TResType::kCount, "one row per business resource type");

using TTable = std::array<vostra::Ref<vostra::IResType>, TResType::kCount>;

// Nil and types of another implementation both give nullptr. IResType is a virtual base, so
// static_cast could not do this.
const TResType* AsBizType(const vostra::Ref<vostra::IResType>& aType) {
  return aType ? dynamic_cast<const TResType*>(aType.get()) : nullptr;
}

}  // namespace

namespace internal {

const vostra::Ref<vostra::IResType>& ResTypeAt(int aValue) {
  // Never freed: types must outlive every path, static ones included.
  static const TTable* table = [] {
    // The initialiser of a local static runs once even when several threads arrive together, so
    // there is only one table.
    auto* rows = new TTable;
    for (int i = 0; i < TResType::kCount; ++i)
      (*rows)[static_cast<std::size_t>(i)] =
          vostra::MakeRef<TResType>(TResTypeKey(), i, kRows[i].Name, kRows[i].Title);
    return rows;
  }();
  // A value outside 0..25 raises std::out_of_range; a negative one becomes a huge index through
  // the cast.
  return table->at(static_cast<std::size_t>(aValue));
}

}  // namespace internal

std::vector<vostra::Ref<vostra::IResType>> TResType::Values() {
  std::vector<vostra::Ref<vostra::IResType>> values;
  values.reserve(kCount);
  for (int i = 0; i < kCount; ++i) values.push_back(internal::ResTypeAt(i));
  return values;
}

void TResType::RegisterResTypeUtils() {
  vostra::TResTypeUtils::setUtils(vostra::MakeRef<TResTypeUtilsImpl>());
}

std::string TResTypeUtilsImpl::Name(const vostra::Ref<vostra::IResType>& aType) {
  const TResType* type = AsBizType(aType);
  return type ? type->Name() : std::string();
}

vostra::Ref<vostra::IResType> TResTypeUtilsImpl::TypeOf(const std::string& aName) {
  for (int i = 0; i < TResType::kCount; ++i)
    if (aName == kRows[i].Name) return internal::ResTypeAt(i);
  return nullptr;
}

std::int32_t TResTypeUtilsImpl::Hash(const vostra::Ref<vostra::IResType>& aType) {
  const TResType* type = AsBizType(aType);
  // ConfigItem has value 0 and gives 49, so no business type shares the 0 of nil.
  return type ? type->Value() + 49 : 0;
}

std::string TResTypeUtilsImpl::Title(const vostra::Ref<vostra::IResType>& aType) {
  const TResType* type = AsBizType(aType);
  return type ? type->Title() : std::string();
}

bool TResTypeUtilsImpl::Equal(const vostra::Ref<vostra::IResType>& aLeft,
                              const vostra::Ref<vostra::IResType>& aRight) {
  // Also settles two nils, so below this line a nil on either side means unequal.
  if (aLeft == aRight) return true;
  const TResType* left = AsBizType(aLeft);
  const TResType* right = AsBizType(aRight);
  return left && right && left->Value() == right->Value();
}

}  // namespace biz
