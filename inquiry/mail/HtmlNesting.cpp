#include "inquiry/mail/HtmlNesting.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace inquiry {

namespace {

// What the tree builder does with a tag of a name, as far as the depth it
// holds is concerned.
enum TTagKind : std::uint32_t {
  // A void element of HTML: never held in HTML, held inside svg and math.
  tkVoid = 1u << 0,
  // Void in HTML and leaving svg and math: never held anywhere.
  tkNeverHeld = 1u << 1,
  // html, head and body: made once by the parser, merged afterwards.
  tkRoot = 1u << 2,
  // Closes an open p first.
  tkClosesP = 1u << 3,
  tkDefinition = 1u << 4,
  // Formatting elements, which the parser opens again where they were closed
  // by others.
  tkFormatting = 1u << 5,
  tkCell = 1u << 6,
  tkRowGroup = 1u << 7,
  // Text up to the element's end tag, never markup (in HTML).
  tkRawText = 1u << 8,
  tkScript = 1u << 9,
  // Text to the end of the document (in HTML).
  tkPlainText = 1u << 10,
  // Where svg and math hold HTML again.
  tkIntegrationPoint = 1u << 11,
  tkForeignRoot = 1u << 12,
  // Start tags that leave svg and math (font only with some attributes,
  // taken here as always).
  tkBreakout = 1u << 13,
  // Start tags the parser answers by a search down the open elements (for
  // an element in scope, a table's context, formatting to open again), with
  // those of tkSearchingKinds.
  tkSearches = 1u << 14,
};

constexpr std::uint32_t tkSearchingKinds =
    tkSearches | tkClosesP | tkFormatting | tkCell | tkRowGroup;

std::uint32_t KindOf(const std::string& aName) {
  static const std::unordered_map<std::string, std::uint32_t> kKinds = [] {
    std::unordered_map<std::string, std::uint32_t> kinds;
    auto add = [&](std::initializer_list<const char*> aNames, std::uint32_t aKind) {
      for (const char* name : aNames) kinds[name] |= aKind;
    };
    add({"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
         "input", "keygen", "link", "meta", "param", "source", "track", "wbr"},
        tkVoid);
    add({"br", "embed", "hr", "img", "meta"}, tkNeverHeld);
    add({"html", "head", "body"}, tkRoot);
    add({"address", "article",  "aside",      "blockquote", "center", "dir",     "div",
         "dl",      "fieldset", "figcaption", "figure",     "footer", "header",  "hgroup",
         "nav",     "ol",       "p",          "section",    "ul",     "h1",      "h2",
         "h3",      "h4",       "h5",         "h6",         "pre",    "listing", "xmp",
         "li",      "dd",       "dt",         "plaintext",  "hr"},
        tkClosesP);
    add({"dd", "dt"}, tkDefinition);
    add({"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt",
         "u"},
        tkFormatting);
    add({"td", "th"}, tkCell);
    add({"tbody", "thead", "tfoot"}, tkRowGroup);
    add({"style", "xmp", "iframe", "noembed", "noframes", "title", "textarea"}, tkRawText);
    add({"script"}, tkScript);
    add({"plaintext"}, tkPlainText);
    add({"foreignobject", "desc", "title", "mi", "mo", "mn", "ms", "mtext", "annotation-xml"},
        tkIntegrationPoint);
    add({"svg", "math"}, tkForeignRoot);
    // Besides those that close a p, formatting and table parts.
    add({"menu",   "main",    "details", "dialog",   "summary",  "form",   "button",
         "select", "table",   "caption", "col",      "colgroup", "tr",     "rb",
         "rp",     "rt",      "rtc",     "textarea", "input",    "keygen", "isindex",
         "applet", "marquee", "object",  "template", "frameset"},
        tkSearches);
    add({"b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
         "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
         "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
         "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
         "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var",  "font"},
        tkBreakout);
    return kinds;
  }();
  auto found = kKinds.find(aName);
  return found == kKinds.end() ? 0 : found->second;
}

bool IsAsciiLetter(char aChar) { return (aChar | 0x20) >= 'a' && (aChar | 0x20) <= 'z'; }

// White space of the tokenizer (a carriage return reads as a line feed).
bool IsSpace(char aChar) {
  return aChar == '\t' || aChar == '\n' || aChar == '\f' || aChar == ' ' || aChar == '\r';
}

char LowerAscii(char aChar) {
  return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar | 0x20) : aChar;
}

// aText holds aLower at aAt, ASCII letters without regard to case.
bool HasAt(std::string_view aText, std::size_t aAt, std::string_view aLower) {
  if (aAt > aText.size() || aText.size() - aAt < aLower.size()) return false;
  for (std::size_t i = 0; i < aLower.size(); ++i)
    if (LowerAscii(aText[aAt + i]) != aLower[i]) return false;
  return true;
}

// The open elements as the parser may hold them, with what the parser adds
// on its own. An entry goes only where the parser certainly closes its
// element (or never held it): the parser may hold fewer, never more.
//
// Entries follow the parser's stack from its top; what the parser keeps
// apart from it are formatting elements it opens again (copies of elements
// that have entries here, never above an element of svg or math) and the
// body and row it adds to a table (counted per table). Where the text alone
// cannot tell what the parser does, nothing is closed.
class TOpenElements {
 public:
  // aTextSize: the length of the text, which the work allowed grows with.
  TOpenElements(std::size_t aBound, std::size_t aTextSize)
      : FBound(aBound), FWorkBudget(kWorkPerByte * aTextSize + aBound * aBound) {
    Check();
  }

  bool Over() const { return FOver; }
  bool MaybeForeign() const { return FForeignRoots > 0; }
  // A table or a template's content (whose rows a table's rules read) is open.
  bool InTable() const { return FTables + FTemplates > 0; }
  // The text is not to be parsed, whatever its depth.
  void Refuse() { FOver = true; }

  enum class TText { Markup, Raw, Script, ToTheEnd, Unsure };

  // What follows the start tag (of aAttributes attributes): markup, or text
  // up to its end tag.
  TText StartTag(const std::string& aName, bool aSelfClosing, std::size_t aAttributes) {
    const std::uint32_t kind = KindOf(aName);
    ChargeStartTag(kind, aAttributes);
    // A select list where svg or math hold HTML inside a table makes the
    // parser fail an assertion of its own: such a text is not given to it.
    if (aName == "select" && MaybeForeign() && InTable()) Refuse();
    if (aName == "frameset") FSawFrameset = true;
    // The parser makes a form with a label around an input of it.
    if (aName == "isindex") {
      FSurplus += 2;
      Check();
    }
    // Closed as soon as opened, in HTML and inside svg and math alike.
    if ((kind & tkForeignRoot) && aSelfClosing) return TText::Markup;
    if (!MaybeForeign()) {
      if (kind & (tkVoid | tkRoot)) {
        if (Plain() && (kind & tkClosesP) && TopIs("p")) Pop();
        return TText::Markup;
      }
      if (Plain()) {
        CloseBefore(aName, kind);
      } else if (SelectRules() && (aName == "option" || aName == "optgroup") && TopIs("option")) {
        Pop();
      }
      Push(aName, kind, (kind & tkForeignRoot) != 0);
      return TextAfter(kind, Plain());
    }

    const bool inForeign = InForeign();
    if (kind & tkBreakout) {
      // The parser leaves svg or math here; where to is not followed.
      if (TopForeignPlain()) FForeignUnsure = true;
      if (kind & (tkNeverHeld | tkRoot)) return TText::Markup;
      Push(aName, kind, false);
      return TextAfter(kind, false);
    }
    if (inForeign) {
      // An element of svg or math: text inside it is markup.
      if (!aSelfClosing) Push(aName, kind, true);
      return TText::Markup;
    }
    // HTML inside svg or math, or the parser's place is not known: even a
    // void element may be held.
    Push(aName, kind, (kind & tkForeignRoot) != 0);
    return TextAfter(kind, false);
  }

  // aAttributes: end tags may carry them too, and they are read as well.
  void EndTag(const std::string& aName, std::size_t aAttributes) {
    // The parser searches down the open elements for what an end tag closes
    // (up to eight times for formatting, which it may move around), and
    // finds the current element at once.
    const bool formatting = (KindOf(aName) & tkFormatting) != 0;
    if (TopIs(aName))
      FWork += 1 + (formatting ? Depth() / kLookupsPerStep : 0);
    else
      FWork += Depth() * (formatting ? 8 : 1);
    FWork += aAttributes * aAttributes / 2;
    Check();
    if (MaybeForeign()) return ForeignEndTag(aName);
    // The rows and cells inside a table part close with it: each of them
    // lies in a row, and the row in a table, whatever the parser added.
    if (Plain() && (aName == "tr" || (KindOf(aName) & tkRowGroup) || aName == "table"))
      return CloseTablePart(aName);
    CloseTop(aName);
  }

  // Text between tags: before each character the parser looks whether the
  // formatting it may open again is open.
  void Text(std::size_t aBytes) {
    if (FFormatting == 0 || aBytes == 0) return;
    FWork += aBytes * ReopeningLookup();
    Check();
  }

  // A start tag read where the text may be markup or not: held for good,
  // with what the parser adds to a table.
  void AddUnsure(bool aTable, bool aSelect) {
    if (aSelect && MaybeForeign() && InTable()) Refuse();
    FSurplus += aTable ? 3 : 1;
    Check();
  }

 private:
  struct TEntry {
    std::string Name;
    std::uint32_t Kind;
    std::size_t Attributes;
    // An element of svg or math.
    bool Foreign;
    // Never taken as closed: elements may lie above it that have no entry.
    bool Sticky;
  };

  // The tree builder's rules may be followed: plain HTML outside select lists.
  bool Plain() const {
    return !MaybeForeign() && FSelects == 0 && FTemplates == 0 && !FSawFrameset;
  }
  // The rules of option hold in a select list and in a body alike.
  bool SelectRules() const { return !MaybeForeign() && FTemplates == 0 && !FSawFrameset; }
  bool TopIs(std::string_view aName) const { return !FOpen.empty() && FOpen.back().Name == aName; }
  bool TopKind(std::uint32_t aKind) const { return !FOpen.empty() && (FOpen.back().Kind & aKind); }
  // The current element is one of svg or math where markup stays foreign.
  bool TopForeignPlain() const {
    return !FOpen.empty() && FOpen.back().Foreign && !(FOpen.back().Kind & tkIntegrationPoint);
  }
  bool InForeign() const { return TopForeignPlain() && !FForeignUnsure; }

  void Push(const std::string& aName, std::uint32_t aKind, bool aForeign) {
    // Formatting that the parser opens again may come to lie above an
    // integration point; an end tag then does not reach it.
    const bool sticky = (aKind & tkIntegrationPoint) && MaybeForeign() && FFormatting > 0;
    FOpen.push_back({aName, aKind, FAttributes, aForeign, sticky});
    Count(FOpen.back(), 1);
    Check();
  }

  void Pop() {
    Count(FOpen.back(), -1);
    FOpen.pop_back();
    if (FForeignRoots == 0) FForeignUnsure = false;
  }

  void Count(const TEntry& aEntry, int aStep) {
    if (aEntry.Name == "table") FTables += aStep;
    if (aEntry.Name == "template") FTemplates += aStep;
    if (aEntry.Name == "select") FSelects += aStep;
    if (aEntry.Kind & tkForeignRoot) FForeignRoots += aStep;
    if (aEntry.Kind & tkFormatting) {
      FFormatting += aStep;
      FFormattingAttributes += aStep * static_cast<long>(aEntry.Attributes);
    }
  }

  // Whether the last formatting opened is still open: a look for it among
  // the open elements, far quicker a step than a search that compares
  // names.
  std::size_t ReopeningLookup() const { return FFormatting > 0 ? Depth() / kLookupsPerStep : 0; }

  // The elements held, with html and body (or head) and the body and row the
  // parser adds to a table or a template's content, plus what was counted
  // for good.
  std::size_t Depth() const { return FOpen.size() + 3 + 2 * (FTables + FTemplates) + FSurplus; }

  void Check() {
    if (Depth() > FBound || FWork > FWorkBudget) FOver = true;
  }

  // The parser's work on a tag, in elements and attributes looked at: a
  // search down the open elements (for the element an end tag closes, an
  // element in scope, formatting to open again), every attribute against
  // those before it, a formatting element's against those of the formatting
  // open before it, and html's and body's against all merged into them.
  void ChargeStartTag(std::uint32_t aKind, std::size_t aAttributes) {
    FAttributes = aAttributes;
    FWork += ((aKind & tkSearchingKinds) ? Depth() : 1 + ReopeningLookup()) +
             aAttributes * aAttributes / 2;
    if (aKind & tkFormatting)
      FWork += aAttributes * static_cast<std::size_t>(FFormattingAttributes);
    if (aKind & tkRoot) {
      FWork += aAttributes * FRootAttributes;
      FRootAttributes += aAttributes;
    }
    Check();
  }

  // Raw text after a start tag of that kind; where it may be markup as well
  // (aCertain false), the element is held for good.
  TText TextAfter(std::uint32_t aKind, bool aCertain) {
    if (!(aKind & (tkRawText | tkScript | tkPlainText))) return TText::Markup;
    if (!aCertain) {
      FOpen.back().Sticky = true;
      return TText::Unsure;
    }
    if (aKind & tkScript) return TText::Script;
    return (aKind & tkPlainText) ? TText::ToTheEnd : TText::Raw;
  }

  // What a start tag closes before it opens its element: the element of a
  // kind that does not nest, when it is the current one. Only where the
  // parser looks for it through formatting it opened again (in scope): a
  // heading, which it closes only as the current node, is left open.
  void CloseBefore(const std::string& aName, std::uint32_t aKind) {
    if ((aKind & tkClosesP) && TopIs("p")) Pop();
    if (((aKind & tkDefinition) && TopKind(tkDefinition)) || ((aKind & tkCell) && TopKind(tkCell)))
      Pop();
    if ((aName == "li" || aName == "button" || aName == "a" || aName == "nobr" ||
         aName == "table") &&
        TopIs(aName))
      Pop();
    if ((aName == "option" || aName == "optgroup") && TopIs("option")) Pop();
    if (aName == "tr" || (aKind & tkRowGroup)) {
      if (TopKind(tkCell)) Pop();
      if (TopIs("tr")) Pop();
      if ((aKind & tkRowGroup) && TopKind(tkRowGroup)) Pop();
    }
  }

  void CloseTop(const std::string& aName) {
    if (TopIs(aName) && !FOpen.back().Sticky) Pop();
  }

  // Closes the entries from aAt (an index) to the top.
  void CloseFrom(std::size_t aAt) {
    while (FOpen.size() > aAt) Pop();
  }

  // tr, a row group or the table: closed with the cell, row and row group
  // open inside them, when these lie in that order right above.
  void CloseTablePart(const std::string& aName) {
    std::size_t at = FOpen.size();
    auto skip = [&](auto&& aIs) {
      if (at > 0 && FOpen[at - 1].Name != aName && aIs(FOpen[at - 1])) --at;
    };
    skip([](const TEntry& aEntry) { return (aEntry.Kind & tkCell) != 0; });
    skip([](const TEntry& aEntry) { return aEntry.Name == "tr"; });
    skip([](const TEntry& aEntry) { return (aEntry.Kind & tkRowGroup) != 0; });
    skip(
        [](const TEntry& aEntry) { return aEntry.Name == "caption" || aEntry.Name == "colgroup"; });
    if (at > 0 && FOpen[at - 1].Name == aName) CloseFrom(at - 1);
  }

  // An end tag inside svg or math, or after them: the parser closes the
  // nearest element of svg or math of that name, through the others; what
  // it does otherwise is not followed, and nothing is closed from then on but
  // the current element by its own end tag.
  void ForeignEndTag(const std::string& aName) {
    if (FForeignUnsure) return CloseTop(aName);
    if ((aName == "p" || aName == "br") && TopForeignPlain()) {
      FForeignUnsure = true;
      return;
    }
    if (!FOpen.empty() && FOpen.back().Foreign) {
      for (std::size_t at = FOpen.size(); at > 0 && FOpen[at - 1].Foreign; --at) {
        if (FOpen[at - 1].Sticky) break;
        if (FOpen[at - 1].Name == aName) return CloseFrom(at - 1);
      }
      FForeignUnsure = true;
      return;
    }
    if (TopIs(aName) && !FOpen.back().Sticky) return Pop();
    FForeignUnsure = true;
  }

  // Work allowed per byte of text, beyond the square of the bound that any
  // text may take: a mail of usual depth costs a few per byte.
  static constexpr std::size_t kWorkPerByte = 32;
  // Elements looked up by their address in the time of one step of a
  // search that compares names.
  static constexpr std::size_t kLookupsPerStep = 8;

  std::size_t FBound;
  std::size_t FWorkBudget;
  std::size_t FWork = 0;
  // Of the tag being read.
  std::size_t FAttributes = 0;
  long FFormattingAttributes = 0;
  std::size_t FRootAttributes = 0;
  std::vector<TEntry> FOpen;
  std::size_t FTables = 0;
  std::size_t FTemplates = 0;
  std::size_t FSelects = 0;
  std::size_t FForeignRoots = 0;
  std::size_t FFormatting = 0;
  std::size_t FSurplus = 0;
  bool FSawFrameset = false;
  // The parser may have left svg or math in a way not followed here.
  bool FForeignUnsure = false;
  bool FOver = false;
};

// Reads the text as the tokenizer does and feeds the tags to the open
// elements. Each byte is looked at a bounded number of times.
class TNestingReader {
 public:
  TNestingReader(std::string_view aHtml, std::size_t aBound)
      : FText(aHtml), FOpen(aBound, aHtml.size()) {}

  bool WithinBound() {
    while (FAt < FText.size() && !FOpen.Over()) {
      const std::size_t lt = FText.find('<', FAt);
      FOpen.Text((lt == kEnd ? FText.size() : lt) - FAt);
      if (lt == std::string_view::npos) break;
      FAt = lt + 1;
      if (FAt >= FText.size()) break;
      const char next = FText[FAt];
      if (next == '!') {
        MarkupDeclaration();
      } else if (next == '?') {
        SkipPast('>');
      } else if (next == '/') {
        EndTagOpen();
      } else if (IsAsciiLetter(next)) {
        StartTag();
      }
    }
    return !FOpen.Over();
  }

 private:
  static constexpr std::size_t kEnd = std::string_view::npos;

  void SkipPast(char aChar) {
    const std::size_t found = FText.find(aChar, FAt);
    FAt = found == kEnd ? FText.size() : found + 1;
  }

  // After "<!": a comment, CDATA inside svg or math, or a bogus comment
  // (doctype included) up to the next ">".
  void MarkupDeclaration() {
    if (FText.substr(FAt).starts_with("!--")) return Comment();
    if (FOpen.MaybeForeign() && FText.substr(FAt).starts_with("![CDATA[")) {
      // Text in svg and math, a bogus comment to the next ">" in HTML. In a
      // table, the parser fails an assertion of its own on CDATA where svg
      // or math hold HTML: such a text is not given to it.
      if (FOpen.InTable()) return FOpen.Refuse();
      FAt += 8;
      return Unsure(FText.find("]]>", FAt), 3);
    }
    SkipPast('>');
  }

  // "<!--" ends at "-->" or "--!>"; "<!-->" and "<!--->" end at once.
  void Comment() {
    const std::size_t body = FAt + 3;
    if (body < FText.size() && FText[body] == '>') {
      FAt = body + 1;
      return;
    }
    if (FText.substr(body).starts_with("->")) {
      FAt = body + 2;
      return;
    }
    for (std::size_t dashes = FText.find("--", body); dashes != kEnd;
         dashes = FText.find("--", dashes + 1)) {
      if (dashes + 2 < FText.size() && FText[dashes + 2] == '>') {
        FAt = dashes + 3;
        return;
      }
      if (FText.substr(dashes + 2).starts_with("!>")) {
        FAt = dashes + 4;
        return;
      }
    }
    FAt = FText.size();
  }

  // A tag name from FAt: up to white space, "/" or ">", lower-cased.
  std::string TagName() {
    std::string name;
    while (FAt < FText.size() && !IsSpace(FText[FAt]) && FText[FAt] != '/' && FText[FAt] != '>')
      name += LowerAscii(FText[FAt++]);
    return name;
  }

  // The rest of a tag after its name: attributes, quoted values included,
  // to its ">". Whether it closed itself ("/>"); false at the end of the
  // text, where the tag is dropped.
  bool TagEnd(bool& aSelfClosing, std::size_t& aAttributes) {
    enum TState {
      kBeforeName,
      kName,
      kAfterName,
      kBeforeValue,
      kDouble,
      kSingle,
      kUnquoted,
      kAfterValue,
      kSelfClosing
    };
    TState state = kBeforeName;
    aSelfClosing = false;
    aAttributes = 0;
    while (FAt < FText.size()) {
      const char c = FText[FAt++];
      // After a quoted value and after "/", anything but ">" (and, after a
      // value, white space or "/") is read again as before a name.
      if (state == kAfterValue || state == kSelfClosing) {
        if (c == '>') {
          aSelfClosing = state == kSelfClosing;
          return true;
        }
        if (state == kAfterValue && IsSpace(c)) {
          state = kBeforeName;
          continue;
        }
        if (state == kAfterValue && c == '/') {
          state = kSelfClosing;
          continue;
        }
        state = kBeforeName;
      }
      switch (state) {
        case kBeforeName:
        case kAfterName:
          if (c == '>') return true;
          if (c == '/')
            state = kSelfClosing;
          else if (c == '=' && state == kAfterName)
            state = kBeforeValue;
          else if (!IsSpace(c)) {
            state = kName;  // "=" first is part of the name
            ++aAttributes;
          }
          break;
        case kName:
          if (c == '>') return true;
          if (c == '/')
            state = kSelfClosing;
          else if (c == '=')
            state = kBeforeValue;
          else if (IsSpace(c))
            state = kAfterName;
          break;
        case kBeforeValue:
          if (c == '>') return true;
          if (c == '"')
            state = kDouble;
          else if (c == '\'')
            state = kSingle;
          else if (!IsSpace(c))
            state = kUnquoted;
          break;
        case kDouble:
          if (c == '"') state = kAfterValue;
          break;
        case kSingle:
          if (c == '\'') state = kAfterValue;
          break;
        case kUnquoted:
          if (c == '>') return true;
          if (IsSpace(c)) state = kBeforeName;
          break;
        case kAfterValue:
        case kSelfClosing: break;
      }
    }
    return false;
  }

  void StartTag() {
    const std::string name = TagName();
    bool selfClosing = false;
    std::size_t attributes = 0;
    if (!TagEnd(selfClosing, attributes)) return;
    switch (FOpen.StartTag(name, selfClosing, attributes)) {
      case TOpenElements::TText::Markup: break;
      case TOpenElements::TText::Raw: FAt = RawTextEnd(name); break;
      case TOpenElements::TText::Script: FAt = ScriptEnd(); break;
      case TOpenElements::TText::ToTheEnd: FAt = FText.size(); break;
      case TOpenElements::TText::Unsure: Unsure(RawTextEnd(name), 0); break;
    }
  }

  // After "</": an end tag, "</>" (nothing), or a bogus comment to ">".
  void EndTagOpen() {
    ++FAt;
    if (FAt >= FText.size()) return;
    if (FText[FAt] == '>') {
      ++FAt;
      return;
    }
    if (!IsAsciiLetter(FText[FAt])) return SkipPast('>');
    const std::string name = TagName();
    bool selfClosing = false;
    std::size_t attributes = 0;
    if (TagEnd(selfClosing, attributes)) FOpen.EndTag(name, attributes);
  }

  // Where "</" + aName ends raw text from FAt: followed by white space, "/"
  // or ">"; the end of the text when nowhere.
  std::size_t RawTextEnd(std::string_view aName) const {
    for (std::size_t at = FText.find("</", FAt); at != kEnd; at = FText.find("</", at + 2)) {
      const std::size_t after = at + 2 + aName.size();
      if (HasAt(FText, at + 2, aName) && after < FText.size() &&
          (IsSpace(FText[after]) || FText[after] == '/' || FText[after] == '>'))
        return at;
    }
    return FText.size();
  }

  // Script data, with its escaped ("<!--") and double escaped
  // ("<!--<script>") states: where "</script" ends it.
  std::size_t ScriptEnd() const {
    enum { kData, kEscaped, kDoubleEscaped } state = kData;
    std::size_t dashes = 0;
    auto endsName = [&](std::size_t aAt) {
      return aAt < FText.size() && (IsSpace(FText[aAt]) || FText[aAt] == '/' || FText[aAt] == '>');
    };
    for (std::size_t at = FAt; at < FText.size(); ++at) {
      const char c = FText[at];
      if (c == '-') {
        ++dashes;
        continue;
      }
      const bool closesComment = c == '>' && dashes >= 2;
      dashes = 0;
      if (closesComment) {
        state = kData;
        continue;
      }
      if (c != '<') continue;
      if (state != kDoubleEscaped && HasAt(FText, at + 1, "/script") && endsName(at + 8)) return at;
      if (state == kData && FText.substr(at + 1).starts_with("!--")) {
        state = kEscaped;
        // The dashes of "<!--" count towards "-->".
        at += 3;
        dashes = 2;
      } else if (state == kEscaped && HasAt(FText, at + 1, "script") && endsName(at + 7)) {
        state = kDoubleEscaped;
      } else if (state == kDoubleEscaped && HasAt(FText, at + 1, "/script") && endsName(at + 8)) {
        state = kEscaped;
      }
    }
    return FText.size();
  }

  // Text that is markup for some readings and not for others, up to aEnd
  // (then past aSkip more): its start tags count as held for good, its end
  // tags close nothing.
  void Unsure(std::size_t aEnd, std::size_t aSkip) {
    if (aEnd == kEnd) aEnd = FText.size();
    for (std::size_t lt = FText.find('<', FAt); lt != kEnd && lt < aEnd && !FOpen.Over();
         lt = FText.find('<', lt + 1)) {
      if (lt + 1 < aEnd && IsAsciiLetter(FText[lt + 1]))
        FOpen.AddUnsure(HasAt(FText, lt + 1, "table") || HasAt(FText, lt + 1, "template"),
                        HasAt(FText, lt + 1, "select"));
      else if (FText.substr(lt + 1).starts_with("![CDATA[") && FOpen.MaybeForeign() &&
               FOpen.InTable())
        FOpen.Refuse();
    }
    FAt = std::min(FText.size(), aEnd + aSkip);
  }

  std::string_view FText;
  std::size_t FAt = 0;
  TOpenElements FOpen;
};

}  // namespace

bool HtmlOpenElementsWithinBound(std::string_view aHtml, std::size_t aBound) {
  return TNestingReader(aHtml, aBound).WithinBound();
}

}  // namespace inquiry
