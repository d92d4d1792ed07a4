#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/typ/ResId.h"

namespace vostra {

inline constexpr const char* kTextBadResPathParts = "参数不正确，构造资源路径失败！";
// Header of the stored form of a path.
inline constexpr std::string_view kResPathHeader = "ResPath 01";

class TResPath;
// A resource path is handed around as a counted reference to its immutable object.
using IResPath = Ref<TResPath>;
// A counted list of paths.
using IListResPath = Ref<IArcWarpper<std::vector<IResPath>>>;
// A new empty list of paths with room for aCapacity.
inline IListResPath MakeListResPath(int aCapacity) {
  return TArcMake::MakeList<IResPath>(aCapacity);
}

// An immutable path of resource identifiers from the root. Operations that
// "change" a path return a new one that shares the unchanged ids; the root,
// Parent of a one-id path and Prefix(0) give one shared root object.
class TResPath : public TArcObject {
 public:
  // Copies the ids (none: a path equal to the root). A nil id raises
  // kTextBadResPathParts.
  explicit TResPath(std::vector<IResId> aResIds);
  TResPath(std::initializer_list<IResId> aResIds);

  int Count() const { return static_cast<int>(FIds.size()); }
  // Index 0 is nearest the root. Raises std::out_of_range outside 0 .. Count-1.
  const IResId& At(int aIndex) const { return FIds.at(static_cast<std::size_t>(aIndex)); }
  const std::vector<IResId>& Ids() const { return FIds; }
  bool IsRoot() const { return FIds.empty(); }
  // Given and without ids.
  static bool IsRoot(const IResPath& aPath) { return aPath && aPath->IsRoot(); }

  // Nil for the root.
  IResId Last() const { return FIds.empty() ? IResId() : FIds.back(); }
  static IResId Last(const IResPath& aPath) { return aPath ? aPath->Last() : IResId(); }

  // Nil for the root; the shared root for a path of one id.
  IResPath Parent() const;
  // The shared root for 0, nil for a negative length, the path itself for a
  // length at or above Count, else the first aLength ids.
  IResPath Prefix(int aLength) const;
  // True only for a proper prefix (never for the path itself or nil).
  bool HasPrefix(const IResPath& aPrefix) const;

  static IResPath Root();

  // A nil id raises kTextBadResPathParts.
  IResPath Append(const IResId& aId) const;
  IResPath AppendIds(std::span<const IResId> aIds) const;
  IResPath AppendIds(std::initializer_list<IResId> aIds) const {
    return AppendIds(std::span<const IResId>(aIds.begin(), aIds.size()));
  }

  // False when either is nil; else the same count and pairwise equal ids.
  static bool Equal(const IResPath& aLeft, const IResPath& aRight);
  bool Equals(const Ref<IArcObject>& aObj) const;
  std::int32_t GetHashCode() const;

  // Text form for logs and titles (never parsed back): "\" for the root,
  // else "\" + EscapeItem(id text) for each id from the root.
  std::string ToString() const override;
  // Percent-escapes "%", "\" and control characters 0 to 30.
  static std::string EscapeItem(std::string_view aItem);

  // Stored form: "ResPath 01" and Base64 of the versioned block of ids.
  // A nil path gives the empty text.
  static std::string Encode(const IResPath& aPath);
  // Nil for any text that is not the stored form of a path under the
  // installed type table; never raises.
  static IResPath Decode(std::string_view aStr) noexcept;

 protected:
  ~TResPath() override = default;

 private:
  TResPath() = default;
  static bool SameValue(const TResPath& aLeft, const TResPath& aRight);
  // The first aCount ids of aSource (all when not given), then aMore, then
  // aOne when given. Raises kTextBadResPathParts for a bad range or a nil id.
  static IResPath CreateFromParts(std::span<const IResId> aSource, std::optional<int> aCount,
                                  std::span<const IResId> aMore = {}, const IResId* aOne = nullptr);
  IResPath Self() const { return IResPath(const_cast<TResPath*>(this)); }

  std::vector<IResId> FIds;
  // 0 = not computed yet.
  mutable std::atomic<std::int32_t> FHashCode{0};
};

}  // namespace vostra
