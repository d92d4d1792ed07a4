/*
 * Compiles a PCRE2 pattern once and runs bounded searches and replacements with it. The
 * constructor keeps either the compiled code or an error text; IsMatch and Search go through Run,
 * while ReplaceAll calls PCRE2's substitution itself. A search or replacement borrows a match
 * state through a lease, which brings the limits up to date before PCRE2 uses them. Threads share
 * the compiled code read-only, and the spare state and the logged flag are atomics.
 */
#include "framework/util/Regex.h"

// Must stand before the include: pcre2.h maps its generic names to the 8-bit functions by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <new>
#include <optional>

#include "framework/log/Log.h"

namespace vostra {

namespace {

std::string PcreErrorText(int aCode) {
  PCRE2_UCHAR buffer[256];
  int length = pcre2_get_error_message(aCode, buffer, sizeof buffer);
  // A negative length means that PCRE2 does not know the code or that the text did not fit.
  if (length < 0) return "PCRE2 error " + std::to_string(aCode);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// Tells a search that was cut short from other errors, which are logged with a different text. The
// heap limit is not set here, so PCRE2's own applies.
bool IsLimit(int aCode) {
  return aCode == PCRE2_ERROR_MATCHLIMIT || aCode == PCRE2_ERROR_DEPTHLIMIT ||
         aCode == PCRE2_ERROR_HEAPLIMIT;
}

void FreeMatchData(pcre2_match_data* aData) { pcre2_match_data_free(aData); }
void FreeMatchContext(pcre2_match_context* aContext) { pcre2_match_context_free(aContext); }

}  // namespace

struct TRegex::TCode {
  pcre2_code* Code = nullptr;
  ~TCode() { pcre2_code_free(Code); }
};

// What one search needs besides the pattern: the match block (sized for the
// pattern's groups) and the limits. A search takes the pattern's spare state,
// or makes one when another thread holds it, and gives it back when done, so
// one thread searching over and over makes no new one.
struct TRegex::TMatchState {
  std::unique_ptr<pcre2_match_data, decltype(&FreeMatchData)> Data{nullptr, &FreeMatchData};
  std::unique_ptr<pcre2_match_context, decltype(&FreeMatchContext)> Context{nullptr,
                                                                            &FreeMatchContext};
  // The limits set on Context; none yet on a new one.
  std::optional<std::uint32_t> MatchLimit;
  std::optional<std::uint32_t> DepthLimit;
};

class TRegex::TStateLease {
 public:
  // Takes the spare state by swapping in null, so two threads can never get the same one. FCode
  // must be set: callers test it first.
  explicit TStateLease(const TRegex& aRegex)
      : FRegex(aRegex), FState(aRegex.FSpareState.exchange(nullptr)) {
    if (!FState) {
      FState = new TMatchState;
      FState->Data.reset(pcre2_match_data_create_from_pattern(FRegex.FCode->Code, nullptr));
      FState->Context.reset(pcre2_match_context_create(nullptr));
      // The destructor does not run when the constructor throws, so the half-made state is freed
      // here.
      if (!FState->Data || !FState->Context) {
        delete FState;
        throw std::bad_alloc();
      }
    }
    // The limits may have been set since the state was last used.
    if (const std::uint32_t limit = FRegex.MatchLimit(); limit != FState->MatchLimit) {
      // A new state holds no limit, which compares unequal to every number, so both limits are set
      // on its first use.
      pcre2_set_match_limit(FState->Context.get(), limit);
      FState->MatchLimit = limit;
    }
    if (const std::uint32_t limit = FRegex.DepthLimit(); limit != FState->DepthLimit) {
      pcre2_set_depth_limit(FState->Context.get(), limit);
      FState->DepthLimit = limit;
    }
  }
  ~TStateLease() {
    TMatchState* none = nullptr;
    // The state goes back only into an empty slot. When two searches overlap, the first to end
    // fills the slot and the other deletes its state, so at most one spare is kept.
    if (!FRegex.FSpareState.compare_exchange_strong(none, FState)) delete FState;
  }
  TStateLease(const TStateLease&) = delete;
  TStateLease& operator=(const TStateLease&) = delete;

  pcre2_match_data* Data() const { return FState->Data.get(); }
  pcre2_match_context* Context() const { return FState->Context.get(); }

 private:
  const TRegex& FRegex;
  TMatchState* FState;
};

bool TRegexMatch::IsSet(int aGroup) const {
  // The negative test comes before the cast, which would turn -1 into a huge index. Group, Offset
  // and Length rely on this check.
  return aGroup >= 0 && aGroup < Count() &&
         FGroups[static_cast<std::size_t>(aGroup)].Offset != std::string::npos;
}

std::string TRegexMatch::Group(int aGroup) const {
  if (!IsSet(aGroup)) return {};
  const TGroup& g = FGroups[static_cast<std::size_t>(aGroup)];
  return FSubject.substr(g.Offset, g.Length);
}

std::size_t TRegexMatch::Offset(int aGroup) const {
  return IsSet(aGroup) ? FGroups[static_cast<std::size_t>(aGroup)].Offset : std::string::npos;
}

std::size_t TRegexMatch::Length(int aGroup) const {
  return IsSet(aGroup) ? FGroups[static_cast<std::size_t>(aGroup)].Length : 0;
}

TRegex::TRegex(std::string_view aPattern, unsigned aOptions) : FPattern(aPattern) {
  // Invalid UTF-8 in a subject then simply does not match instead of failing.
  std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (aOptions & roCaseless) options |= PCRE2_CASELESS;
  if (aOptions & roDotAll) options |= PCRE2_DOTALL;
  if (aOptions & roMultiLine) options |= PCRE2_MULTILINE;

  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  // Without a context the pattern still compiles, but with the line ends PCRE2 was built for.
  if (context) pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FPattern.data()), FPattern.size(),
                                   options, &errorCode, &errorOffset, context);
  pcre2_compile_context_free(context);
  if (code) {
    FCode = std::make_unique<TCode>();
    FCode->Code = code;
  } else {
    // FCode stays null here, and that is what marks the pattern as invalid for Run and ReplaceAll.
    // The offset counts bytes into the pattern.
    FErrorText = PcreErrorText(errorCode) + " (offset " + std::to_string(errorOffset) + ")";
  }
}

// No search may still be running: its lease would hand a state back to a destroyed object.
TRegex::~TRegex() { delete FSpareState.load(); }

void TRegex::LogOnce(const char* aText, const std::string& aDetail) const {
  // The exchange lets one thread through even when several fail at once. Both kinds of failure
  // share the flag, so after a limit message an invalid-pattern message is not logged either.
  if (FLogged.exchange(true)) return;
  TLog::O(lolWorn, aText, FPattern + " : " + aDetail);
}

TRegex::TFailure TRegex::Run(std::string_view aSubject, std::size_t aStart,
                             TRegexMatch* aMatch) const {
  if (!FCode) {
    LogOnce(kTextRegexInvalid, FErrorText);
    return TFailure::Failed;
  }
  // PCRE2 reports a start past the end as an error, which would use up the pattern's one log line;
  // here it is a plain miss.
  if (aStart > aSubject.size()) return TFailure::NoMatch;
  TStateLease state(*this);
  // PCRE2_NOTEMPTY makes the search go on past empty matches: "a*" on "bab" finds the "a" at
  // offset 1, not the empty text at 0.
  int rc = pcre2_match(FCode->Code, reinterpret_cast<PCRE2_SPTR>(aSubject.data()), aSubject.size(),
                       aStart, PCRE2_NOTEMPTY, state.Data(), state.Context());
  if (rc == PCRE2_ERROR_NOMATCH) return TFailure::NoMatch;
  if (rc < 0) {
    LogOnce(IsLimit(rc) ? kTextRegexLimit : kTextRegexInvalid, PcreErrorText(rc));
    return TFailure::Failed;
  }
  if (aMatch) {
    const std::uint32_t pairs = pcre2_get_ovector_count(state.Data());
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(state.Data());
    // The subject is copied because Group cuts from it later, when the caller's view may be gone.
    aMatch->FSubject.assign(aSubject);
    aMatch->FGroups.assign(pairs, {});
    for (std::uint32_t i = 0; i < pairs; ++i) {
      // Groups that took no part keep npos. "(a)|(b)" on "xb" gives three pairs: group 0 and group
      // 2 at offset 1 with length 1, group 1 unset.
      if (ovector[2 * i] == PCRE2_UNSET) continue;
      aMatch->FGroups[i].Offset = ovector[2 * i];
      aMatch->FGroups[i].Length = ovector[2 * i + 1] - ovector[2 * i];
    }
  }
  return TFailure::None;
}

bool TRegex::IsMatch(std::string_view aSubject) const {
  return Run(aSubject, 0, nullptr) == TFailure::None;
}

bool TRegex::Search(std::string_view aSubject, TRegexMatch& aMatch, std::size_t aStart) const {
  // Clearing first means that a failed search leaves Count() at 0 rather than the groups of an
  // earlier match.
  aMatch = TRegexMatch();
  return Run(aSubject, aStart, &aMatch) == TFailure::None;
}

bool TRegex::ReplaceAll(std::string_view aSubject, std::string_view aReplacement,
                        std::string& aResult) const {
  if (!FCode) {
    LogOnce(kTextRegexInvalid, FErrorText);
    return false;
  }
  // Only the match context with its limits is used from this state; given no match data, PCRE2
  // makes its own block.
  TStateLease state(*this);
  const std::uint32_t options =
      PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_NOTEMPTY;
  // A first guess that often fits: a 100-byte subject and a 10-byte replacement give 174 bytes. If
  // the result needs 300, PCRE2 reports 301 with the closing zero, and the second pass has room
  // for it.
  std::string out(aSubject.size() + aReplacement.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = out.size();
    int rc = pcre2_substitute(
        FCode->Code, reinterpret_cast<PCRE2_SPTR>(aSubject.data()), aSubject.size(), 0, options,
        nullptr, state.Context(), reinterpret_cast<PCRE2_SPTR>(aReplacement.data()),
        aReplacement.size(), reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc == PCRE2_ERROR_NOMEMORY && attempt == 0) {
      // The first run told how long the result is; the second fits.
      out.assign(length, '\0');
      continue;
    }
    // A negative code also covers a faulty replacement text. Zero means nothing matched and is a
    // success: the result is then a copy of the subject.
    if (rc < 0) {
      LogOnce(IsLimit(rc) ? kTextRegexLimit : kTextRegexInvalid, PcreErrorText(rc));
      return false;
    }
    // The length now leaves out the closing zero, so this trims the buffer to the text itself.
    out.resize(length);
    aResult = std::move(out);
    return true;
  }
  return false;
}

}  // namespace vostra
