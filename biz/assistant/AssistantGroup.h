/*
 * Declares a named group that is handled through its interface and can be shown by its title.
 * OAssistantGroup leads from the interface to the object and its public Name.
 */
#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TAssistantGroup;

class IAssistantGroup : public virtual vostra::IArcObject {
 public:
  virtual TAssistantGroup* OAssistantGroup() = 0;
};

// A group of assistant messages.
class TAssistantGroup : public vostra::TArcObject,
                        public virtual IAssistantGroup,
                        public virtual vostra::ITitlePrintable {
 public:
  std::string Name;

  TAssistantGroup* OAssistantGroup() override { return this; }
  void Reset();
  // Returns a new, independent object; a field added to the class must be copied there as well.
  vostra::Ref<IAssistantGroup> Copy() const;
  std::string TitleString() override;

  VOSTRA_ARC_CLASS_INFO(TAssistantGroup)

 protected:
  ~TAssistantGroup() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TAssistantGroup)
VOSTRA_PROPERTY(Name)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
