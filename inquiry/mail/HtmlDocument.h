#pragma once

#include <memory>
#include <string_view>

// The parser's types, named here without its header.
struct GumboInternalNode;
struct GumboInternalOutput;

namespace inquiry {

// A text parsed by the HTML parser, when its elements stay within
// kMaxHtmlOpenElements (HtmlNesting.h). Everything the parser allocates
// belongs to the document and goes with it at once: freeing a tree node by
// node would recurse as deep as the tree.
class THtmlDocument {
 public:
  // Nil when the text nests deeper than the bound: it is not parsed.
  static std::unique_ptr<THtmlDocument> Parse(std::string_view aHtml);
  ~THtmlDocument();
  THtmlDocument(const THtmlDocument&) = delete;
  THtmlDocument& operator=(const THtmlDocument&) = delete;

  // The html element; its children follow in the order of the text.
  const GumboInternalNode* Root() const;

 private:
  struct TAllocations;

  THtmlDocument();

  std::unique_ptr<TAllocations> FAllocations;
  GumboInternalOutput* FOutput = nullptr;
};

}  // namespace inquiry
