#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TIndustry;

class IIndustry : public virtual vostra::IArcObject {
 public:
  virtual TIndustry* OIndustry() = 0;
};

// An industry of the industry tree.
class TIndustry : public vostra::TArcObject,
                  public virtual IIndustry,
                  public virtual vostra::ITitlePrintable {
 public:
  std::string Name;
  std::string ParentId;  // id of the parent industry; empty at the top

  TIndustry* OIndustry() override { return this; }
  void Reset();
  vostra::Ref<IIndustry> Copy() const;
  std::string TitleString() override;

  VOSTRA_ARC_CLASS_INFO(TIndustry)

 protected:
  ~TIndustry() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TIndustry)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(ParentId)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
