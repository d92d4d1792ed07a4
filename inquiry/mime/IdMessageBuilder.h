#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Exception.h"
#include "inquiry/mime/HeaderList.h"
#include "inquiry/mime/MyIdMessage.h"

namespace inquiry {

// A file or a block of bytes to put into a mail, with how it is labelled.
class TIdMessageBuilderAttachment {
 public:
  std::string FContentID;
  std::string FContentTransfer;
  std::string FContentType;
  // Content held in memory; nil for a file item.
  TMimeData FData;
  // The local file (read when FData is nil).
  std::string FFileName;
  // The display name.
  std::string FName;
  // Lines copied to the part made from this item.
  THeaderList FExtraHeaders;

  void Assign(const TIdMessageBuilderAttachment& aSource) { *this = aSource; }
  // Bytes of the content: the data's size, else the file's (0 when missing).
  std::int64_t Size() const;
};

class TIdMessageBuilderAttachments {
 public:
  // A file item.
  TIdMessageBuilderAttachment& Add(std::string_view aFileName, std::string_view aContentID = {});
  // A memory item. Data is required: nil is a programming error (asserts in
  // debug builds, raises in release builds).
  TIdMessageBuilderAttachment& Add(TMimeData aData, std::string_view aContentType,
                                   std::string_view aContentID = {});

  std::size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }
  TIdMessageBuilderAttachment& operator[](std::size_t aIndex) { return *FItems[aIndex]; }
  const TIdMessageBuilderAttachment& operator[](std::size_t aIndex) const {
    return *FItems[aIndex];
  }
  void Clear() { FItems.clear(); }
  void Delete(std::size_t aIndex) { FItems.erase(FItems.begin() + aIndex); }
  // The sum of the items' sizes.
  std::int64_t Size() const;

 private:
  // Items keep their address while others are added.
  std::vector<std::unique_ptr<TIdMessageBuilderAttachment>> FItems;
};

// Fields from which a mail is made and into which a mail is taken apart.
class TIdCustomMessageBuilder {
 public:
  virtual ~TIdCustomMessageBuilder() = default;

  TIdMessageBuilderAttachments FAttachments;
  std::string FPlainText;
  std::string FPlainTextCharSet;
  std::string FPlainTextContentTransfer;

  virtual void Clear();
  // Writes the builder into the message (nothing for nil).
  void FillMessage(TMyIdMessage* aMsg);
  // A new message, filled.
  std::unique_ptr<TMyIdMessage> NewMessage();
  std::int64_t AttachmentsSize() const { return FAttachments.Size(); }

 protected:
  virtual void FillBody(TMyIdMessage& aMsg) = 0;
  virtual void FillHeader(TMyIdMessage& aMsg);
  // Adds the items as parts under aParentPart (-1: the top).
  static void AddToMessage(TMyIdMessage& aMsg, const TIdMessageBuilderAttachments& aAttachments,
                           int aParentPart);
};

class TIdMessageBuilderHtml : public TIdCustomMessageBuilder {
 public:
  std::string FHtml;
  std::string FHtmlCharSet;
  std::string FHtmlContentTransfer;
  // The inline files: parts the HTML refers to by content id.
  TIdMessageBuilderAttachments FHtmlFiles;
  // The plain text of a mail that has HTML and no plain text of its own.
  std::string FHtmlViewerNeededMsg;

  TIdMessageBuilderHtml();

  void Clear() override;
  std::int64_t HtmlFilesSize() const { return FHtmlFiles.Size(); }

 protected:
  void FillBody(TMyIdMessage& aMsg) override;
  void FillHeader(TMyIdMessage& aMsg) override;
  // Whether a promotion page stands in place of the HTML.
  virtual bool HasPromotion() const { return false; }
  // Adds what stands in place of the HTML part under aParentPart and
  // returns the part that takes the inline files.
  virtual int AddPromotionParts(TMyIdMessage& aMsg, int aParentPart);
};

// A programming error of a builder's caller.
class EAssertionFailed : public vostra::Exception {
 public:
  explicit EAssertionFailed(std::string aMessage)
      : vostra::Exception(std::move(aMessage), "EAssertionFailed") {}
};
// Stops a debug build at the caller's mistake; a release build raises
// EAssertionFailed instead of going on with it.
void AssertOrRaise(bool aCondition, const char* aText);

// The name without any folder ("/" and "\\" both separate).
std::string ExtractFileName(std::string_view aPath);

}  // namespace inquiry
