#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TCustomer;

class ICustomer : public virtual vostra::IArcObject {
 public:
  virtual TCustomer* OCustomer() = 0;
};

// A contact of the user.
class TCustomer : public vostra::TArcObject,
                  public virtual ICustomer,
                  public virtual vostra::ITitlePrintable {
 public:
  // What Lang holds until the server gives a language.
  static constexpr int kLangUnset = 9997;

  std::string Name;
  std::string Company;
  std::string Email;
  std::string IndustryId;  // an industry id
  std::string Tel;
  std::string Remark;
  int Lang = kLangUnset;  // the contact's target-language code as the server keeps it
  std::string ImageUrl;

  TCustomer* OCustomer() override { return this; }
  void Reset();
  vostra::Ref<ICustomer> Copy() const;
  std::string TitleString() override;

  VOSTRA_ARC_CLASS_INFO(TCustomer)

 protected:
  ~TCustomer() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TCustomer)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(Company)
VOSTRA_PROPERTY(Email)
VOSTRA_PROPERTY(IndustryId)
VOSTRA_PROPERTY(Tel)
VOSTRA_PROPERTY(Remark)
VOSTRA_PROPERTY(Lang)
VOSTRA_PROPERTY(ImageUrl)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
