#include "framework/util/IniFile.h"

// UTF-8 kept as bytes; names folded in ASCII only, the same on every system.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

#include "framework/core/Exception.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"

namespace vostra {

struct TIniFile::TImpl {
  // Unicode on (UTF-8 kept as bytes, byte-order mark skipped), one value per
  // key (a repeated key keeps its last value), no multi-line values.
  CSimpleIniA Ini{true, false, false};
};

namespace {

std::string Str(std::string_view aText) { return std::string(aText); }

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// INI files are settings: anything bigger is no INI file of ours.
constexpr std::size_t kMaxIniFileBytes = 16 * 1024 * 1024;

// The whole file, or why it could not be read whole.
std::string ReadWholeFile(const std::filesystem::path& aFile, std::string& aContent) {
  std::ifstream in(aFile, std::ios::binary);
  if (!in) return "cannot be opened";
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    aContent.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (aContent.size() > kMaxIniFileBytes) return "is larger than 16 MiB";
  }
  if (in.bad()) return "cannot be read";
  return {};
}

// Blanks the lines that open a section and never close it. The parser skips
// such a line but keeps its start as the section of the keys that follow, so
// they would be filed under a name made of the broken line and the next key,
// and a save would write them somewhere else. Blank, the line is skipped.
void BlankUnclosedSectionLines(std::string& aText) {
  auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
  std::size_t i = aText.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  while (i < aText.size()) {
    while (i < aText.size() && (aText[i] == ' ' || aText[i] == '\t' || isLineEnd(aText[i]))) ++i;
    std::size_t end = i;
    while (end < aText.size() && !isLineEnd(aText[end])) ++end;
    if (i < end && aText[i] == '[' &&
        std::string_view(aText).substr(i, end - i).find(']') == std::string_view::npos)
      std::fill(aText.begin() + static_cast<std::ptrdiff_t>(i),
                aText.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    i = end;
  }
}

enum class TIniPart { Section, Key, Value };

// Why aText cannot be written as it stands, or nothing. A name with a line
// break, "=", "[" or "]" would be read back as other keys or sections, a key
// that starts with ";" or "#" as a comment; a value with a line break as
// further lines; a NUL would cut any of them. Values are not escaped: an
// escape would change how existing files with backslashes read.
std::optional<std::string> Unwritable(std::string_view aText, TIniPart aPart) {
  if (aText.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    return "holds a line break or NUL";
  if (aPart == TIniPart::Value) return std::nullopt;
  if (aText.find_first_of("=[]") != std::string_view::npos) return "holds \"=\", \"[\" or \"]\"";
  if (aPart == TIniPart::Key && !aText.empty() && (aText.front() == ';' || aText.front() == '#'))
    return "starts like a comment";
  return std::nullopt;
}

void CheckWritable(std::string_view aSection, std::string_view aKey, std::string_view aValue) {
  auto refuse = [](std::string_view aWhat, std::string_view aText, const std::string& aWhy) {
    throw EIniFileException(std::string(aWhat) + " \"" + std::string(aText) + "\" " + aWhy);
  };
  if (auto why = Unwritable(aSection, TIniPart::Section)) refuse("INI section", aSection, *why);
  if (auto why = Unwritable(aKey, TIniPart::Key)) refuse("INI key", aKey, *why);
  if (auto why = Unwritable(aValue, TIniPart::Value)) refuse("INI value of", aKey, *why);
}

std::vector<std::string> SortedNames(CSimpleIniA::TNamesDepend& aNames) {
  aNames.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> result;
  result.reserve(aNames.size());
  for (const auto& e : aNames) result.emplace_back(e.pItem);
  return result;
}

}  // namespace

TIniFile::TIniFile(std::filesystem::path aFile)
    : FFileName(std::move(aFile)), FImpl(std::make_unique<TImpl>()) {
  std::error_code ec;
  auto status = std::filesystem::status(FFileName, ec);
  if (!std::filesystem::exists(status)) return;
  std::string content;
  if (!std::filesystem::is_regular_file(status))
    FNotReadWhole = "is no regular file";
  else
    FNotReadWhole = ReadWholeFile(FFileName, content);
  // The parser stops at a NUL: what follows would be lost on the next save.
  if (FNotReadWhole.empty() && content.find('\0') != std::string::npos)
    FNotReadWhole = "holds a NUL";
  if (FNotReadWhole.empty()) {
    BlankUnclosedSectionLines(content);
    if (FImpl->Ini.LoadData(content) < 0) FNotReadWhole = "cannot be parsed";
  }
  if (!FNotReadWhole.empty()) {
    FImpl->Ini.Reset();
    return;
  }
  FLoaded = true;
}

TIniFile::~TIniFile() = default;

bool TIniFile::SectionExists(std::string_view aSection) const {
  std::lock_guard lock(FLock);
  return FImpl->Ini.GetSection(Str(aSection).c_str()) != nullptr;
}

bool TIniFile::ValueExists(std::string_view aSection, std::string_view aKey) const {
  std::lock_guard lock(FLock);
  return FImpl->Ini.GetValue(Str(aSection).c_str(), Str(aKey).c_str(), nullptr) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view aSection) const {
  std::lock_guard lock(FLock);
  CSimpleIniA::TNamesDepend keys;
  FImpl->Ini.GetAllKeys(Str(aSection).c_str(), keys);
  return SortedNames(keys);
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::lock_guard lock(FLock);
  CSimpleIniA::TNamesDepend sections;
  FImpl->Ini.GetAllSections(sections);
  return SortedNames(sections);
}

std::optional<std::string> TIniFile::Lookup(std::string_view aSection,
                                            std::string_view aKey) const {
  std::lock_guard lock(FLock);
  const char* v = FImpl->Ini.GetValue(Str(aSection).c_str(), Str(aKey).c_str(), nullptr);
  if (!v) return std::nullopt;
  return std::string(v);
}

std::string TIniFile::ReadString(std::string_view aSection, std::string_view aKey,
                                 std::string_view aDefault) const {
  return Lookup(aSection, aKey).value_or(std::string(aDefault));
}

namespace {

// Decimal or hexadecimal ("0x" or "$") with an optional sign, as INI files write numbers.
bool ParseIniInteger(std::string_view aText, int& aValue) {
  std::string t = Trim(aText);
  std::string_view s = t;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  auto magnitude = ParseDigits<long long>(s, base);
  if (!magnitude) return false;
  long long v = negative ? -*magnitude : *magnitude;
  if (v < INT_MIN || v > INT_MAX) return false;
  aValue = static_cast<int>(v);
  return true;
}

}  // namespace

int TIniFile::ReadInteger(std::string_view aSection, std::string_view aKey, int aDefault) const {
  auto text = Lookup(aSection, aKey);
  int value = 0;
  return text && ParseIniInteger(*text, value) ? value : aDefault;
}

bool TIniFile::ReadBool(std::string_view aSection, std::string_view aKey, bool aDefault) const {
  auto found = Lookup(aSection, aKey);
  if (!found) return aDefault;
  std::string text = Trim(*found);
  if (SameText(text, "true")) return true;
  if (SameText(text, "false")) return false;
  int value = 0;
  return ParseIniInteger(text, value) ? value != 0 : aDefault;
}

void TIniFile::WriteString(std::string_view aSection, std::string_view aKey,
                           std::string_view aValue) {
  CheckWritable(aSection, aKey, aValue);
  std::lock_guard lock(FLock);
  FImpl->Ini.SetValue(Str(aSection).c_str(), Str(aKey).c_str(), Str(aValue).c_str());
}

void TIniFile::WriteInteger(std::string_view aSection, std::string_view aKey, int aValue) {
  WriteString(aSection, aKey, std::to_string(aValue));
}

void TIniFile::WriteBool(std::string_view aSection, std::string_view aKey, bool aValue) {
  WriteString(aSection, aKey, aValue ? "1" : "0");
}

void TIniFile::DeleteKey(std::string_view aSection, std::string_view aKey) {
  std::lock_guard lock(FLock);
  FImpl->Ini.Delete(Str(aSection).c_str(), Str(aKey).c_str(), false);
}

void TIniFile::EraseSection(std::string_view aSection) {
  std::lock_guard lock(FLock);
  FImpl->Ini.Delete(Str(aSection).c_str(), nullptr);
}

bool TIniFile::UpdateFile(PtrError aError) {
  if (!FNotReadWhole.empty())
    return TError::SetErrorResult(
        false, aError,
        MakeRef<TError>(ecOtherError, "INI file " + platform::PathToUtf8(FFileName) + " " +
                                          FNotReadWhole + " and is not overwritten"));
  std::string text;
  {
    std::lock_guard lock(FLock);
    if (FImpl->Ini.Save(text, false) < 0)
      return TError::SetErrorResult(false, aError,
                                    MakeRef<TError>(ecOtherError, "INI text could not be made"));
  }
  // Loading drops a byte-order mark at the start, so a first key that starts
  // with U+FEFF gets one in front to keep its own.
  if (text.starts_with(kUtf8Bom)) text.insert(0, kUtf8Bom);
  Ref<IError> error;
  if (TAtomicFile::WriteWhole(FFileName, text, &error, TAtomicFile::TReplace::KeepLinkAndMode))
    return true;
  return TError::SetErrorResult(
      false, aError,
      MakeRef<TError>(ecOtherError, "cannot write INI file " + platform::PathToUtf8(FFileName) +
                                        ": " + error->OError()->Message()));
}

}  // namespace vostra
