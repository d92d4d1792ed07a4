/*
 * Holds one assistant message as a reference-counted entity. Code that has only the interface
 * reaches the fields through OAssistantMessage, and the class info at the end publishes them by
 * name.
 */
#pragma once

#include <string>

#include "biz/utils/StringDictionary.h"
#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TAssistantMessage;

class IAssistantMessage : public virtual vostra::IArcObject {
 public:
  virtual TAssistantMessage* OAssistantMessage() = 0;
};

// A message of the assistant page.
class TAssistantMessage : public vostra::TArcObject,
                          public virtual IAssistantMessage,
                          public virtual vostra::ITitlePrintable {
 public:
  TStringDictionary Params;
  std::string Message;
  int TemplateNo = 0;
  int Tag = 0;
  std::string Url;

  TAssistantMessage* OAssistantMessage() override { return this; }
  // Empties every field so that one object can be filled again for the next message; whoever keeps
  // a message from a reused object must take a Copy first.
  void Reset();
  vostra::Ref<IAssistantMessage> Copy() const;
  // The message, or its address when it has no text.
  std::string TitleString() override { return Message.empty() ? Url : Message; }

  VOSTRA_ARC_CLASS_INFO(TAssistantMessage)

 protected:
  ~TAssistantMessage() override = default;
};

// Params has a getter only and goes out as a map; the other fields are plain properties.
VOSTRA_BEGIN_CLASS_INFO(TAssistantMessage)
VOSTRA_GETTER("Params", [](const TAssistantMessage& m) { return m.Params.ToMap(); })
VOSTRA_PROPERTY(Message)
VOSTRA_PROPERTY(TemplateNo)
VOSTRA_PROPERTY(Tag)
VOSTRA_PROPERTY(Url)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
