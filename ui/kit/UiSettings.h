#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// Built-in codes, keys and links of the screens: settings of the program
// folder's Orvane.cfg whose defaults are the shipped values. Read fresh by
// Load, so a changed file counts from the next reader on. Some values open
// developer tools or carry keys: never log them.
class TUiSettings {
 public:
  static constexpr const char* kDefaultDebugMenuCode = "31142213";
  static constexpr const char* kDefaultImKey = "Pq7rTn2Lw9Hs4Kd8Jv3Gm6Bc1Fy5Xe0Za7Ub2Nh4Wi";
  // The local stand-in's address, like the other server defaults.
  static constexpr const char* kDefaultAttachIconUrl = "http://127.0.0.1:18080/attachicon/";

  // The program folder's Orvane.cfg; a missing file or key gives the default.
  static TUiSettings Load();
  static TUiSettings LoadFrom(const std::filesystem::path& aFile);

  // [Develop] DebugMenuCode: the taps that open the developer menu, eight
  // digits 1 to 4 (one per corner of the logo); any other value gives the
  // default.
  const std::string& DebugMenuCode() const { return FDebugMenuCode; }
  // [Develop] TestMailAccount: the developer form's test address (empty: none).
  const std::string& TestMailAccount() const { return FTestMailAccount; }
  // [Links] ImHost: the instant-messaging service (empty: no consultation button).
  const std::string& ImHost() const { return FImHost; }
  // [Links] ImKey: the key of the consultation link.
  const std::string& ImKey() const { return FImKey; }
  // [Links] Hotline: the hotline text (empty: no hotline panel).
  const std::string& Hotline() const { return FHotline; }
  // [Links] AttachIconUrl: the folder of the mail templates' attachment icons.
  const std::string& AttachIconUrl() const { return FAttachIconUrl; }
  // [Links] SignOnHosts: further hosts that may receive a sign-on link,
  // separated by commas or blanks, lower-case (empty: none).
  const std::vector<std::string>& SignOnHosts() const { return FSignOnHosts; }

 private:
  std::string FDebugMenuCode = kDefaultDebugMenuCode;
  std::string FTestMailAccount;
  std::string FImHost;
  std::string FImKey = kDefaultImKey;
  std::string FHotline;
  std::string FAttachIconUrl = kDefaultAttachIconUrl;
  std::vector<std::string> FSignOnHosts;
};

}  // namespace ui
