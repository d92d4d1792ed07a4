#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TCustomerGroup;

// A type of its own: a customer group never passes for a product group.
class ICustomerGroup : public virtual vostra::IArcObject {
 public:
  virtual TCustomerGroup* OCustomerGroup() = 0;
};

// A group of contacts.
class TCustomerGroup : public vostra::TArcObject,
                       public virtual ICustomerGroup,
                       public virtual vostra::ITitlePrintable {
 public:
  // Count when the server gave none.
  static constexpr int kCountUnknown = -1;

  std::string Name;
  int Count = 0;  // number of contacts

  TCustomerGroup* OCustomerGroup() override { return this; }
  void Reset();
  vostra::Ref<ICustomerGroup> Copy() const;
  // The name, with the count in parentheses when it is known.
  std::string TitleString() override;

  VOSTRA_ARC_CLASS_INFO(TCustomerGroup)

 protected:
  ~TCustomerGroup() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TCustomerGroup)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(Count)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
