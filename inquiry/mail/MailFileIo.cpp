/*
 * Reads and writes whole files for the mail code. The writers share WriteFile, which opens a
 * TAtomicFile, lets the caller's lambda fill it and then commits. ReadHtmlFile picks a decoding by
 * the leading bytes, and WriteHtmlFile puts the UTF-8 mark there, so a text written by one comes
 * back unchanged from the other.
 */
#include "inquiry/mail/MailFileIo.h"

#include <fstream>
#include <istream>
#include <iterator>
#include <system_error>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/error/Error.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "inquiry/mail/TempFileManager.h"

namespace inquiry {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string Utf16BytesToUtf8(std::string_view aBytes, bool aBigEndian) {
  // Each pair of bytes makes one unit: 41 00 read little-endian gives 0x0041, "A". The test on i +
  // 1 leaves out a lone last byte, so an odd length never reads past the end.
  std::u16string units;
  units.reserve(aBytes.size() / 2);
  for (std::size_t i = 0; i + 1 < aBytes.size(); i += 2) {
    auto first = static_cast<unsigned char>(aBytes[i]);
    auto second = static_cast<unsigned char>(aBytes[i + 1]);
    units.push_back(
        static_cast<char16_t>(aBigEndian ? (first << 8) | second : (second << 8) | first));
  }
  return vostra::Utf16ToUtf8(units);
}

// Writes through the atomic writer; aWrite fills the open file.
template <class F>
void WriteFile(const fs::path& aFile, F&& aWrite) {
  // The target path also decides the sync mode: SyncFor waits for the disk except inside this
  // run's temporary folder.
  vostra::TAtomicFile file(aFile, vostra::TAtomicFile::TReplace::Plain,
                           vostra::TAtomicFile::TAccess::OwnerOnly,
                           TTempFileManager::SyncFor(aFile));
  vostra::Ref<vostra::IError> error;
  // The short circuit keeps the order open, fill, commit. After a failed step the later ones do
  // not run, so half-filled content is never committed, and the message carries the error of the
  // step that failed.
  if (!file.Open(&error) || !aWrite(file, &error) || !file.Commit(&error))
    throw vostra::EInOutError(vostra::platform::PathToUtf8(aFile) + ": " +
                              vostra::TError::MessageOf(error));
}

}  // namespace

void WriteWholeFile(const fs::path& aFile, std::string_view aContent) {
  WriteFile(aFile, [&](vostra::TAtomicFile& aOut, vostra::PtrError aError) {
    return aOut.Write(aContent, aError);
  });
}

void CopyToFile(std::istream& aSource, const fs::path& aFile, std::string_view aBefore) {
  WriteFile(aFile, [&](vostra::TAtomicFile& aOut, vostra::PtrError aError) {
    return aOut.Write(aBefore, aError) && aOut.WriteFrom(aSource, aError);
  });
}

std::string ReadHtmlFile(const fs::path& aFile) {
  std::error_code ec;
  if (!fs::exists(aFile, ec)) return {};
  std::ifstream in(aFile, std::ios::binary);
  if (!in) throw vostra::EInOutError(vostra::platform::PathToUtf8(aFile));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw vostra::EInOutError(vostra::platform::PathToUtf8(aFile));
  // The view spares a copy while the marks are compared; it points into bytes, which must stay
  // unchanged until the conversion is done.
  std::string_view view(bytes);
  if (view.starts_with(kUtf8Bom)) return bytes.substr(kUtf8Bom.size());
  if (view.starts_with("\xFF\xFE")) return Utf16BytesToUtf8(view.substr(2), false);
  if (view.starts_with("\xFE\xFF")) return Utf16BytesToUtf8(view.substr(2), true);
  return bytes;
}

void WriteHtmlFile(const fs::path& aFile, std::string_view aContent) {
  WriteFile(aFile, [&](vostra::TAtomicFile& aOut, vostra::PtrError aError) {
    return aOut.Write(kUtf8Bom, aError) && aOut.Write(aContent, aError);
  });
}

}  // namespace inquiry
