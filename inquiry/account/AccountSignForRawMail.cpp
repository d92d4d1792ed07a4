/*
 * Makes signature objects in memory only, each with an id of type rtSigin; storing them and giving
 * them a file name is left to the account.
 */
#include "inquiry/account/AccountSignForRawMail.h"

#include "inquiry/util/MailUtils.h"

namespace inquiry {

TRcAccountSignForRawMail::TRcAccountSignForRawMail(TKey, vostra::Ref<TRcResId> aResId)
    : TRcAccountSign(std::move(aResId)) {}

vostra::Ref<TRcAccountSignForRawMail> TRcAccountSignForRawMail::Create() {
  return Create(NewHexId());
}

vostra::Ref<TRcAccountSignForRawMail> TRcAccountSignForRawMail::Create(const std::string& aId) {
  return vostra::MakeRef<TRcAccountSignForRawMail>(TKey(), TRcResId::Create(rtSigin, aId));
}

}  // namespace inquiry
