#pragma once

#include <string>

#include "biz/account/RealAccount.h"
#include "biz/image/Bitmap.h"
#include "biz/inner/InnerOpertion.h"
#include "framework/error/Error.h"
#include "framework/typ/ResPath.h"

namespace biz::account::inner {

class TServerOpertion;

class IServerOpertion : public virtual IInnerOpertion {
 public:
  virtual TServerOpertion* OServerOpertion() = 0;
};

// The platform users on the business server (through the server manager's
// account and file interfaces) and their pictures (through the URL file
// cache). Shapes: RealAccount paths and the platform-user folder; a path of
// another shape is ecParamError.
class TServerOpertion : public TInnerOpertion, public virtual IServerOpertion {
 public:
  TServerOpertion* OServerOpertion() override { return this; }

  // The login check: 0 verified (aAccountId the user's id), 1 wrong user
  // name or password, 2 any other failure.
  int VerifyRealAccount(const vostra::Ref<IRealAccount>& aAccount, std::string& aAccountId,
                        vostra::PtrError aError = nullptr);
  vostra::Ref<IRealAccount> GetRealAccount(const vostra::IResPath& aPath,
                                           const std::string& aPassword,
                                           vostra::PtrError aError = nullptr);
  // A RealAccount path saves that user and comes back; the folder makes a
  // new user and gives the folder plus RealAccount:<its id>.
  vostra::IResPath SaveRealAccount(const vostra::IResPath& aPath, bool aProfileFlag,
                                   const vostra::Ref<IRealAccount>& aRealAccount,
                                   vostra::PtrError aError = nullptr);
  bool ChangeRealAccountPassword(const vostra::IResPath& aPath, const std::string& aOldPassword,
                                 const std::string& aNewPassword,
                                 vostra::PtrError aError = nullptr);
  // Gives the user of a RealAccount or Account path the distribution role.
  bool AccountAddFenxiaoRule(const vostra::IResPath& aPath, vostra::PtrError aError = nullptr);
  // Uploads the picture file named by the profile's (aIsProfile) or the
  // company's picture field, which must be a file the user chose in this
  // run (else ecParamError and nothing is sent); its content is cached
  // under the file id that comes back in aUrl.
  bool UpdateRealAccountImage(const vostra::IResPath& aPath,
                              const vostra::Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                              std::string& aUrl, vostra::PtrError aError = nullptr);
  // The picture at the address in the picture field: from the URL file
  // cache, else downloaded (and then cached). The field is always taken as
  // an address, never as a local file.
  IBitmap GetRealAccountImage(const vostra::IResPath& aPath,
                              const vostra::Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                              vostra::PtrError aError = nullptr);

  // The profile's or the company's picture field.
  static const std::string& PictureField(const vostra::Ref<IRealAccount>& aRealAccount,
                                         bool aIsProfile);

 protected:
  ~TServerOpertion() override = default;
};

}  // namespace biz::account::inner
