#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace inquiry {

// Whole files of the mail side, readable by the user alone. A file inside
// this run's temporary folder is not waited for until it is on the disk: the
// next start removes it anyway.

// Writes aContent whole (vostra::TAtomicFile); EInOutError on failure.
void WriteWholeFile(const std::filesystem::path& aFile, std::string_view aContent);
// Writes aBefore, then aSource from its position to its end, into aFile;
// EInOutError on failure.
void CopyToFile(std::istream& aSource, const std::filesystem::path& aFile,
                std::string_view aBefore = {});

// The text of an HTML file as UTF-8, by its byte-order mark: a UTF-8 mark is
// dropped, a UTF-16 text (either byte order) is converted; without a mark
// the bytes are taken as UTF-8. Empty for a missing file; EInOutError when
// the file exists and cannot be read.
std::string ReadHtmlFile(const std::filesystem::path& aFile);
// Writes aContent as UTF-8 with a byte-order mark.
void WriteHtmlFile(const std::filesystem::path& aFile, std::string_view aContent);

}  // namespace inquiry
