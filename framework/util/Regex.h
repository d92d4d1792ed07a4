#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vostra {

// What the log says, once per pattern, when a pattern cannot be used.
inline constexpr const char* kTextRegexInvalid = "正则表达式无效";
inline constexpr const char* kTextRegexLimit = "正则表达式超出匹配限制";

// The groups of one match: group 0 is the whole match.
class TRegexMatch {
 public:
  // Number of groups including group 0; 0 before a match.
  int Count() const { return static_cast<int>(FGroups.size()); }
  // The group took part in the match.
  bool IsSet(int aGroup) const;
  // The group's text; empty when it is not set or out of range.
  std::string Group(int aGroup) const;
  // Byte offset of the group in the subject; std::string::npos when not set.
  std::size_t Offset(int aGroup) const;
  // Byte length of the group; 0 when not set.
  std::size_t Length(int aGroup) const;

 private:
  friend class TRegex;
  struct TGroup {
    std::size_t Offset = std::string::npos;
    std::size_t Length = 0;
  };
  std::vector<TGroup> FGroups;
  std::string FSubject;
};

// One compiled PCRE2 pattern for the whole program (UTF-8, Unicode). A
// search is never anchored unless the pattern says so and never accepts an
// empty match. Patterns come from data files and run on what users type, so
// every search is bounded by a match limit and a depth limit: running into
// either, like a pattern that does not compile, counts as "no match" and is
// logged once for the pattern at warning level. One object may be searched
// by several threads at once; set the limits before sharing it.
class TRegex {
 public:
  enum TOption : unsigned {
    roNone = 0,
    roCaseless = 1,   // letters match without regard to case
    roDotAll = 2,     // "." also matches line breaks
    roMultiLine = 4,  // "^" and "$" match at every line start and end
  };

  // Enough for every sensible pattern on an input field's text, small enough
  // that a runaway pattern gives up within milliseconds.
  static constexpr std::uint32_t kDefaultMatchLimit = 1'000'000;
  static constexpr std::uint32_t kDefaultDepthLimit = 10'000;

  // Compiles at once; an invalid pattern makes an object that never matches.
  // Line ends are CR, LF or CR LF.
  explicit TRegex(std::string_view aPattern, unsigned aOptions = roNone);
  ~TRegex();
  TRegex(const TRegex&) = delete;
  TRegex& operator=(const TRegex&) = delete;

  const std::string& Pattern() const { return FPattern; }
  bool IsValid() const { return static_cast<bool>(FCode); }
  // Why the pattern did not compile; empty when it did.
  const std::string& ErrorText() const { return FErrorText; }

  std::uint32_t MatchLimit() const { return FMatchLimit.load(std::memory_order_relaxed); }
  void SetMatchLimit(std::uint32_t aLimit) { FMatchLimit.store(aLimit, std::memory_order_relaxed); }
  std::uint32_t DepthLimit() const { return FDepthLimit.load(std::memory_order_relaxed); }
  void SetDepthLimit(std::uint32_t aLimit) { FDepthLimit.store(aLimit, std::memory_order_relaxed); }

  // A non-empty match exists in aSubject.
  bool IsMatch(std::string_view aSubject) const;
  // The first non-empty match at or after byte aStart, with its groups.
  bool Search(std::string_view aSubject, TRegexMatch& aMatch, std::size_t aStart = 0) const;
  // Replaces every match; the replacement may name groups as $1 or ${name}.
  // False (aResult untouched) when the pattern or a limit fails.
  bool ReplaceAll(std::string_view aSubject, std::string_view aReplacement,
                  std::string& aResult) const;

 private:
  struct TCode;
  struct TMatchState;
  class TStateLease;
  enum class TFailure { None, NoMatch, Failed };
  void LogOnce(const char* aText, const std::string& aDetail) const;
  TFailure Run(std::string_view aSubject, std::size_t aStart, TRegexMatch* aMatch) const;

  std::string FPattern;
  std::string FErrorText;
  std::unique_ptr<TCode> FCode;
  std::atomic<std::uint32_t> FMatchLimit{kDefaultMatchLimit};
  std::atomic<std::uint32_t> FDepthLimit{kDefaultDepthLimit};
  mutable std::atomic<bool> FLogged{false};
  // The state the last search gave back; nil while a search holds it.
  mutable std::atomic<TMatchState*> FSpareState{nullptr};
};

}  // namespace vostra
