/*
 * Builds immutable paths of typed ids, compares and hashes them, and tests their shape. The hash
 * is computed once in the constructor, and an operation that derives a different path copies the
 * id references into a new vector, so existing paths keep both ids and hash. The shape tests come
 * in layers: some functions return an error text, the yes/no functions ask whether that text is
 * empty, and CheckAccountPrefixedPath throws it. RequiredIdOf and the functions on top of it throw
 * when an id cannot be delivered.
 */
#include "inquiry/res/ResPath.h"

#include <utility>

#include "framework/core/Exception.h"
#include "framework/rc/ContainerErrors.h"
#include "inquiry/Texts.h"

namespace inquiry {

using vostra::Ref;

namespace {

// A nil id adds nothing to the hash; it can only occur in paths that the
// validators refuse.
std::int32_t PathHash(const TRcResPath::TResIds& aResIds) {
  std::int32_t hash = 0;
  for (const auto& id : aResIds) {
    // Each result is the start value of the next step, so the order of the ids counts: A, B gives
    // step(B, step(A, 0)). Since nil is skipped, the paths A and A, nil share a hash and only
    // Equals tells them apart.
    if (id) hash = TRcResId::HashStep(id->Typ(), id->Id(), hash);
  }
  return hash;
}

TRcResPath::TResIds Joined(const TRcResPath* aPath, const TRcResPath::TResIds& aResIds) {
  TRcResPath::TResIds ids;
  if (aPath) {
    ids.reserve(static_cast<std::size_t>(aPath->Count()) + aResIds.size());
    for (int i = 0; i < aPath->Count(); ++i) ids.emplace_back(aPath->At(i));
  }
  ids.insert(ids.end(), aResIds.begin(), aResIds.end());
  return ids;
}

// The common steps of the validators that test a kind: account first, then
// the id at aIndex (the last one when aIndex < 0) of type aKind.
std::string CheckKind(const TRcResPath* aPath, int aIndex, TResType aKind,
                      const char* aWrongKindText) {
  std::string error = AccountPrefixedPathError(aPath);
  if (!error.empty()) return error;
  // For a path of three ids, -1 becomes 2. The account check has already refused nil and empty
  // paths, so the result cannot be negative.
  int index = aIndex < 0 ? aPath->Count() - 1 : aIndex;
  // The bound is tested first because At would throw. A path of one id asked for index 1 thus
  // yields an error text, not an exception.
  TRcResId* id = index < aPath->Count() ? aPath->At(index) : nullptr;
  if (id == nullptr) return kTextPathLastIdNil;
  if (!id->IsType(aKind)) return aWrongKindText;
  return {};
}

}  // namespace

// The hash is taken from FResIds, as aResIds has been moved from; FResIds must stay declared
// before FHashCode.
TRcResPath::TRcResPath(TResIds aResIds)
    : FResIds(std::move(aResIds)), FHashCode(PathHash(FResIds)) {}

Ref<TRcResPath> TRcResPath::Create(TResIds aResIds) {
  return vostra::MakeRef<TRcResPath>(std::move(aResIds));
}

TRcResPath* TRcResPath::CreateAndAutoRelease(TResIds aResIds) {
  return TRcObject::CreateAndAutoRelease<TRcResPath>(std::move(aResIds));
}

Ref<TRcResPath> TRcResPath::CreateByPath(const TRcResPath* aPath, const TResIds& aResIds) {
  return Create(Joined(aPath, aResIds));
}

TRcResPath* TRcResPath::CreateByPathAndAutoRelease(const TRcResPath* aPath,
                                                   const TResIds& aResIds) {
  return CreateAndAutoRelease(Joined(aPath, aResIds));
}

TRcResId* TRcResPath::At(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw vostra::EArgumentOutOfRange();
  return FResIds[static_cast<std::size_t>(aIndex)].get();
}

Ref<TRcResPath> TRcResPath::Append(TRcResId* aResId) const { return CreateByPath(this, {aResId}); }

Ref<TRcResPath> TRcResPath::ParentPath() const {
  if (Count() < 2) return nullptr;
  return Create(TResIds(FResIds.begin(), FResIds.end() - 1));
}

Ref<TRcResPath> TRcResPath::LeftPath(int aLength) const {
  if (aLength <= 0) return nullptr;
  // Paths are immutable, so handing out this one needs only a new reference.
  if (aLength >= Count()) return Ref<TRcResPath>(const_cast<TRcResPath*>(this));
  return Create(TResIds(FResIds.begin(), FResIds.begin() + aLength));
}

bool TRcResPath::Equals(const vostra::TRcObject* aObj) const {
  if (aObj == this) return true;
  const auto* other = dynamic_cast<const TRcResPath*>(aObj);
  // Equal counts are established first, because the loop uses one index for both vectors.
  if (other == nullptr || other->Count() != Count()) return false;
  for (std::size_t i = 0; i < FResIds.size(); ++i) {
    const TRcResId* mine = FResIds[i].get();
    const TRcResId* theirs = other->FResIds[i].get();
    if (mine == nullptr || theirs == nullptr) {
      // At least one side is nil here, so a difference means that exactly one is; two nil ids
      // count as equal.
      if (mine != theirs) return false;
    } else if (!mine->Equals(theirs)) {
      return false;
    }
  }
  return true;
}

std::string TRcResPath::ToString() const {
  if (FResIds.empty()) return "\\";
  std::string text;
  for (const auto& id : FResIds) {
    text += '\\';
    for (char c : id ? id->ToString() : std::string("nil")) {
      // Doubling tells a backslash inside an id from the one that starts an id: the id text X:a\b
      // comes out as \X:a\\b.
      if (c == '\\') text += '\\';
      text += c;
    }
  }
  return text;
}

std::string AccountPrefixedPathError(const TRcResPath* aPath) {
  if (aPath == nullptr) return kTextPathNil;
  // Must come before At(0), which throws on an empty path.
  if (aPath->Count() <= 0) return kTextPathEmpty;
  TRcResId* first = aPath->At(0);
  if (first == nullptr) return kTextPathFirstIdNil;
  if (!first->IsType(rtCloudAccount)) return kTextPathFirstIdNotAccount;
  return {};
}

std::string AccountPathError(const TRcResPath* aPath) {
  if (aPath == nullptr) return kTextPathNil;
  // Stricter than the prefix test above: an account followed by further ids is refused here and
  // accepted there.
  if (aPath->Count() != 1) return kTextPathLengthNotOne;
  TRcResId* first = aPath->At(0);
  if (first == nullptr) return kTextAccountPathFirstIdNil;
  if (!first->IsType(rtCloudAccount)) return kTextAccountPathFirstIdNotAccount;
  return {};
}

std::string CheckAccountMailPath(const TRcResPath* aPath) {
  // In a path that holds just the account, the last id is the account itself, so the answer is the
  // wrong-kind text.
  return CheckKind(aPath, -1, rtCloudMail, kTextPathLastIdNotMail);
}
std::string CheckAccountInquiryPath(const TRcResPath* aPath) {
  return CheckKind(aPath, -1, rtInquiry, kTextPathLastIdNotInquiry);
}
std::string CheckAccountPlatformPath(const TRcResPath* aPath) {
  // Tests the second id instead of the last, so a longer path such as account, platform, buyer
  // passes as well.
  return CheckKind(aPath, 1, rtPlatform, kTextPathLastIdNotPlatform);
}
std::string CheckAccountBuyerPath(const TRcResPath* aPath) {
  return CheckKind(aPath, -1, rtBuyer, kTextPathLastIdNotBuyer);
}

bool IsAccountMailPath(const TRcResPath* aPath) { return CheckAccountMailPath(aPath).empty(); }
bool IsAccountInquiryPath(const TRcResPath* aPath) {
  return CheckAccountInquiryPath(aPath).empty();
}
bool IsAccountPlatformPath(const TRcResPath* aPath) {
  return CheckAccountPlatformPath(aPath).empty();
}
bool IsAccountBuyerPath(const TRcResPath* aPath) { return CheckAccountBuyerPath(aPath).empty(); }
bool IsAccountPrefixedPath(const TRcResPath* aPath) {
  return AccountPrefixedPathError(aPath).empty();
}
bool IsAccountPath(const TRcResPath* aPath) { return AccountPathError(aPath).empty(); }

void CheckAccountPrefixedPath(const TRcResPath* aPath) {
  std::string error = AccountPrefixedPathError(aPath);
  if (!error.empty()) throw vostra::Exception(error);
}

Ref<TRcResPath> AccountPathOf(const TRcResPath* aPath) {
  // This also catches nil and empty paths, so LeftPath(1) finds an account id to return.
  if (!IsAccountPrefixedPath(aPath)) return nullptr;
  return aPath->LeftPath(1);
}

// The result refers to the text inside an id that the path retains. The caller must keep the path
// alive while using it, or copy the text.
const std::string& RequiredIdOf(const TRcResPath* aPath, int aIndex) {
  if (aPath == nullptr) throw vostra::Exception(kTextPathNil);
  TRcResId* id = aPath->At(aIndex);
  if (id != nullptr) return id->Id();
  // At has already thrown for an index outside the path, so the id's place exists and holds nil;
  // only the choice of exception is left.
  if (aIndex == aPath->Count() - 1) throw vostra::Exception(kTextPathLastIdNil);
  throw vostra::EArgumentNil("an id of the path");
}

const std::string& RequiredLastIdOf(const TRcResPath* aPath) {
  if (aPath == nullptr) throw vostra::Exception(kTextPathNil);
  // An empty path asks for index -1, which At answers with EArgumentOutOfRange.
  return RequiredIdOf(aPath, aPath->Count() - 1);
}

const std::string& RequiredPlatformOf(const TRcResPath* aPath) { return RequiredIdOf(aPath, 1); }

}  // namespace inquiry
