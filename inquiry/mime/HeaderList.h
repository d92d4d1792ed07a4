#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace inquiry {

// One header line: a name and its unfolded value (UTF-8, not encoded).
struct THeaderLine {
  std::string Name;
  std::string Value;

  bool operator==(const THeaderLine&) const = default;
};

// Header lines in their order; names are compared without regard to case.
// A name may occur more than once (Received lines); Values reads the first.
class THeaderList {
 public:
  std::size_t Count() const { return FLines.size(); }
  bool Empty() const { return FLines.empty(); }
  const THeaderLine& operator[](std::size_t aIndex) const { return FLines[aIndex]; }
  auto begin() const { return FLines.begin(); }
  auto end() const { return FLines.end(); }

  // Index of the first line of that name, -1 when there is none.
  int IndexOfName(std::string_view aName) const;
  bool Contains(std::string_view aName) const { return IndexOfName(aName) >= 0; }
  // Value of the first line of that name; empty when there is none.
  std::string Values(std::string_view aName) const;
  // Replaces the value of the first line of that name, or appends a line;
  // an empty value removes every line of that name.
  void SetValues(std::string_view aName, std::string_view aValue);
  void Add(std::string_view aName, std::string_view aValue);
  void Clear() { FLines.clear(); }

  bool operator==(const THeaderList&) const = default;

 private:
  std::vector<THeaderLine> FLines;
};

}  // namespace inquiry
