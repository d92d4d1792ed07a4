/*
 * Describes a group of goods by its name and size, with a title made from both. The fields are
 * open to whoever holds the object, so holders of the same object see each other's changes; a copy
 * avoids that.
 */
#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TProductGroup;

class IProductGroup : public virtual vostra::IArcObject {
 public:
  virtual TProductGroup* OProductGroup() = 0;
};

// A group of goods of a store.
class TProductGroup : public vostra::TArcObject,
                      public virtual IProductGroup,
                      public virtual vostra::ITitlePrintable {
 public:
  std::string Name;
  int Count = 0;  // number of goods

  TProductGroup* OProductGroup() override { return this; }
  void Reset();
  vostra::Ref<IProductGroup> Copy() const;
  // Built from the present fields at each call, so it follows a new name or count.
  std::string TitleString() override;

  VOSTRA_ARC_CLASS_INFO(TProductGroup)

 protected:
  ~TProductGroup() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TProductGroup)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(Count)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
