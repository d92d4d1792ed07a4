/*
 * Encodes header values for sending and repairs raw headers before they are decoded. For sending,
 * a value is cut into tokens, either plain words or encoded words, and Fold joins them into lines.
 * For reading, PrepareRawHeader first widens the charset labels and then merges neighbouring
 * encoded words. DecodingCharset holds the label table and also serves the body decoding in
 * Charsets.cpp.
 */
#include "inquiry/mime/HeaderCodec.h"

#include <array>
#include <optional>
#include <vector>

#include "framework/core/Text.h"
#include "framework/util/Base64.h"

namespace inquiry::internal {

namespace {

// Column limit of header lines that the writer keeps to where it can.
constexpr std::size_t kLineLimit = 76;
// "=?utf-8?B?" and "?=".
constexpr std::size_t kWordOverhead = 12;

bool IsPrintableAscii(std::string_view aText) {
  for (unsigned char c : aText)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Printable ASCII that no reader takes for an encoded word.
bool CanStandAsIs(std::string_view aText) {
  return IsPrintableAscii(aText) && aText.find("=?") == std::string_view::npos;
}

std::size_t Utf8SequenceLength(unsigned char aLead) {
  if (aLead >= 0xF0 && aLead <= 0xF4) return 4;
  if (aLead >= 0xE0 && aLead <= 0xEF) return 3;
  if (aLead >= 0xC2 && aLead <= 0xDF) return 2;
  // Stray continuation bytes and invalid leads count as one byte, so the caller's scan still moves
  // on.
  return 1;
}

// The text as "B" words of UTF-8, each at most aFirstCapacity (then
// kLineLimit - 1) characters long, never splitting a character.
std::vector<std::string> EncodeWords(std::string_view aText, std::size_t aFirstCapacity) {
  std::vector<std::string> words;
  // The floor of 20 leaves 8 Base64 characters, which hold 6 bytes, so even a 4-byte character
  // fits when the header name leaves little room.
  std::size_t capacity = std::max<std::size_t>(aFirstCapacity, kWordOverhead + 8);
  std::size_t i = 0;
  while (i < aText.size()) {
    std::size_t end = i;
    while (end < aText.size()) {
      std::size_t next =
          std::min(aText.size(), end + Utf8SequenceLength(static_cast<unsigned char>(aText[end])));
      // Base64 turns each started group of 3 bytes into 4 characters. With a capacity of 75, 45
      // bytes give 60 + 12 = 72 and fit, while 46 bytes give 64 + 12 = 76 and do not.
      std::size_t encoded = (next - i + 2) / 3 * 4 + kWordOverhead;
      // The test end > i lets at least one character into each word, without which the loop could
      // stand still.
      if (encoded > capacity && end > i) break;
      end = next;
    }
    words.push_back("=?utf-8?B?" + vostra::Base64Encode(aText.substr(i, end - i), 0) + "?=");
    i = end;
    // Later words can stand on their own line, where the leading blank takes one column of the
    // limit.
    capacity = kLineLimit - 1;
  }
  if (words.empty()) words.emplace_back();
  return words;
}

// Joins the tokens with blanks, breaking the line before a blank where the
// next token would pass the limit. aColumn is where the value starts.
std::string Fold(const std::vector<std::string>& aTokens, std::size_t aColumn,
                 std::string_view aNewLine) {
  std::string out;
  std::size_t column = aColumn;
  for (std::size_t i = 0; i < aTokens.size(); ++i) {
    const std::string& token = aTokens[i];
    // The first token stays on the line of the header name. At column 70 a token of 5 ends at 76
    // and stays, one of 6 moves to the next line. The test column > 1 avoids breaking off a line
    // that holds a single blank. A token longer than the limit is not cut.
    if (i > 0 && column + 1 + token.size() > kLineLimit && column > 1) {
      out += aNewLine;
      column = 0;
    }
    out += ' ';
    out += token;
    column += 1 + token.size();
  }
  out += aNewLine;
  return out;
}

std::vector<std::string> SplitAtBlanks(std::string_view aText) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  while (true) {
    std::size_t blank = aText.find(' ', start);
    // Runs of blanks give empty tokens, so "a  b" becomes "a", "", "b" and Fold puts both blanks
    // back.
    tokens.emplace_back(aText.substr(start, blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return tokens;
}

bool IsAtomText(std::string_view aText) {
  // The same set as kSpecials in EmailAddressListText. Blanks are not in it, so a name of several
  // plain words passes.
  static constexpr std::string_view kBreakers = "()<>[]:;@\\,.\"";
  for (char c : aText)
    if (kBreakers.find(c) != std::string_view::npos) return false;
  return true;
}

// An address keeps what an unquoted address may hold, so that no address
// can end the line, close its brackets or read as a group.
std::string CleanAddress(std::string_view aAddress) {
  static constexpr std::string_view kNotInAddress = "()<>[]:;,\"\\";
  std::string out;
  for (unsigned char c : aAddress)
    if (c > 0x20 && c != 0x7F && kNotInAddress.find(static_cast<char>(c)) == std::string_view::npos)
      out.push_back(static_cast<char>(c));
  return out;
}

}  // namespace

std::string EncodeUnstructuredValue(std::string_view aName, std::string_view aValue,
                                    std::string_view aNewLine) {
  // The value starts behind the name and its colon; Fold adds the blank after them itself.
  std::size_t column = aName.size() + 1;
  if (CanStandAsIs(aValue)) return Fold(SplitAtBlanks(aValue), column, aNewLine);
  // For "Subject" the column is 8 and the room 67, so the first word takes up to 39 bytes: 52 + 12
  // = 64 characters. A very long name gives 0, which EncodeWords raises to its floor.
  std::size_t room = column + 1 < kLineLimit ? kLineLimit - column - 1 : 0;
  return Fold(EncodeWords(aValue, room), column, aNewLine);
}

std::string EncodeAddressValue(std::string_view aName, const TMailAddressList& aAddresses,
                               std::string_view aNewLine) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < aAddresses.size(); ++i) {
    const TMailAddress& a = aAddresses[i];
    std::string name = vostra::Trim(a.Name);
    std::string address = CleanAddress(a.Address);
    if (name.empty()) {
      tokens.push_back(address);
    } else {
      if (!CanStandAsIs(name)) {
        // Each word may fill a line of its own; Fold moves it there when it does not fit behind
        // the header name.
        for (auto& w : EncodeWords(name, kLineLimit - 1)) tokens.push_back(std::move(w));
      } else if (IsAtomText(name)) {
        for (auto& w : SplitAtBlanks(name))
          if (!w.empty()) tokens.push_back(std::move(w));
      } else {
        // The quoted name is one token, so Fold cannot break the line inside the quotes.
        std::string quoted = "\"";
        for (char c : name) {
          if (c == '"' || c == '\\') quoted += '\\';
          quoted += c;
        }
        tokens.push_back(quoted + "\"");
      }
      tokens.push_back("<" + address + ">");
    }
    // The comma is glued to the entry's last token, so a line break can come only after it. Each
    // entry has pushed at least one token, so back() is valid.
    if (i + 1 < aAddresses.size()) tokens.back() += ',';
  }
  // An empty list still writes the blank after the colon, as an empty unstructured value does.
  if (tokens.empty()) tokens.emplace_back();
  return Fold(tokens, aName.size() + 1, aNewLine);
}

std::string DecodingCharset(std::string_view aLabel) {
  static constexpr std::array<std::string_view, 12> kGbLabels{
      "gb2312", "gbk",        "x-gbk",  "cp936",    "ms936",    "windows-936",
      "936",    "gb_2312-80", "euc-cn", "x-euc-cn", "csgb2312", "csgb231280"};
  static constexpr std::array<std::string_view, 5> kBig5Labels{"big5", "big-5", "x-big5", "csbig5",
                                                               "cn-big5"};
  std::string label = vostra::LowerCase(vostra::Trim(aLabel));
  for (auto gb : kGbLabels)
    if (label == gb) return "GB18030";
  for (auto big5 : kBig5Labels)
    if (label == big5) return "CP950";
  // Other labels keep their spelling and lose only the blanks around them.
  return vostra::Trim(aLabel);
}

std::string MapHeaderCharsets(std::string_view aRaw) {
  auto isTokenChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':' || c == '+';
  };
  std::string out;
  out.reserve(aRaw.size());
  std::size_t i = 0;
  while (i < aRaw.size()) {
    // An encoded word "=?charset?" or "=?charset*lang?", or an extended
    // parameter value "*=charset'".
    std::size_t labelStart = std::string_view::npos;
    if (aRaw.compare(i, 2, "=?") == 0) {
      labelStart = i + 2;
    } else if (aRaw.compare(i, 2, "*=") == 0) {
      labelStart = i + 2;
      // The extended value may stand in quotes; the quote is copied with the prefix.
      if (labelStart < aRaw.size() && aRaw[labelStart] == '"') ++labelStart;
    }
    if (labelStart == std::string_view::npos) {
      out += aRaw[i++];
      continue;
    }
    std::size_t labelEnd = labelStart;
    while (labelEnd < aRaw.size() && isTokenChar(aRaw[labelEnd])) ++labelEnd;
    bool word = aRaw[i] == '=';
    // The label counts only when its proper end mark follows: "=?gb2312?B?" becomes "=?GB18030?B?"
    // and "*=gbk'" becomes "*=GB18030'". Anything else is copied unchanged.
    bool closed = labelEnd < aRaw.size() && (word ? (aRaw[labelEnd] == '?' || aRaw[labelEnd] == '*')
                                                  : aRaw[labelEnd] == '\'');
    out.append(aRaw.substr(i, labelStart - i));
    if (closed && labelEnd > labelStart)
      out += DecodingCharset(aRaw.substr(labelStart, labelEnd - labelStart));
    else
      out.append(aRaw.substr(labelStart, labelEnd - labelStart));
    // At least the two-character prefix has been consumed, so the loop moves on. The end mark is
    // copied by the next round.
    i = labelEnd;
  }
  return out;
}

namespace {

struct TEncodedWord {
  std::size_t End = 0;  // just past "?="
  // Charset and Payload are views into the scanned text, which must outlive the word. Charset
  // includes a "*lang" suffix if there is one.
  std::string_view Charset;
  char Encoding = 0;  // 'B' or 'Q'
  std::string_view Payload;
};

std::optional<TEncodedWord> ReadEncodedWord(std::string_view aText, std::size_t aAt) {
  // aAt may equal the text's length; compare then sees an empty piece and the answer is no.
  if (aText.compare(aAt, 2, "=?") != 0) return std::nullopt;
  std::size_t q1 = aText.find('?', aAt + 2);
  if (q1 == std::string_view::npos || q1 + 2 >= aText.size() || aText[q1 + 2] != '?')
    return std::nullopt;
  char encoding = vostra::UpperAscii(aText[q1 + 1]);
  if (encoding != 'B' && encoding != 'Q') return std::nullopt;
  // Starts behind the question mark that opens the payload. Otherwise a Q payload beginning with
  // an escape, as in "?Q?=E4", would look like the end of the word.
  std::size_t end = aText.find("?=", q1 + 3);
  if (end == std::string_view::npos) return std::nullopt;
  TEncodedWord word;
  word.Charset = aText.substr(aAt + 2, q1 - aAt - 2);
  word.Encoding = encoding;
  word.Payload = aText.substr(q1 + 3, end - q1 - 3);
  if (word.Charset.empty() || word.Payload.find_first_of(" \t\r\n") != std::string_view::npos)
    return std::nullopt;
  word.End = end + 2;
  return word;
}

}  // namespace

// Merges neighbouring words of the same charset and encoding, so that a character whose bytes are
// divided between two words is whole again when decoded. "=?utf-8?B?5L0=?= =?utf-8?B?oA==?="
// becomes "=?utf-8?B?5L2g?=". The merged word may be longer than a header line allows.
std::string JoinSplitWords(std::string_view aRaw) {
  std::string out;
  std::size_t i = 0;
  while (i < aRaw.size()) {
    auto word = ReadEncodedWord(aRaw, i);
    if (!word) {
      out += aRaw[i++];
      continue;
    }
    std::string bytes;  // B: the decoded bytes; Q: the payload text
    bool decodable = true;
    auto take = [&](const TEncodedWord& aWord) {
      if (aWord.Encoding == 'Q') {
        bytes.append(aWord.Payload);
      } else if (auto decoded = vostra::Base64Decode(aWord.Payload)) {
        bytes += *decoded;
      } else {
        decodable = false;
      }
    };
    take(*word);
    std::size_t end = word->End;
    std::size_t count = 1;
    while (decodable) {
      std::size_t next = end;
      while (next < aRaw.size() &&
             std::string_view(" \t\r\n").find(aRaw[next]) != std::string_view::npos)
        ++next;
      auto following = ReadEncodedWord(aRaw, next);
      // A different charset or encoding ends the run; the blanks skipped before it are copied
      // later, because end still points behind the last merged word.
      if (!following || following->Encoding != word->Encoding ||
          !vostra::SameText(following->Charset, word->Charset))
        break;
      take(*following);
      end = following->End;
      ++count;
    }
    if (count == 1 || !decodable) {
      // If one payload in the run fails to decode, only the first word is copied as it stands, and
      // the scan tries again from there, so later words can still be merged.
      out.append(aRaw.substr(i, word->End - i));
      i = word->End;
      continue;
    }
    out.append("=?").append(word->Charset).append("?").append(1, word->Encoding).append("?");
    out += word->Encoding == 'Q' ? bytes : vostra::Base64Encode(bytes, 0);
    out += "?=";
    // The blanks between merged words are dropped, as a decoder ignores them between encoded words
    // anyway.
    i = end;
  }
  return out;
}

std::string PrepareRawHeader(std::string_view aRaw) {
  // Mapping comes first so that neighbours labelled gb2312 and gbk both read GB18030 and can be
  // joined.
  return JoinSplitWords(MapHeaderCharsets(aRaw));
}

}  // namespace inquiry::internal
