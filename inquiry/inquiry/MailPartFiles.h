#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/core/Exception.h"

namespace inquiry {

// An archive that the ZIP layer cannot read or write; the message is libzip's.
class EZipException : public vostra::Exception {
 public:
  explicit EZipException(std::string aMessage)
      : vostra::Exception(std::move(aMessage), "EZipException") {}
};

// The files of the mail-part store: each part of a stored mail is
// <part id>.mcf, a plain copy, or <part id>.mcfz, a ZIP archive whose one
// entry is the part deflated. Every file is written whole through
// vostra::TAtomicFile, so a crash or a failed copy never leaves a torn file
// under its final name.

// A part is compressed from this size on.
inline constexpr std::int64_t kMinCompressedPartSize = 102'400;
// Deflate level of compressed parts. On a 5 MiB text, level 1 is six to
// seven times faster than the default level 6 and leaves 25 % of the text
// where level 6 leaves 19 %: a save blocks the editor, disk is cheap
// (bench/README.md, "mail parts").
inline constexpr int kPartDeflateLevel = 1;
// The most one extracted entry may grow to: an archive is read from the
// disk, and a crafted one could otherwise expand without bound.
inline constexpr std::uint64_t kMaxExtractedPartBytes = 256ull * 1024 * 1024;

// A valid part of that size, whose source file has that name, is stored
// compressed: at least kMinCompressedPartSize bytes and an extension (from
// the last dot, compared exactly) none of .rar .zip .7z .jpg .png .gif .jpeg.
bool IsCompressedPart(bool aValid, std::int64_t aSize, std::string_view aSourceFileName);

// Whether a part id has the form the store gives its parts: 32 hexadecimal
// digits. Ids come from a database file that anything may have written; only
// one of this form becomes a file name.
bool IsPartId(std::string_view aPartId);

// The part's files: <part id>.mcf and <part id>.mcfz right inside aMailsPath.
// An id that IsPartId refuses raises kTextPartIdRefused, as do all the
// operations below, which build their paths here.
std::filesystem::path PlainPartFile(const std::filesystem::path& aMailsPath,
                                    const std::string& aPartId);
std::filesystem::path ZipPartFile(const std::filesystem::path& aMailsPath,
                                  const std::string& aPartId);

// Stores aSource as the part's plain or compressed file (replacing one of
// that name); the archive's entry is named like the source file. EInOutError
// with the system's message when the source cannot be read or the file
// cannot be written, EZipException when the ZIP layer fails otherwise.
void StorePartFile(const std::filesystem::path& aSource, const std::filesystem::path& aMailsPath,
                   const std::string& aPartId, bool aCompress);

// Writes the part into aTarget: a copy of <part id>.mcf when it exists, else
// the first entry of <part id>.mcfz (the entry's name is never looked at).
// False, with nothing written, when neither exists or the archive has no
// entry. An archive that cannot be read raises EZipException, an entry that
// expands past aMaxBytes raises it too (aTarget is then not made), and
// EInOutError reports what the system refused.
bool ExtractPartFile(const std::filesystem::path& aMailsPath, const std::string& aPartId,
                     const std::filesystem::path& aTarget,
                     std::uint64_t aMaxBytes = kMaxExtractedPartBytes);

// Removes both files of the part; a missing one is no error. EInOutError
// when one stays.
void RemovePartFiles(const std::filesystem::path& aMailsPath, const std::string& aPartId);

// The ZIP layer itself: aTarget becomes an archive of aSource as its one
// entry aEntryName, deflated at aLevel (0 to 9).
void ZipOneFile(const std::filesystem::path& aSource, const std::string& aEntryName,
                const std::filesystem::path& aTarget, int aLevel);
// The first entry of aArchive into aTarget, at most aMaxBytes; false when
// the archive has no entry.
bool UnzipFirstEntry(const std::filesystem::path& aArchive, const std::filesystem::path& aTarget,
                     std::uint64_t aMaxBytes = kMaxExtractedPartBytes);

}  // namespace inquiry
