#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/typ/ResType.h"

namespace biz {

class TResType;

namespace internal {
// The table row of that value (0 .. TResType::kCount-1).
const vostra::Ref<vostra::IResType>& ResTypeAt(int aValue);
}  // namespace internal

// Only the table can make one: a type outside the table does not compile.
class TResTypeKey {
  friend const vostra::Ref<vostra::IResType>& internal::ResTypeAt(int aValue);
  TResTypeKey() = default;
};

// One of the 26 business resource types. The types exist once each, are made
// on first use and never freed, so a path made at any moment (even while
// static objects go away) keeps valid types. Only the table makes them.
class TResType : public vostra::TArcObject, public virtual vostra::IResType {
 public:
  TResType(TResTypeKey, int aValue, std::string aName, std::string aTitle)
      : FValue(aValue), FName(std::move(aName)), FTitle(std::move(aTitle)) {}

  static constexpr int kCount = 26;
  // Identifies this table in every stored path.
  static constexpr std::uint64_t kVersionUid = 0x80CCB66251D64ECDull;

  int Value() const { return FValue; }
  const std::string& Name() const { return FName; }
  const std::string& Title() const { return FTitle; }
  std::string ToString() const override { return FTitle; }

  // A new vector of the 26 types in table order.
  static std::vector<vostra::Ref<vostra::IResType>> Values();
  // Installs the business table as the framework's type utilities
  // (vostra::TResTypeUtils::setUtils(nullptr) uninstalls it again).
  static void RegisterResTypeUtils();

 protected:
  ~TResType() override = default;

 private:
  int FValue;
  std::string FName;
  std::string FTitle;
};

// The business table as the framework sees it.
class TResTypeUtilsImpl : public vostra::TArcObject, public virtual vostra::TResTypeUtils::IUtils {
 public:
  std::uint64_t VersionUid() override { return TResType::kVersionUid; }
  // Empty for nil.
  std::string Name(const vostra::Ref<vostra::IResType>& aType) override;
  // Exact, case-sensitive; the first in table order; nil when none.
  vostra::Ref<vostra::IResType> TypeOf(const std::string& aName) override;
  // Value + 49; 0 for nil.
  std::int32_t Hash(const vostra::Ref<vostra::IResType>& aType) override;
  // Empty for nil.
  std::string Title(const vostra::Ref<vostra::IResType>& aType) override;
  std::vector<vostra::Ref<vostra::IResType>> Types() override { return TResType::Values(); }
  // The same reference (two nils too) is equal; one nil is not; else equal values.
  bool Equal(const vostra::Ref<vostra::IResType>& aLeft,
             const vostra::Ref<vostra::IResType>& aRight) override;

 protected:
  ~TResTypeUtilsImpl() override = default;
};

// The types, one per row of the table. Each is initialised before any object
// defined after this header in a translation unit, so static objects may
// use them too.
inline const vostra::Ref<vostra::IResType>& ResType_ConfigItem = internal::ResTypeAt(0);
inline const vostra::Ref<vostra::IResType>& ResType_ConfigFolder = internal::ResTypeAt(1);
inline const vostra::Ref<vostra::IResType>& ResType_Industry = internal::ResTypeAt(2);
inline const vostra::Ref<vostra::IResType>& ResType_RealAccount = internal::ResTypeAt(3);
inline const vostra::Ref<vostra::IResType>& ResType_RealAccountFolder = internal::ResTypeAt(4);
inline const vostra::Ref<vostra::IResType>& ResType_Account = internal::ResTypeAt(5);
inline const vostra::Ref<vostra::IResType>& ResType_AccountFolder = internal::ResTypeAt(6);
inline const vostra::Ref<vostra::IResType>& ResType_RealPlatform = internal::ResTypeAt(7);
inline const vostra::Ref<vostra::IResType>& ResType_RealPlatformFolder = internal::ResTypeAt(8);
inline const vostra::Ref<vostra::IResType>& ResType_Platform = internal::ResTypeAt(9);
inline const vostra::Ref<vostra::IResType>& ResType_PlatformOperationalData =
    internal::ResTypeAt(10);
inline const vostra::Ref<vostra::IResType>& ResType_PlatformNumberInfo = internal::ResTypeAt(11);
inline const vostra::Ref<vostra::IResType>& ResType_PlatformFolder = internal::ResTypeAt(12);
inline const vostra::Ref<vostra::IResType>& ResType_Product = internal::ResTypeAt(13);
inline const vostra::Ref<vostra::IResType>& ResType_ProductFolder = internal::ResTypeAt(14);
inline const vostra::Ref<vostra::IResType>& ResType_ProductGroup = internal::ResTypeAt(15);
inline const vostra::Ref<vostra::IResType>& ResType_ProductGroupFolder = internal::ResTypeAt(16);
inline const vostra::Ref<vostra::IResType>& ResType_Customer = internal::ResTypeAt(17);
inline const vostra::Ref<vostra::IResType>& ResType_CustomerGroup = internal::ResTypeAt(18);
inline const vostra::Ref<vostra::IResType>& ResType_CustomerFolder = internal::ResTypeAt(19);
inline const vostra::Ref<vostra::IResType>& ResType_AssistantMessage = internal::ResTypeAt(20);
inline const vostra::Ref<vostra::IResType>& ResType_AssistantGroup = internal::ResTypeAt(21);
inline const vostra::Ref<vostra::IResType>& ResType_AssistantFolder = internal::ResTypeAt(22);
inline const vostra::Ref<vostra::IResType>& ResType_ProductPropertyRule = internal::ResTypeAt(23);
inline const vostra::Ref<vostra::IResType>& ResType_ProductRule = internal::ResTypeAt(24);
inline const vostra::Ref<vostra::IResType>& ResType_ProductRuleFolder = internal::ResTypeAt(25);

}  // namespace biz
