/*
 * Clears and copies an assistant message field by field, so a field added to the class must be
 * added to both methods.
 */
#include "biz/assistant/AssistantMessage.h"

namespace biz {

void TAssistantMessage::Reset() {
  Params.Clear();
  Message.clear();
  TemplateNo = 0;
  Tag = 0;
  Url.clear();
}

vostra::Ref<IAssistantMessage> TAssistantMessage::Copy() const {
  auto copy = vostra::MakeRef<TAssistantMessage>();
  copy->Params = Params;
  copy->Message = Message;
  copy->TemplateNo = TemplateNo;
  copy->Tag = Tag;
  copy->Url = Url;
  return copy;
}

}  // namespace biz
