#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "framework/util/SafeSprintf.h"
#include "inquiry/singleton/Singleton.h"

namespace inquiry {

enum TZelkorLanguage { clEnglish = 0, clChinese = 1 };

// The language table: texts of the mail side by number, from
// Skin/English/Message.cfg or Skin/Default/Message.cfg beside the program.
// Read once by the constructor; the table never changes afterwards, so any
// thread may read it.
class TLanguageManager : public TSingleton {
  INQUIRY_SINGLETON(TLanguageManager, LanguageManager)

 public:
  TLanguageManager();

  // The text of that number; empty when the table lacks it.
  std::string LanguageId(int aId) const;
  // The text of that number used as a printf-style format; a format that
  // does not fit its arguments gives the text unformatted, never an exception.
  template <class... A>
  std::string FormatLanguageText(int aId, const A&... aArgs) const {
    return vostra::SafeSprintf(LanguageId(aId), aArgs...);
  }
  // A server's "info": the table's text when it is a number the table has,
  // else the info itself.
  std::string ServerInfoText(const std::string& aInfo) const;

  const std::string& Ok() const { return FOk; }
  const std::string& Cancle() const { return FCancle; }
  const std::string& Yes() const { return FYes; }
  const std::string& No() const { return FNo; }
  const std::string& Close() const { return FClose; }
  const std::string& Save() const { return FSave; }
  const std::string& Mail() const { return FMail; }
  const std::string& Minixize() const { return FMinixize; }
  const std::string& Maximize() const { return FMaximize; }
  const std::string& Normal() const { return FNormal; }
  const std::string& Question() const { return FQuestion; }
  const std::string& Error() const { return FError; }
  const std::string& Warning() const { return FWarning; }
  const std::string& Information() const { return FInformation; }
  const std::string& English() const { return FEnglish; }
  const std::string& Japanese() const { return FJapanese; }
  const std::string& Russian() const { return FRussian; }
  const std::string& French() const { return FFrench; }
  const std::string& Spanish() const { return FSpanish; }
  const std::string& Arabic() const { return FArabic; }
  const std::string& Chinese() const { return FChinese; }
  const std::string& DeleteMsg() const { return FDeleteMsg; }

  TZelkorLanguage AppLanguage() const { return FAppLanguage.load(); }
  // Each setter keeps the value and writes it (2 English, 1 Chinese) to
  // [AppSet] of the data folder's configuration file, when that file exists.
  void SetAppLanguage(TZelkorLanguage aValue);
  TZelkorLanguage SourceLanguage() const { return FSourceLanguage.load(); }
  void SetSourceLanguage(TZelkorLanguage aValue);

  // The data folder's configuration file the choice was read from; empty when
  // there was none.
  const std::filesystem::path& DataConfigFile() const { return FDataConfigFile; }

 private:
  void ChooseLanguages();
  void LoadTable();
  void ReadCaptions();
  void WriteAppSet(const char* aKey, TZelkorLanguage aValue);

  std::filesystem::path FDataConfigFile;
  std::atomic<TZelkorLanguage> FAppLanguage{clChinese};
  std::atomic<TZelkorLanguage> FSourceLanguage{clChinese};
  std::unordered_map<std::string, std::string> FTable;
  std::string FOk, FCancle, FYes, FNo, FClose, FSave, FMail, FMinixize, FMaximize, FNormal,
      FQuestion, FError, FWarning, FInformation, FEnglish, FJapanese, FRussian, FFrench, FSpanish,
      FArabic, FChinese, FDeleteMsg;
};

INQUIRY_SINGLETON_FUNCTION(TLanguageManager, LanguageManager)

}  // namespace inquiry
