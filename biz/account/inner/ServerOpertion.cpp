/*
 * Passes platform-user calls to the server manager's account interface and moves profile and
 * company pictures through TServerFiles. Where a method takes a path, its kind is checked first,
 * so a wrong one gives ecParamError without a request. The methods keep no state between calls.
 * Uploading a picture and saving the user are separate steps: the upload only returns the new
 * address.
 */
#include "biz/account/inner/ServerOpertion.h"

#include "biz/inner/ServerFiles.h"
#include "biz/server/ServerManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"

namespace biz::account::inner {

using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;
using vostra::TError;

// The account must not be nil, which the callers check first. The reference is valid only as long
// as the account lives and its field is unchanged.
const std::string& TServerOpertion::PictureField(const Ref<IRealAccount>& aRealAccount,
                                                 bool aIsProfile) {
  TRealAccount* user = aRealAccount->ORealAccount();
  return aIsProfile ? user->Profile_ImageURL : user->Company_ImageURL;
}

// There is no path to check here; the account goes to the interface as given and its result code
// comes back unchanged.
int TServerOpertion::VerifyRealAccount(const Ref<IRealAccount>& aAccount, std::string& aAccountId,
                                       PtrError aError) {
  return TServerManager::Instance()->AccountSi()->VerifyRealAccount(aAccount, aAccountId, aError);
}

Ref<IRealAccount> TServerOpertion::GetRealAccount(const IResPath& aPath,
                                                  const std::string& aPassword, PtrError aError) {
  if (!TResPathUtils::IsRealAccountPath(aPath))
    return TError::SetErrorResult<Ref<IRealAccount>>(nullptr, aError, vostra::ecParamError);
  return TServerManager::Instance()->AccountSi()->GetAccountById(LastId(aPath), aPassword, aError);
}

// The path decides between update and creation: a user path sends that user's id, the folder path
// an empty one. If the folder is given and the server answers "77", the result is the folder plus
// the user id "77".
IResPath TServerOpertion::SaveRealAccount(const IResPath& aPath, bool aProfileFlag,
                                          const Ref<IRealAccount>& aRealAccount, PtrError aError) {
  const bool isUser = TResPathUtils::IsRealAccountPath(aPath);
  if (!isUser && !TResPathUtils::IsRealAccountFolderPath(aPath))
    return TError::SetErrorResult<IResPath>(nullptr, aError, vostra::ecParamError);
  const std::string id = TServerManager::Instance()->AccountSi()->SaveAccount(
      isUser ? LastId(aPath) : std::string(), aProfileFlag, aRealAccount, aError);
  // An empty id is the sign of failure; the interface was given aError to report the reason.
  if (id.empty()) return nullptr;
  // An update keeps the caller's path and uses the returned id only as a sign of success.
  if (isUser) return aPath;
  return aPath->Append(vostra::MakeRef<vostra::TResId>(ResType_RealAccount, id));
}

bool TServerOpertion::ChangeRealAccountPassword(const IResPath& aPath,
                                                const std::string& aOldPassword,
                                                const std::string& aNewPassword, PtrError aError) {
  if (!TResPathUtils::IsRealAccountPath(aPath))
    return TError::SetErrorResult(false, aError, vostra::ecParamError);
  return TServerManager::Instance()->AccountSi()->ChangeAccountPassword(LastId(aPath), aOldPassword,
                                                                        aNewPassword, aError);
}

// The one method here that also takes a login account's path; RealAccountIdOf gives the user's id
// for either kind.
bool TServerOpertion::AccountAddFenxiaoRule(const IResPath& aPath, PtrError aError) {
  if (!TResPathUtils::IsRealAccountPath(aPath) && !TResPathUtils::IsAccountPath(aPath))
    return TError::SetErrorResult(false, aError, vostra::ecParamError);
  return TServerManager::Instance()->AccountSi()->AccountAddFenxiaoRule(RealAccountIdOf(aPath),
                                                                        aError);
}

// The path is checked but not sent with the upload, and aRealAccount is left unchanged. The caller
// has to put aUrl into the picture field and save the user for the new picture to count.
bool TServerOpertion::UpdateRealAccountImage(const IResPath& aPath,
                                             const Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                                             std::string& aUrl, PtrError aError) {
  aUrl.clear();
  if (!TResPathUtils::IsRealAccountPath(aPath) || !aRealAccount)
    return TError::SetErrorResult(false, aError, vostra::ecParamError);
  // The next display of the picture needs no download.
  aUrl = TServerFiles::UploadChosenFile(PictureField(aRealAccount, aIsProfile), true, aError);
  return !aUrl.empty();
}

// Treats the field as a server address; the manager handles files chosen on this machine before it
// calls this.
IBitmap TServerOpertion::GetRealAccountImage(const IResPath& aPath,
                                             const Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                                             PtrError aError) {
  if (!TResPathUtils::IsRealAccountPath(aPath) || !aRealAccount)
    return TError::SetErrorResult<IBitmap>(nullptr, aError, vostra::ecParamError);
  return TServerFiles::FetchPicture(PictureField(aRealAccount, aIsProfile), aError);
}

}  // namespace biz::account::inner
