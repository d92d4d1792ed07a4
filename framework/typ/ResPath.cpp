/*
 * Builds, compares, hashes and stores immutable sequences of resource ids. Where Parent, Prefix,
 * Append and AppendIds need a new path, they go through CreateFromParts, which hands a fresh
 * vector to the public constructor; nil ids are refused there, so later code dereferences ids
 * unchecked. Encode writes a header and the Base64 of a binary block through TBlockWriter, and
 * Decode reads the same fields in the same order through TBlockReader, so the two must change
 * together.
 */
#include "framework/typ/ResPath.h"

#include <cstring>
#include <limits>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/util/Base64.h"

namespace vostra {

namespace {

void CheckIds(const std::vector<IResId>& aIds) {
  for (const auto& id : aIds)
    if (!id) throw Exception(kTextBadResPathParts);
}

// The versioned block of the stored form, little-endian.
class TBlockWriter {
 public:
  void UInt64(std::uint64_t aValue) {
    for (int i = 0; i < 8; ++i) FBytes.push_back(static_cast<char>((aValue >> (8 * i)) & 0xFF));
  }
  void Int32(std::int32_t aValue) {
    // Shifting the unsigned value writes a negative number as its two's complement bytes.
    auto u = static_cast<std::uint32_t>(aValue);
    for (int i = 0; i < 4; ++i) FBytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  // UTF-8 byte count in 7-bit groups, least significant first, then the bytes.
  void String(const std::string& aText) {
    auto n = static_cast<std::uint32_t>(aText.size());
    // A length of 300 is written as AC 02: the low seven bits 0x2C with the continue bit 0x80,
    // then 300 >> 7 = 2.
    while (n >= 0x80) {
      FBytes.push_back(static_cast<char>((n & 0x7F) | 0x80));
      n >>= 7;
    }
    FBytes.push_back(static_cast<char>(n));
    FBytes += aText;
  }
  const std::string& Bytes() const { return FBytes; }

 private:
  std::string FBytes;
};

// Reads the block from untrusted text: every read checks the bytes left.
class TBlockReader {
 public:
  // Keeps only a view, so the bytes must outlive the reader.
  explicit TBlockReader(std::string_view aBytes) : FBytes(aBytes) {}

  bool UInt64(std::uint64_t& aValue) {
    if (Left() < 8) return false;
    aValue = 0;
    for (int i = 0; i < 8; ++i) aValue |= static_cast<std::uint64_t>(Byte(FPos + i)) << (8 * i);
    FPos += 8;
    return true;
  }
  bool Int32(std::int32_t& aValue) {
    if (Left() < 4) return false;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(Byte(FPos + i)) << (8 * i);
    aValue = static_cast<std::int32_t>(u);
    FPos += 4;
    return true;
  }
  // A length longer than five groups, beyond 32 bits or beyond the bytes left
  // fails, as does text that is not UTF-8.
  bool String(std::string& aText) {
    // Collected in 64 bits because five groups carry 35: a fifth group above 0x0F would lose its
    // top bits in a 32-bit value and slip past the range check below.
    std::uint64_t length = 0;
    for (int group = 0;; ++group) {
      if (group == 5 || Left() < 1) return false;
      std::uint8_t b = Byte(FPos++);
      length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * group);
      if ((b & 0x80) == 0) break;
    }
    if (length > std::numeric_limits<std::uint32_t>::max() || length > Left()) return false;
    aText.assign(FBytes.substr(FPos, static_cast<std::size_t>(length)));
    FPos += static_cast<std::size_t>(length);
    return IsValidUtf8(aText);
  }

 private:
  // Cannot wrap below zero, since FPos advances only after a check that the bytes are there.
  std::size_t Left() const { return FBytes.size() - FPos; }
  // The cast keeps a byte such as 0xFF at 255; a signed char would widen to -1 and set all the
  // higher bits.
  std::uint8_t Byte(std::size_t aPos) const { return static_cast<std::uint8_t>(FBytes[aPos]); }

  std::string_view FBytes;
  std::size_t FPos = 0;
};

}  // namespace

// Checks the member, because aResIds has already been moved from.
TResPath::TResPath(std::vector<IResId> aResIds) : FIds(std::move(aResIds)) { CheckIds(FIds); }

TResPath::TResPath(std::initializer_list<IResId> aResIds) : FIds(aResIds) { CheckIds(FIds); }

IResPath TResPath::CreateFromParts(std::span<const IResId> aSource, std::optional<int> aCount,
                                   std::span<const IResId> aMore, const IResId* aOne) {
  std::size_t count = aSource.size();
  if (aCount) {
    // A count given with an empty source is refused even when it is 0; Parent and Prefix return
    // earlier in the cases that would lead here.
    if (*aCount < 0 || aSource.empty() || static_cast<std::size_t>(*aCount) > aSource.size())
      throw Exception(kTextBadResPathParts);
    count = static_cast<std::size_t>(*aCount);
  }
  std::vector<IResId> ids;
  ids.reserve(count + aMore.size() + (aOne ? 1 : 0));
  ids.insert(ids.end(), aSource.begin(), aSource.begin() + static_cast<std::ptrdiff_t>(count));
  ids.insert(ids.end(), aMore.begin(), aMore.end());
  if (aOne) ids.push_back(*aOne);
  return MakeRef<TResPath>(std::move(ids));
}

IResPath TResPath::Root() {
  // Made once and kept for the life of the process, so that no object that
  // outlives static destruction can hold a dangling root.
  static TResPath* const root = [] {
    auto* path = new TResPath();
    // This reference is never given back, so the object survives when all callers have let go.
    path->_AddRef();
    return path;
  }();
  return IResPath(root);
}

IResPath TResPath::Parent() const {
  if (FIds.empty()) return nullptr;
  if (FIds.size() == 1) return Root();
  return CreateFromParts(FIds, Count() - 1);
}

IResPath TResPath::Prefix(int aLength) const {
  if (aLength < 0) return nullptr;
  // Tested before the comparison with Count, so an empty path built by a public constructor also
  // yields the shared root and not itself.
  if (aLength == 0) return Root();
  if (aLength >= Count()) return Self();
  return CreateFromParts(FIds, aLength);
}

bool TResPath::HasPrefix(const IResPath& aPrefix) const {
  // The smaller count keeps both indexes below in range. A root prefix has count 0, so the loop is
  // skipped and every path with ids has it as a prefix.
  if (!aPrefix || aPrefix->Count() >= Count() || IsRoot()) return false;
  for (int i = 0; i < aPrefix->Count(); ++i)
    if (!TResId::Equal(aPrefix->FIds[i], FIds[i])) return false;
  return true;
}

// Passing the address makes a nil id count as given, so it is refused by the constructor instead
// of being left out unnoticed.
IResPath TResPath::Append(const IResId& aId) const { return CreateFromParts(FIds, {}, {}, &aId); }

IResPath TResPath::AppendIds(std::span<const IResId> aIds) const {
  return CreateFromParts(FIds, {}, aIds);
}

bool TResPath::SameValue(const TResPath& aLeft, const TResPath& aRight) {
  if (&aLeft == &aRight) return true;
  if (aLeft.FIds.size() != aRight.FIds.size()) return false;
  for (std::size_t i = 0; i < aLeft.FIds.size(); ++i)
    if (!TResId::Equal(aLeft.FIds[i], aRight.FIds[i])) return false;
  return true;
}

bool TResPath::Equal(const IResPath& aLeft, const IResPath& aRight) {
  return aLeft && aRight && SameValue(*aLeft, *aRight);
}

bool TResPath::Equals(const Ref<IArcObject>& aObj) const {
  if (!aObj) return false;
  auto* other = dynamic_cast<TResPath*>(aObj->GetObject());
  return other && SameValue(*this, *other);
}

std::int32_t TResPath::GetHashCode() const {
  std::int32_t cached = FHashCode.load(std::memory_order_relaxed);
  if (cached != 0) return cached;
  std::uint32_t h = 1;
  // Order matters: id hashes 2 and 3 give 31 * (31 * 1 + 2) + 3 = 1026, while 3 and 2 give 1056.
  // The root hashes to 1.
  for (const auto& id : FIds) h = 31u * h + static_cast<std::uint32_t>(id->GetHashCode());
  cached = static_cast<std::int32_t>(h);
  FHashCode.store(cached, std::memory_order_relaxed);
  return cached;
}

std::string TResPath::EscapeItem(std::string_view aItem) {
  std::string out;
  out.reserve(aItem.size());
  // Bytes of multi-byte UTF-8 sequences are all >= 0x80, so working on bytes
  // escapes exactly the UTF-16 code units below 31, "%" and "\".
  for (char c : aItem) {
    // Unsigned, because a negative char from a multi-byte character would pass the test for
    // control characters.
    auto u = static_cast<unsigned char>(c);
    if (c == '%') {
      out += "%%";
    } else if (c == '\\' || u < 31) {
      AppendPercentHex(out, u);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string TResPath::ToString() const {
  if (FIds.empty()) return "\\";
  std::string out;
  for (const auto& id : FIds) {
    out.push_back('\\');
    // Separators inside an id are escaped here, so each plain "\" in the result starts an item.
    out += EscapeItem(id->ToString());
  }
  return out;
}

std::string TResPath::Encode(const IResPath& aPath) {
  if (!aPath) return {};
  TBlockWriter block;
  // The version goes first, so Decode can refuse a block written under another type table before
  // it looks up names.
  block.UInt64(TResTypeUtils::VersionUid());
  block.Int32(aPath->Count());
  for (const auto& id : aPath->FIds) {
    block.String(TResTypeUtils::Name(id->Typ()));
    block.String(id->Id());
  }
  return std::string(kResPathHeader) + Base64Encode(block.Bytes());
}

IResPath TResPath::Decode(std::string_view aStr) noexcept {
  try {
    if (aStr.size() < kResPathHeader.size() ||
        aStr.substr(0, kResPathHeader.size()) != kResPathHeader)
      return nullptr;
    std::optional<std::string> bytes = Base64Decode(aStr.substr(kResPathHeader.size()));
    if (!bytes) return nullptr;

    TBlockReader block(*bytes);
    std::uint64_t version = 0;
    std::int32_t count = 0;
    if (!block.UInt64(version) || version != TResTypeUtils::VersionUid()) return nullptr;
    if (!block.Int32(count) || count < 0) return nullptr;

    // No reserve by the count read: every id must first be read from bytes that exist.
    std::vector<IResId> ids;
    std::string name, id;
    for (std::int32_t i = 0; i < count; ++i) {
      if (!block.String(name) || !block.String(id)) return nullptr;
      Ref<IResType> type = TResTypeUtils::TypeOf(name);
      // One unknown type name rejects the whole path; no shortened path is returned.
      if (!type) return nullptr;
      // The moved-from id is filled anew by the next String call.
      ids.push_back(MakeRef<TResId>(std::move(type), std::move(id)));
    }
    if (ids.empty()) return Root();
    return MakeRef<TResPath>(std::move(ids));
  } catch (...) {
    // Also turns the exception raised while no type table is installed into nil.
    return nullptr;
  }
}

}  // namespace vostra
