#pragma once

#include <cstdint>
#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"

namespace inquiry {

// The kinds of record a mail-side path names. One byte: the hash runs over it.
enum TResType : std::uint8_t {
  rtCloudAccount = 0,
  rtPlatform = 1,
  rtEmailAccount = 2,
  rtEmailContact = 3,
  rtBuyer = 4,
  rtCloudMail = 5,
  rtInquiry = 6,
  rtMail = 7,
  rtSigin = 8,
};

// The display name of a type; "" for a value outside the enumeration.
const char* ResTypeName(TResType aType);

// A typed identifier of a mail-side record. Immutable, so it may be read from
// several threads at once.
class TRcResId : public vostra::TRcObject {
 public:
  TRcResId(TResType aType, std::string aId);

  static vostra::Ref<TRcResId> Create(TResType aType, std::string aId);
  // Handed to the calling thread's innermost pool: the caller does not own it.
  static TRcResId* CreateAndAutoRelease(TResType aType, std::string aId);

  TResType Typ() const { return FType; }
  const std::string& Id() const { return FId; }
  bool IsType(TResType aResType) const { return FType == aResType; }

  // lookup3 over the type byte, then over the id's UTF-16LE units.
  std::int32_t HashCode() const override { return FHashCode; }
  // Another TRcResId (or descendant) of the same type and exactly the same id.
  bool Equals(const vostra::TRcObject* aObj) const override;
  // "<display name>:<id>".
  std::string ToString() const override;

  // The hash an id of this type and text has, chained from aInitVal; a path
  // chains its ids through it.
  static std::int32_t HashStep(TResType aType, const std::string& aId, std::int32_t aInitVal);

 protected:
  ~TRcResId() override = default;

 private:
  TResType FType;
  std::string FId;
  std::int32_t FHashCode;
};

}  // namespace inquiry
