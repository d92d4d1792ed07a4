/*
 * Keeps key/value pairs in a vector for insertion order, beside a hash index from each key to its
 * position there. Look-ups go through Find, which turns the index entry into a pointer into the
 * vector. Every change must leave both in step: FIndex[key] is the place of that key's pair in
 * FPairs.
 */
#include "biz/utils/StringDictionary.h"

namespace biz {

void TStringDictionary::Clear() {
  FPairs.clear();
  FIndex.clear();
}

const std::string* TStringDictionary::Find(std::string_view aKey) const {
  auto it = FIndex.find(aKey);
  return it == FIndex.end() ? nullptr : &FPairs[it->second].second;
}

bool TStringDictionary::TryGetValue(std::string_view aKey, std::string& aValue) const {
  const std::string* value = Find(aKey);
  if (!value) return false;
  aValue = *value;
  return true;
}

std::string TStringDictionary::ValueOf(std::string_view aKey) const {
  const std::string* value = Find(aKey);
  return value ? *value : std::string();
}

const std::string& TStringDictionary::ValueRef(std::string_view aKey) const {
  static const std::string kNone;
  const std::string* value = Find(aKey);
  return value ? *value : kNone;
}

void TStringDictionary::Reserve(std::size_t aCount) {
  FPairs.reserve(aCount);
  FIndex.reserve(aCount);
}

void TStringDictionary::AddOrSetValue(std::string_view aKey, std::string aValue) {
  auto [it, added] = FIndex.try_emplace(std::string(aKey), FPairs.size());
  if (added)
    FPairs.emplace_back(it->first, std::move(aValue));
  else
    FPairs[it->second].second = std::move(aValue);
}

bool TStringDictionary::Remove(std::string_view aKey) {
  auto it = FIndex.find(aKey);
  if (it == FIndex.end()) return false;
  const std::size_t position = it->second;
  FIndex.erase(it);
  FPairs.erase(FPairs.begin() + static_cast<std::ptrdiff_t>(position));
  // Erasing moves each later pair one place down, so their positions follow. With a, b, c at 0, 1,
  // 2, removing b leaves c at 1. This visits the whole index.
  for (auto& [key, index] : FIndex)
    if (index > position) --index;
  return true;
}

vostra::TStringMap TStringDictionary::ToMap() const {
  return vostra::TStringMap(FPairs.begin(), FPairs.end());
}

}  // namespace biz
