#include "biz/account/inner/ServerOpertion.h"

#include <exception>
#include <fstream>

#include "biz/cache/CacheManager.h"
#include "biz/server/ServerManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/platform/Paths.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/StreamBytes.h"
#include "framework/util/UserFiles.h"

namespace biz::account::inner {

using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;
using vostra::TError;

namespace {

template <class R>
R Failed(R aResult, PtrError aError, std::uint32_t aCode) {
  return TError::SetErrorResult(std::move(aResult), aError, TError::Make(aCode));
}

// Keeps an error that is already there; else stores aCode.
void KeepOrSet(PtrError aError, std::uint32_t aCode) {
  if (!TError::HasError(aError)) TError::SetError(aError, TError::Make(aCode));
}

}  // namespace

const std::string& TServerOpertion::PictureField(const Ref<IRealAccount>& aRealAccount,
                                                 bool aIsProfile) {
  TRealAccount* user = aRealAccount->ORealAccount();
  return aIsProfile ? user->Profile_ImageURL : user->Company_ImageURL;
}

int TServerOpertion::VerifyRealAccount(const Ref<IRealAccount>& aAccount, std::string& aAccountId,
                                       PtrError aError) {
  return TServerManager::Instance()->AccountSi()->VerifyRealAccount(aAccount, aAccountId, aError);
}

Ref<IRealAccount> TServerOpertion::GetRealAccount(const IResPath& aPath,
                                                  const std::string& aPassword, PtrError aError) {
  if (!TResPathUtils::IsRealAccountPath(aPath))
    return Failed<Ref<IRealAccount>>(nullptr, aError, vostra::ecParamError);
  return TServerManager::Instance()->AccountSi()->GetAccountById(LastId(aPath), aPassword, aError);
}

IResPath TServerOpertion::SaveRealAccount(const IResPath& aPath, bool aProfileFlag,
                                          const Ref<IRealAccount>& aRealAccount, PtrError aError) {
  const bool isUser = TResPathUtils::IsRealAccountPath(aPath);
  if (!isUser && !TResPathUtils::IsRealAccountFolderPath(aPath))
    return Failed<IResPath>(nullptr, aError, vostra::ecParamError);
  const std::string id = TServerManager::Instance()->AccountSi()->SaveAccount(
      isUser ? LastId(aPath) : std::string(), aProfileFlag, aRealAccount, aError);
  if (id.empty()) return nullptr;
  if (isUser) return aPath;
  return aPath->Append(vostra::MakeRef<vostra::TResId>(ResType_RealAccount, id));
}

bool TServerOpertion::ChangeRealAccountPassword(const IResPath& aPath,
                                                const std::string& aOldPassword,
                                                const std::string& aNewPassword, PtrError aError) {
  if (!TResPathUtils::IsRealAccountPath(aPath)) return Failed(false, aError, vostra::ecParamError);
  return TServerManager::Instance()->AccountSi()->ChangeAccountPassword(LastId(aPath), aOldPassword,
                                                                        aNewPassword, aError);
}

bool TServerOpertion::AccountAddFenxiaoRule(const IResPath& aPath, PtrError aError) {
  if (!TResPathUtils::IsRealAccountPath(aPath) && !TResPathUtils::IsAccountPath(aPath))
    return Failed(false, aError, vostra::ecParamError);
  return TServerManager::Instance()->AccountSi()->AccountAddFenxiaoRule(RealAccountIdOf(aPath),
                                                                        aError);
}

bool TServerOpertion::UpdateRealAccountImage(const IResPath& aPath,
                                             const Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                                             std::string& aUrl, PtrError aError) {
  aUrl.clear();
  if (!TResPathUtils::IsRealAccountPath(aPath) || !aRealAccount)
    return Failed(false, aError, vostra::ecParamError);
  const std::string file = PictureField(aRealAccount, aIsProfile);
  // Only a file the user chose goes up; a text from the server never names one.
  if (!vostra::TUserFiles::IsUserFile(file)) return Failed(false, aError, vostra::ecParamError);
  const std::string fileId = TServerManager::Instance()->FileSi()->UploadFile(file, aError);
  if (fileId.empty()) {
    KeepOrSet(aError, vostra::ecParamError);
    return false;
  }
  // The next display of the picture needs no download.
  try {
    std::ifstream content(vostra::platform::PathFromUtf8(file), std::ios::binary);
    if (content) TCacheManager::Instance()->PutStream(fileId, content);
  } catch (const std::exception&) {
  }
  aUrl = fileId;
  return true;
}

IBitmap TServerOpertion::GetRealAccountImage(const IResPath& aPath,
                                             const Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                                             PtrError aError) {
  if (!TResPathUtils::IsRealAccountPath(aPath) || !aRealAccount)
    return Failed<IBitmap>(nullptr, aError, vostra::ecParamError);
  try {
    const std::string address = PictureField(aRealAccount, aIsProfile);
    TCacheManager* cache = TCacheManager::Instance();
    auto stream = cache->GetStream(address);
    if (!stream) {
      stream = TServerManager::Instance()->FileSi()->DownloadStream(address, aError);
      if (!stream) {
        KeepOrSet(aError, vostra::ecParamError);
        return nullptr;
      }
      cache->PutStream(address, stream->Obj());
    }
    auto bytes = vostra::ReadStreamBytes(stream->Obj(), vostra::TServerAccess::MaxDownloadSize);
    IBitmap bitmap = bytes ? TBitmap::CreateFromBytes(*bytes) : nullptr;
    if (!bitmap) KeepOrSet(aError, vostra::ecOtherError);
    return bitmap;
  } catch (const std::exception&) {
    KeepOrSet(aError, vostra::ecOtherError);
    return nullptr;
  }
}

}  // namespace biz::account::inner
