#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/res/ResId.h"

namespace inquiry {

// An immutable path of mail-side ids, the account first. The path retains its
// ids for its own lifetime. Every operation that "changes" a path makes a new
// one; results for the caller come back as a Ref that holds one reference (an
// empty Ref for nil). Ids may be nil: the validators report such paths.
class TRcResPath : public vostra::TRcObject {
 public:
  using TResIds = std::vector<vostra::Ref<TRcResId>>;

  explicit TRcResPath(TResIds aResIds);

  static vostra::Ref<TRcResPath> Create(TResIds aResIds);
  static TRcResPath* CreateAndAutoRelease(TResIds aResIds);
  // The ids of aPath (none when nil) followed by aResIds.
  static vostra::Ref<TRcResPath> CreateByPath(const TRcResPath* aPath, const TResIds& aResIds);
  static TRcResPath* CreateByPathAndAutoRelease(const TRcResPath* aPath, const TResIds& aResIds);

  int Count() const { return static_cast<int>(FResIds.size()); }
  // The id at a 0-based index; outside 0..Count-1 raises EArgumentOutOfRange.
  TRcResId* At(int aIndex) const;
  TRcResId* GetResId(int aIndex) const { return At(aIndex); }
  // Nil for the empty path.
  TRcResId* Last() const { return FResIds.empty() ? nullptr : FResIds.back().get(); }

  // This path's ids and then aResId.
  vostra::Ref<TRcResPath> Append(TRcResId* aResId) const;
  // Without the last id; nil when the path has fewer than 2 ids.
  vostra::Ref<TRcResPath> ParentPath() const;
  // Nil when aLength <= 0; this very path when aLength >= Count; else a new
  // path of the first aLength ids.
  vostra::Ref<TRcResPath> LeftPath(int aLength) const;

  // The ids' hash steps chained from 0, so the empty path hashes to 0 and a
  // one-id path like its id.
  std::int32_t HashCode() const override { return FHashCode; }
  // Another TRcResPath with pairwise equal ids.
  bool Equals(const vostra::TRcObject* aObj) const override;
  // "\" before each id's text, its own backslashes doubled; the empty path is "\".
  std::string ToString() const override;

 protected:
  ~TRcResPath() override = default;

 private:
  TResIds FResIds;
  std::int32_t FHashCode;
};

// Validators: an error text, empty when the path has the shape asked for.
std::string CheckAccountMailPath(const TRcResPath* aPath);
bool IsAccountMailPath(const TRcResPath* aPath);
std::string CheckAccountInquiryPath(const TRcResPath* aPath);
bool IsAccountInquiryPath(const TRcResPath* aPath);
std::string CheckAccountPlatformPath(const TRcResPath* aPath);
bool IsAccountPlatformPath(const TRcResPath* aPath);
std::string CheckAccountBuyerPath(const TRcResPath* aPath);
bool IsAccountBuyerPath(const TRcResPath* aPath);
std::string AccountPrefixedPathError(const TRcResPath* aPath);
bool IsAccountPrefixedPath(const TRcResPath* aPath);
std::string AccountPathError(const TRcResPath* aPath);
bool IsAccountPath(const TRcResPath* aPath);

// Raises vostra::Exception with the text of AccountPrefixedPathError when it is not empty.
void CheckAccountPrefixedPath(const TRcResPath* aPath);

// The account part of a path: nil when there is none, the path itself when it
// has one id, else a new one-id path.
vostra::Ref<TRcResPath> AccountPathOf(const TRcResPath* aPath);

// The text of an id a path must have: a nil path raises kTextPathNil, a
// missing one vostra::EArgumentOutOfRange, a nil one kTextPathLastIdNil
// (the last) or vostra::EArgumentNil.
const std::string& RequiredIdOf(const TRcResPath* aPath, int aIndex);
// The last id: the record that a path names.
const std::string& RequiredLastIdOf(const TRcResPath* aPath);
// The second id: the platform of a path below a platform path.
const std::string& RequiredPlatformOf(const TRcResPath* aPath);

}  // namespace inquiry
