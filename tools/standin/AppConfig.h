#pragma once

#include <filesystem>
#include <string>

namespace standin {

class TStandin;

// Points an AppConfig.Ini at the stand-in: the [Server] addresses of the
// business, file and update servers and of the web site. Every other key of
// the file stays. False with aError set when the file cannot be written.
bool WriteServerAddresses(const std::filesystem::path& aIniFile, const TStandin& aStandin,
                          std::string& aError);

}  // namespace standin
