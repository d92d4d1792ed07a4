#pragma once

#include <filesystem>

#include "framework/error/Error.h"

namespace standin {

class TStandin;

// Points an AppConfig.Ini at the stand-in: the [Server] addresses of the
// business, file and update servers and of the web site. Every other key of
// the file stays. False, with the reason in aError, when the file cannot be
// written.
bool WriteServerAddresses(const std::filesystem::path& aIniFile, const TStandin& aStandin,
                          vostra::PtrError aError = nullptr);

// Points Orvane.cfg at the stand-in: [QuellinServer] Url (the mail service)
// and FileManagerServerUrl, and [Links] AttachIconUrl (the mail templates'
// icon folder). Every other key of the file stays.
bool WriteMailServiceAddresses(const std::filesystem::path& aIniFile, const TStandin& aStandin,
                               vostra::PtrError aError = nullptr);

}  // namespace standin
