#include "tools/standin/AppConfig.h"

#include "framework/error/Error.h"
#include "framework/platform/Paths.h"
#include "framework/util/IniFile.h"
#include "tools/standin/Standin.h"

namespace standin {

bool WriteServerAddresses(const std::filesystem::path& aIniFile, const TStandin& aStandin,
                          std::string& aError) {
  vostra::TIniFile ini(aIniFile);
  ini.WriteString("Server", "OrvaneUrl", aStandin.BusinessUrl());
  ini.WriteString("Server", "FileUrl", aStandin.BusinessUrl());
  ini.WriteString("Server", "ParvexUrl", aStandin.RootUrl());
  ini.WriteString("Server", "AppUpdateUrl", aStandin.UpdateUrl());
  vostra::Ref<vostra::IError> error;
  if (ini.UpdateFile(&error)) return true;
  aError = vostra::platform::PathToUtf8(aIniFile) + ": " +
           (error ? error->OError()->Message() : std::string("cannot be written"));
  return false;
}

}  // namespace standin
