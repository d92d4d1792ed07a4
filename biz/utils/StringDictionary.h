#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/rtti/ClassInfo.h"

namespace biz {

// A dictionary of texts by text key (compared exactly) that enumerates in
// insertion order; replacing a value keeps its key's place. Products and
// assistant messages keep their named values in it, so titles and the order
// of values sent to the server do not depend on hashing.
class TStringDictionary {
 public:
  using TPair = std::pair<std::string, std::string>;
  using const_iterator = std::vector<TPair>::const_iterator;

  std::size_t Count() const { return FPairs.size(); }
  bool IsEmpty() const { return FPairs.empty(); }
  void Clear();

  bool ContainsKey(std::string_view aKey) const { return Find(aKey) != nullptr; }
  // False (aValue untouched) when the key is absent.
  bool TryGetValue(std::string_view aKey, std::string& aValue) const;
  // The value, empty when the key is absent.
  std::string ValueOf(std::string_view aKey) const;
  // The same without a copy: valid until the dictionary changes.
  const std::string& ValueRef(std::string_view aKey) const;
  // Room for aCount pairs without growing.
  void Reserve(std::size_t aCount);
  // Adds the pair at the end, or replaces the value in its place.
  void AddOrSetValue(std::string_view aKey, std::string aValue);
  // False when the key is absent.
  bool Remove(std::string_view aKey);

  const_iterator begin() const { return FPairs.begin(); }
  const_iterator end() const { return FPairs.end(); }

  // The pairs as the detail printer shows them (ordered by key).
  vostra::TStringMap ToMap() const;

  bool operator==(const TStringDictionary& aOther) const { return FPairs == aOther.FPairs; }

 private:
  const std::string* Find(std::string_view aKey) const;

  // Looks keys up as views, without a text made for each look-up.
  struct TKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view aKey) const noexcept {
      return std::hash<std::string_view>()(aKey);
    }
  };

  std::vector<TPair> FPairs;
  std::unordered_map<std::string, std::size_t, TKeyHash, std::equal_to<>> FIndex;
};

}  // namespace biz
