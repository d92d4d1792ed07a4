#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "framework/arc/Arc.h"
#include "framework/arc/ArcClasses.h"
#include "framework/typ/ResType.h"

namespace vostra {

inline constexpr const char* kTextNilInterface = "nil 接口";
inline constexpr const char* kTextCannotMakeGuid = "无法生成 GUID";

class TResId;
// A resource identifier is handed around as a counted reference to its
// immutable object.
using IResId = Ref<TResId>;
// A counted list of ids.
using IListResId = Ref<IArcWarpper<std::vector<IResId>>>;
// A new empty list of ids with room for aCapacity.
inline IListResId MakeListResId(int aCapacity) { return TArcMake::MakeList<IResId>(aCapacity); }

// A resource identifier: a type and an identifier text. Immutable.
class TResId : public TArcObject {
 public:
  // Raises kTextNilInterface for a nil type.
  TResId(Ref<IResType> aType, std::string aId);
  // The identifier is a new GUID text (CreateGuid).
  explicit TResId(Ref<IResType> aType);

  const Ref<IResType>& Typ() const { return FTyp; }
  const std::string& Id() const { return FId; }

  // A new random GUID, upper-case 8-4-4-4-12 hexadecimal, without braces.
  // Raises kTextCannotMakeGuid when the system has no random bytes to give.
  static std::string CreateGuid();

  // False when either is nil; else equal types and identical id texts.
  static bool Equal(const IResId& aLeft, const IResId& aRight);
  // Both given and the id is of type aType.
  static bool Match(const IResId& aId, const Ref<IResType>& aType);

  // False for nil and for objects of other classes.
  bool Equals(const Ref<IArcObject>& aObj) const;
  // Ids equal by Equal have equal hashes; ids that differ only in letter case too.
  std::int32_t GetHashCode() const;
  // Type text, a colon and the id.
  std::string ToString() const override;

  // The hash of a text: upper-cased, then h = rotl(h, 5) xor each UTF-16 unit.
  static std::int32_t TextHash(std::string_view aText);

 protected:
  ~TResId() override = default;

 private:
  static bool SameValue(const TResId& aLeft, const TResId& aRight);

  Ref<IResType> FTyp;
  std::string FId;
  // 0 = not computed yet.
  mutable std::atomic<std::int32_t> FHashCode{0};
};

}  // namespace vostra
