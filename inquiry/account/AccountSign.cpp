/*
 * Handles the mail source file of a signature, which is found only through the file name that the
 * account gives when it stores or reads the signature; a new signature must therefore be stored
 * before SaveMailRaw.
 */
#include "inquiry/account/AccountSign.h"

#include <filesystem>
#include <system_error>

#include "framework/core/Exception.h"
#include "framework/platform/Paths.h"
#include "inquiry/Texts.h"

namespace inquiry {

bool TRcAccountSign::CheckHasSign() const {
  if (FEmlFileName.empty()) return false;
  std::error_code ec;
  // With the error code, an unreadable path counts as no signature instead of raising.
  return std::filesystem::is_regular_file(vostra::platform::PathFromUtf8(FEmlFileName), ec);
}

vostra::Ref<TRcMailRaw> TRcAccountSign::LoadMailRaw() const {
  if (!CheckHasSign()) return nullptr;
  auto mailRaw = TRcMailRaw::Create();
  mailRaw->RawStreamLoadFromFile(FEmlFileName);
  return mailRaw;
}

void TRcAccountSign::SaveMailRaw(const TRcMailRaw* aMailRaw) const {
  if (aMailRaw == nullptr) throw vostra::Exception(kTextAccountSignMailRawNil);
  if (FEmlFileName.empty()) throw vostra::Exception(kTextAccountSignNoFile);
  aMailRaw->RawStreamSaveToFile(FEmlFileName);
}

vostra::Ref<TRcMailRaw> TRcAccountSign::CreateEmptyMailRaw() { return TRcMailRaw::Create(); }

}  // namespace inquiry
