#pragma once

#include <cstdint>
#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "tests/framework/models/Probe.h"

namespace orvane::test {

// A probe with a chosen HashCode; Equals stays identity.
class THashedProbe : public TRcProbe {
 public:
  THashedProbe(DestructionLog& aLog, std::string aName, std::int32_t aHash)
      : TRcProbe(aLog, std::move(aName)), FHash(aHash) {}

  std::int32_t HashCode() const override { return FHash; }

 private:
  std::int32_t FHash;
};

// A probe compared by value, like the mail-side identifiers: two of them are
// equal when their hash codes are.
class TValueProbe : public THashedProbe {
 public:
  using THashedProbe::THashedProbe;

  bool Equals(const vostra::TRcObject* aObj) const override {
    auto* other = dynamic_cast<const TValueProbe*>(aObj);
    return other != nullptr && other->HashCode() == HashCode();
  }
};

template <class P>
vostra::Ref<P> MakeProbe(DestructionLog& aLog, std::string aName, std::int32_t aHash) {
  return vostra::MakeRef<P>(aLog, std::move(aName), aHash);
}

}  // namespace orvane::test
