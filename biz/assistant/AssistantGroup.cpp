/*
 * Implements a group whose whole state is its name, which also serves as its title.
 */
#include "biz/assistant/AssistantGroup.h"

namespace biz {

void TAssistantGroup::Reset() { Name.clear(); }

vostra::Ref<IAssistantGroup> TAssistantGroup::Copy() const {
  auto copy = vostra::MakeRef<TAssistantGroup>();
  copy->Name = Name;
  return copy;
}

std::string TAssistantGroup::TitleString() { return Name; }

}  // namespace biz
