#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TAccount;

class IAccount : public virtual vostra::IArcObject {
 public:
  virtual TAccount* OAccount() = 0;
};

// A login account kept on this machine.
class TAccount : public vostra::TArcObject,
                 public virtual IAccount,
                 public virtual vostra::ITitlePrintable {
 public:
  std::string Name;      // the user name typed at login
  std::string Password;  // the protected token of the password
  std::string RealId;    // the platform user's id on the server

  TAccount* OAccount() override { return this; }
  void Reset();
  vostra::Ref<IAccount> Copy() const;
  std::string TitleString() override;

  VOSTRA_ARC_CLASS_INFO(TAccount)

 protected:
  ~TAccount() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TAccount)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(Password)
VOSTRA_PROPERTY(RealId)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
