/*
 * Builds typed ids whose hash is computed once, at construction, and compares them by type and
 * text. The hash can be chained from a start value, which lets a path run the same step over
 * several ids.
 */
#include "inquiry/res/ResId.h"

#include <utility>

#include "inquiry/Texts.h"
#include "inquiry/res/BobJenkinsHash.h"

namespace inquiry {

const char* ResTypeName(TResType aType) {
  switch (aType) {
    case rtCloudAccount: return kTextResTypeCloudAccount;
    case rtPlatform: return kTextResTypePlatform;
    case rtEmailAccount: return kTextResTypeEmailAccount;
    case rtEmailContact: return kTextResTypeEmailContact;
    case rtBuyer: return kTextResTypeBuyer;
    case rtCloudMail: return kTextResTypeCloudMail;
    case rtInquiry: return kTextResTypeInquiry;
    case rtMail: return kTextResTypeMail;
    case rtSigin: return kTextResTypeSigin;
  }
  // Reached only for a value that is none of the enumerators.
  return "";
}

// The hash reads the members, since aId has been moved from by then. FType and FId must therefore
// stay declared before FHashCode.
TRcResId::TRcResId(TResType aType, std::string aId)
    : FType(aType), FId(std::move(aId)), FHashCode(HashStep(FType, FId, 0)) {}

vostra::Ref<TRcResId> TRcResId::Create(TResType aType, std::string aId) {
  return vostra::MakeRef<TRcResId>(aType, std::move(aId));
}

TRcResId* TRcResId::CreateAndAutoRelease(TResType aType, std::string aId) {
  return TRcObject::CreateAndAutoRelease<TRcResId>(aType, std::move(aId));
}

std::int32_t TRcResId::HashStep(TResType aType, const std::string& aId, std::int32_t aInitVal) {
  const std::uint8_t typeByte = aType;
  // The type's hash becomes the start value for the text, so the same text under two types
  // normally hashes differently.
  std::int32_t typeHash = BobJenkinsHash(&typeByte, 1, aInitVal);
  return BobJenkinsHashUtf16(aId, typeHash);
}

bool TRcResId::Equals(const vostra::TRcObject* aObj) const {
  if (aObj == this) return true;
  // The cast gives nil for a nil argument and for an object of another class, and both count as
  // unequal.
  const auto* other = dynamic_cast<const TRcResId*>(aObj);
  return other != nullptr && other->FType == FType && other->FId == FId;
}

std::string TRcResId::ToString() const { return std::string(ResTypeName(FType)) + ":" + FId; }

}  // namespace inquiry
