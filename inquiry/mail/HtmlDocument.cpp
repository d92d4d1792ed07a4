#include "inquiry/mail/HtmlDocument.h"

#include <gumbo.h>

#include <cstddef>
#include <cstdlib>

#include "inquiry/mail/HtmlNesting.h"

namespace inquiry {

// Every block the parser asks for, in a list: the document frees them all at
// once, without walking the tree.
struct THtmlDocument::TAllocations {
  struct alignas(std::max_align_t) THeader {
    THeader* Previous;
    THeader* Next;
  };

  ~TAllocations() {
    while (First != nullptr) {
      THeader* next = First->Next;
      std::free(First);
      First = next;
    }
  }

  static void* Allocate(void* aUser, std::size_t aSize) {
    auto& self = *static_cast<TAllocations*>(aUser);
    auto* header = static_cast<THeader*>(std::malloc(sizeof(THeader) + aSize));
    // The parser goes on with whatever it is given: it cannot take a failure.
    if (header == nullptr) std::abort();
    header->Previous = nullptr;
    header->Next = self.First;
    if (self.First != nullptr) self.First->Previous = header;
    self.First = header;
    return header + 1;
  }

  static void Deallocate(void* aUser, void* aBlock) {
    if (aBlock == nullptr) return;
    auto& self = *static_cast<TAllocations*>(aUser);
    THeader* header = static_cast<THeader*>(aBlock) - 1;
    if (header->Previous != nullptr)
      header->Previous->Next = header->Next;
    else
      self.First = header->Next;
    if (header->Next != nullptr) header->Next->Previous = header->Previous;
    std::free(header);
  }

  THeader* First = nullptr;
};

THtmlDocument::THtmlDocument() : FAllocations(std::make_unique<TAllocations>()) {}

// The output is not handed to gumbo_destroy_output: its blocks go with the
// allocations.
THtmlDocument::~THtmlDocument() = default;

std::unique_ptr<THtmlDocument> THtmlDocument::Parse(std::string_view aHtml) {
  if (!HtmlOpenElementsWithinBound(aHtml)) return nullptr;
  std::unique_ptr<THtmlDocument> document(new THtmlDocument());
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &TAllocations::Allocate;
  options.deallocator = &TAllocations::Deallocate;
  options.userdata = document->FAllocations.get();
  // Errors are not read; recording them only costs memory.
  options.max_errors = 0;
  document->FOutput = gumbo_parse_with_options(&options, aHtml.data(), aHtml.size());
  if (document->FOutput == nullptr) return nullptr;
  return document;
}

const GumboInternalNode* THtmlDocument::Root() const { return FOutput->root; }

}  // namespace inquiry
