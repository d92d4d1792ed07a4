#pragma once

#include <filesystem>
#include <string_view>

namespace inquiry {

// The application-data sub-folders of the two readers of the mail data folder.
inline constexpr std::string_view kMailDataSubFolder = "Inquiry 1.0";
inline constexpr std::string_view kLanguageDataSubFolder = "Bexil 3 Mail";
// The environment variable that can name the mail data folder.
inline constexpr std::string_view kMailDataFolderVariable = "ZELKOR2FOLDER";

// The mail data folder for a [Application] BaseDataPath value (compared in
// lower case): "evt" the environment variable, "exe" the program folder,
// "home" aSubFolder under the application-data folder, anything else none.
// When that gives none: the variable, then the program folder when it holds
// a folder "Accounts", then aSubFolder under the application-data folder.
std::filesystem::path ChooseMailDataFolder(std::string_view aBaseDataPath,
                                           std::string_view aSubFolder);

}  // namespace inquiry
