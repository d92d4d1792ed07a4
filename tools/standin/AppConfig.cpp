#include "tools/standin/AppConfig.h"

#include "framework/util/IniFile.h"
#include "tools/standin/Standin.h"

namespace standin {

bool WriteServerAddresses(const std::filesystem::path& aIniFile, const TStandin& aStandin,
                          vostra::PtrError aError) {
  vostra::TIniFile ini(aIniFile);
  ini.WriteString("Server", "OrvaneUrl", aStandin.BusinessUrl());
  // File requests go to the same address as business requests.
  ini.WriteString("Server", "FileUrl", aStandin.BusinessUrl());
  ini.WriteString("Server", "ParvexUrl", aStandin.RootUrl());
  ini.WriteString("Server", "AppUpdateUrl", aStandin.UpdateUrl());
  return ini.UpdateFile(aError);
}

bool WriteMailServiceAddresses(const std::filesystem::path& aIniFile, const TStandin& aStandin,
                               vostra::PtrError aError) {
  vostra::TIniFile ini(aIniFile);
  ini.WriteString("QuellinServer", "Url", aStandin.MailServiceUrl());
  ini.WriteString("QuellinServer", "FileManagerServerUrl", aStandin.FileManagerHost());
  ini.WriteString("Links", "AttachIconUrl", aStandin.AttachIconUrl());
  return ini.UpdateFile(aError);
}

}  // namespace standin
