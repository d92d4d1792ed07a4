#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "inquiry/account/AccountSign.h"

namespace inquiry {

// The signature that is made: a new one with a fresh id, or one read from
// its account by its id.
class TRcAccountSignForRawMail : public TRcAccountSign {
 protected:
  // Only Create can make one.
  struct TKey {
    explicit TKey() = default;
  };

 public:
  TRcAccountSignForRawMail(TKey, vostra::Ref<TRcResId> aResId);

  // A fresh id of 32 hexadecimal digits, no name and no file name.
  static vostra::Ref<TRcAccountSignForRawMail> Create();
  // The signature of that id.
  static vostra::Ref<TRcAccountSignForRawMail> Create(const std::string& aId);

 protected:
  ~TRcAccountSignForRawMail() override = default;
};

}  // namespace inquiry
