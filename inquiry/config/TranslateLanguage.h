#pragma once

#include <string>
#include <vector>

#include "framework/rc/RcList.h"
#include "framework/rc/RcObject.h"

namespace inquiry {

// A translation language: its name and the translation service's number for it.
class TRcTranslateLanguage : public vostra::TRcObject {
 public:
  TRcTranslateLanguage(std::string aName, int aQuellinId)
      : FName(std::move(aName)), FQuellinId(aQuellinId) {}

  const std::string& Name() const { return FName; }
  int QuellinId() const { return FQuellinId; }

 protected:
  ~TRcTranslateLanguage() override = default;

 private:
  std::string FName;
  int FQuellinId;
};

class TRcTranslateLanguageList : public vostra::TRcList<TRcTranslateLanguage> {
 public:
  // Index of the first entry with that number, else -1.
  int IndexOfId(int aId) const;
  // Index of the first entry of exactly that name, else -1.
  int IndexOfName(const std::string& aName) const;
  // "[不翻译]" for -1, "简体中文" for 1, "[未知]" for 9997, else the name of the
  // first entry with that number or "[不支持]".
  std::string NameFromQuellinId(int aId) const;

 protected:
  ~TRcTranslateLanguageList() override = default;
};

// Empties aList and adds a language for each line "<name>=<number>": the first
// match of "([^=]+)=([0-9]*)" in the line, the name trimmed. Lines that do not
// match, whose number is empty or too large, or whose name is already listed
// are skipped.
void FillTranslateLanguageList(TRcTranslateLanguageList& aList,
                               const std::vector<std::string>& aLines);

}  // namespace inquiry
