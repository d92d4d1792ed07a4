/*
 * Makes, compares and hashes identifiers that pair a resource type with a text. Both constructors
 * pass through the two-argument one, which refuses a nil type, so later methods use FTyp
 * unchecked. Type equality and type hashes come from the table behind TResTypeUtils, which has to
 * be installed first.
 */
#include "framework/typ/ResId.h"

#include <openssl/rand.h>

#include <fmt/format.h>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"

namespace vostra {

TResId::TResId(Ref<IResType> aType, std::string aId) : FTyp(std::move(aType)), FId(std::move(aId)) {
  if (!FTyp) throw Exception(kTextNilInterface);
}

// Delegates with an empty id, so a nil type raises before random bytes are drawn.
TResId::TResId(Ref<IResType> aType) : TResId(std::move(aType), std::string()) {
  FId = CreateGuid();
}

std::string TResId::CreateGuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw Exception(kTextCannotMakeGuid);
  // Random GUID layout: version 4, RFC 4122 variant.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  return fmt::format(
      "{:02X}{:02X}{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-"
      "{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}",
      b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
      b[15]);
}

bool TResId::Equal(const IResId& aLeft, const IResId& aRight) {
  if (!aLeft || !aRight) return false;
  return SameValue(*aLeft, *aRight);
}

bool TResId::SameValue(const TResId& aLeft, const TResId& aRight) {
  if (&aLeft == &aRight) return true;
  // The texts are compared first, so the type table is asked only when they match.
  return aLeft.FId == aRight.FId && TResTypeUtils::Equal(aLeft.FTyp, aRight.FTyp);
}

bool TResId::Match(const IResId& aId, const Ref<IResType>& aType) {
  return aId && aType && TResTypeUtils::Equal(aId->FTyp, aType);
}

bool TResId::Equals(const Ref<IArcObject>& aObj) const {
  if (!aObj) return false;
  auto* other = dynamic_cast<TResId*>(aObj->GetObject());
  return other && SameValue(*this, *other);
}

std::int32_t TResId::TextHash(std::string_view aText) {
  std::uint32_t h = 0;
  // For "ab": "A" gives 65, then 65 * 32 = 2080 xor 66 gives 2146.
  for (char16_t c : Utf8ToUtf16(UpperCase(aText))) h = ((h << 5) | (h >> 27)) ^ c;
  return static_cast<std::int32_t>(h);
}

std::int32_t TResId::GetHashCode() const {
  std::int32_t cached = FHashCode.load(std::memory_order_relaxed);
  // A hash that comes out as 0 is simply computed again on the next call.
  if (cached != 0) return cached;
  std::uint32_t h = 992u + 31u * static_cast<std::uint32_t>(TResTypeUtils::Hash(FTyp)) +
                    static_cast<std::uint32_t>(TextHash(FId));
  cached = static_cast<std::int32_t>(h);
  FHashCode.store(cached, std::memory_order_relaxed);
  return cached;
}

std::string TResId::ToString() const { return FTyp->ToString() + ":" + FId; }

}  // namespace vostra
