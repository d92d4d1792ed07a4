/*
 * Turns the builders' fields into a message whose parts form a flat list, with nesting told by
 * each part's ParentPart index and -1 for the top level. FillMessage clears the old body, lets
 * FillBody add the texts, appends the attachments at the top level and calls FillHeader last,
 * because that looks at the finished parts. FillBody and FillHeader test the same fields
 * separately and must agree, or the message's own type would not fit its parts.
 */
#include "inquiry/mime/IdMessageBuilder.h"

#include <cassert>
#include <filesystem>
#include <system_error>

#include "framework/core/Text.h"
#include "inquiry/Texts.h"
#include "inquiry/mime/MediaTypes.h"

namespace inquiry {

void AssertOrRaise(bool aCondition, const char* aText) {
  if (aCondition) return;
  assert(aCondition && "a message builder was misused");
  throw EAssertionFailed(aText);
}

std::string ExtractFileName(std::string_view aPath) {
  // Both separators count on every platform: a/b\c.txt gives c.txt, and a path that ends in a
  // separator gives an empty name.
  std::size_t slash = aPath.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? aPath : aPath.substr(slash + 1));
}

std::int64_t TIdMessageBuilderAttachment::Size() const {
  if (FData) return static_cast<std::int64_t>(FData->size());
  std::error_code ec;
  // The char8_t string makes the path read the name as UTF-8 instead of the platform's narrow
  // encoding; the error code keeps a missing file from throwing.
  std::u8string name(FFileName.begin(), FFileName.end());
  auto size = std::filesystem::file_size(std::filesystem::path(name), ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

TIdMessageBuilderAttachment& TIdMessageBuilderAttachments::Add(std::string_view aFileName,
                                                               std::string_view aContentID) {
  auto item = std::make_unique<TIdMessageBuilderAttachment>();
  item->FFileName = aFileName;
  item->FContentID = aContentID;
  FItems.push_back(std::move(item));
  return *FItems.back();
}

TIdMessageBuilderAttachment& TIdMessageBuilderAttachments::Add(TMimeData aData,
                                                               std::string_view aContentType,
                                                               std::string_view aContentID) {
  AssertOrRaise(aData != nullptr, kTextMimeNoData);
  auto item = std::make_unique<TIdMessageBuilderAttachment>();
  item->FData = std::move(aData);
  item->FContentType = aContentType;
  item->FContentID = aContentID;
  FItems.push_back(std::move(item));
  return *FItems.back();
}

std::int64_t TIdMessageBuilderAttachments::Size() const {
  std::int64_t size = 0;
  for (const auto& item : FItems) size += item->Size();
  return size;
}

// ---------------------------------------------------------------------------

void TIdCustomMessageBuilder::Clear() {
  FAttachments.Clear();
  FPlainText.clear();
  FPlainTextCharSet.clear();
  FPlainTextContentTransfer.clear();
}

void TIdCustomMessageBuilder::FillMessage(TMyIdMessage* aMsg) {
  if (!aMsg) return;
  aMsg->ClearBody();
  FillBody(*aMsg);
  AddToMessage(*aMsg, FAttachments, -1);
  FillHeader(*aMsg);
}

std::unique_ptr<TMyIdMessage> TIdCustomMessageBuilder::NewMessage() {
  auto msg = std::make_unique<TMyIdMessage>();
  FillMessage(msg.get());
  return msg;
}

void TIdCustomMessageBuilder::FillHeader(TMyIdMessage& aMsg) {
  if (!FAttachments.Empty()) {
    // A single part here means one attachment and no text, so the message takes over that part's
    // labels; an attachment with a plain text already makes two parts.
    if (aMsg.MessageParts.size() == 1) {
      const TIdMessagePart& only = aMsg.MessageParts.front();
      aMsg.ContentType = only.ContentType;
      aMsg.CharSet = only.CharSet;
      aMsg.ContentTransferEncoding = only.ContentTransfer;
    } else {
      aMsg.ContentType = "multipart/mixed";
      aMsg.CharSet.clear();
      aMsg.ContentTransferEncoding.clear();
    }
  } else if (!FPlainText.empty()) {
    aMsg.ContentType = "text/plain";
    aMsg.CharSet = FPlainTextCharSet;
    aMsg.ContentTransferEncoding = FPlainTextContentTransfer;
  }
}

void TIdCustomMessageBuilder::AddToMessage(TMyIdMessage& aMsg,
                                           const TIdMessageBuilderAttachments& aAttachments,
                                           int aParentPart) {
  for (std::size_t i = 0; i < aAttachments.Count(); ++i) {
    const TIdMessageBuilderAttachment& item = aAttachments[i];
    TIdMessagePart part;
    std::string fileName = ExtractFileName(item.FFileName);
    if (item.FData) {
      part.Kind = TIdMessagePartKind::AttachmentMemory;
      part.Data = item.FData;
    } else {
      part.Kind = TIdMessagePartKind::AttachmentFile;
      std::u8string path(item.FFileName.begin(), item.FFileName.end());
      part.StoredPathName = std::filesystem::path(path);
    }
    part.FileName = fileName;
    part.DisplayName = !item.FName.empty() ? item.FName : fileName;
    std::string id = vostra::Trim(item.FContentID);
    // The id gets whichever angle bracket it lacks: img1 and <img1 both become <img1>. An id of
    // blanks leaves the part without one.
    if (!id.empty()) {
      if (id.front() != '<') id.insert(id.begin(), '<');
      if (id.back() != '>') id.push_back('>');
      part.ContentID = id;
    }
    part.ContentType =
        !item.FContentType.empty() ? item.FContentType : ContentTypeOfFileName(fileName);
    part.ContentTransfer = item.FContentTransfer;
    part.ExtraHeaders = item.FExtraHeaders;
    if (aParentPart != -1) {
      // Parts inside a container are the files the HTML refers to, so images there are marked to
      // show in place.
      if (IsTopMediaType(part.ContentType, "image")) part.ContentDisposition = "inline";
      part.ParentPart = aParentPart;
    }
    aMsg.AddPart(std::move(part));
  }
}

// ---------------------------------------------------------------------------

TIdMessageBuilderHtml::TIdMessageBuilderHtml() : FHtmlViewerNeededMsg(kTextHtmlViewerNeeded) {}

void TIdMessageBuilderHtml::Clear() {
  TIdCustomMessageBuilder::Clear();
  FHtml.clear();
  FHtmlCharSet.clear();
  FHtmlContentTransfer.clear();
  FHtmlFiles.Clear();
}

// Lone plain text or lone HTML becomes the message body; other mixes become parts. With plain
// text, HTML, one inline file and one attachment the list is alternative 0, plain 1 and related 2
// under 0, HTML 3 and the file 4 under 2; FillMessage then appends the attachment as 5 at the top.
void TIdMessageBuilderHtml::FillBody(TMyIdMessage& aMsg) {
  const bool p = !FPlainText.empty();
  const bool h = !FHtml.empty();
  const bool f = h && !FHtmlFiles.Empty();
  const bool a = !FAttachments.Empty();
  if (!p && !h && !a) return;
  if (p && !h && !a) {
    aMsg.Body = FPlainText;
    aMsg.CharSet = FPlainTextCharSet;
    aMsg.ContentTransferEncoding = FPlainTextContentTransfer;
    return;
  }
  if (h && !p && !f && !a) {
    aMsg.Body = FHtml;
    aMsg.CharSet = FHtmlCharSet;
    aMsg.ContentTransferEncoding = FHtmlContentTransfer;
    return;
  }
  int alt = -1;
  // With attachments the top level is multipart/mixed, so the two texts need a container of their
  // own; without them FillHeader makes the message itself the alternative, and -1 puts the parts
  // straight in it.
  if (p && h && a) {
    TIdMessagePart part;
    part.ContentType = "multipart/alternative";
    alt = aMsg.AddPart(std::move(part));
  }
  if (p || h) {
    // Plain text comes before the HTML, since multipart/alternative lists its versions from
    // plainest to richest and readers prefer the last they can show.
    TIdMessagePart plain;
    plain.ContentType = "text/plain";
    plain.Body = p ? FPlainText : FHtmlViewerNeededMsg;
    plain.CharSet = FPlainTextCharSet;
    plain.ContentTransfer = FPlainTextContentTransfer;
    plain.ParentPart = alt;
    aMsg.AddPart(std::move(plain));
  }
  if (!h) return;
  if (HasPromotion()) {
    // The related part that would come first stays out: it would be empty,
    // and an empty multipart makes some readers refuse the whole mail.
    AddToMessage(aMsg, FHtmlFiles, AddPromotionParts(aMsg, alt));
    return;
  }
  int rel = -1;
  if (f) {
    TIdMessagePart related;
    related.ContentType = "multipart/related; type=\"text/html\"";
    related.ParentPart = alt;
    rel = aMsg.AddPart(std::move(related));
  }
  TIdMessagePart html;
  html.ContentType = "text/html";
  html.Body = FHtml;
  html.CharSet = FHtmlCharSet;
  html.ContentTransfer = FHtmlContentTransfer;
  html.ParentPart = rel != -1 ? rel : alt;
  aMsg.AddPart(std::move(html));
  // The inline files must follow the HTML: a related container takes its first part as the root by
  // default.
  if (rel != -1) AddToMessage(aMsg, FHtmlFiles, rel);
}

int TIdMessageBuilderHtml::AddPromotionParts(TMyIdMessage&, int aParentPart) { return aParentPart; }

void TIdMessageBuilderHtml::FillHeader(TMyIdMessage& aMsg) {
  // Mirrors FillBody: attachments or missing HTML leave the choice to the base class, HTML alone
  // labels the body itself, and HTML with plain text or inline files makes an alternative, because
  // FillBody then adds a plain part in any case.
  if (!FAttachments.Empty() || FHtml.empty()) {
    TIdCustomMessageBuilder::FillHeader(aMsg);
  } else if (FPlainText.empty() && FHtmlFiles.Empty()) {
    aMsg.ContentType = "text/html";
    aMsg.CharSet = FHtmlCharSet;
    aMsg.ContentTransferEncoding = FHtmlContentTransfer;
  } else {
    aMsg.ContentType = "multipart/alternative";
    aMsg.CharSet.clear();
    aMsg.ContentTransferEncoding.clear();
  }
}

}  // namespace inquiry
