#pragma once

#include <string_view>

namespace inquiry {

// Built-in values of the mail-side configuration, used where Orvane.cfg says
// nothing. The service addresses point at the local stand-in on its default
// address, so an installation that was never configured sends nothing off
// the machine.
inline constexpr std::string_view kDefaultQuellinServerUrl = "http://127.0.0.1:18080/Quellin/";
// Host and path, as the upload library takes it.
inline constexpr std::string_view kDefaultQuellinFileManagerServerUrl =
    "127.0.0.1:18080/FileManager/";
inline constexpr std::string_view kDefaultAppUpdateServerUrl = "http://127.0.0.1:18080/Orvane/";
inline constexpr std::string_view kDefaultNorvikServerUrl = "http://127.0.0.1:18080/Norvik/";
inline constexpr std::string_view kDefaultQuellinContactInformationUrl = "http://127.0.0.1:18080/";
inline constexpr std::string_view kDefaultCloudUserName = "mail@example.invalid";
inline constexpr int kDefaultQuellinMailSizeLimit = 5;
inline constexpr std::string_view kDefaultBaseDataPath = "TEST";
inline constexpr std::string_view kDefaultApplicationVersion = "<none>";
inline constexpr std::string_view kDefaultSkinFileName = "mainframe_change_skin_button00";
inline constexpr std::string_view kDefaultMailEncoding = "UTF-8";

// The key of the promotion part of sent mails (setting [Security] PromotKey).
inline constexpr std::string_view kDefaultPromotKey = "Kp9#Wv2R";

}  // namespace inquiry
