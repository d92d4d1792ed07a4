#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "inquiry/mime/IdMessageBuilder.h"

namespace inquiry {

// The language text that names the promotion part.
inline constexpr int kLanguageIdPromotFileName = 6176;

// Where the parts of a mail that is taken apart are saved.
class IMessageBuilderTempFilenameBuilder : public virtual vostra::IArcObject {
 public:
  // A new file name in the engine's temporary folder, made from aBaseFileName
  // (which comes from the mail: the maker cleans it), that no file or folder
  // has yet. Files made there are written without waiting for the disk.
  virtual std::string GetTempFilename(const std::string& aBaseFileName) = 0;
};

// The need-translate flag of an attachment: missing means true, otherwise
// true exactly when the value is "true".
bool GetNeedTranslate(const THeaderList& aExtraHeaders);
void SetNeedTranslate(THeaderList& aExtraHeaders, bool aNeedTranslate);

// The HTML builder with what the engine adds: taking a received mail apart,
// attached mails, read receipts and the promotion part.
class TIdMessageBuilderHtmlEx : public TIdMessageBuilderHtml {
 public:
  // The id of the mail a read receipt acknowledges; set, it makes the built
  // mail a report.
  const std::string& ReportMessageId() const { return FReportMessageId; }
  void SetReportMessageId(std::string aId) { FReportMessageId = std::move(aId); }
  // The page shown in place of the HTML, which then travels enciphered in
  // the promotion part; empty (or blank) means none.
  const std::string& PromotHtml() const { return FPromotHtml; }
  void SetPromotHtml(std::string aHtml) { FPromotHtml = std::move(aHtml); }

  void Clear() override;
  // Clears the builder and takes the message apart into it. With a maker the
  // parts become files; without one they stay in memory the builder keeps.
  // Never raises for what the mail holds; raises when a part's file cannot
  // be written.
  void InitByIdMessage(const TMyIdMessage& aIdMessage,
                       vostra::Ref<IMessageBuilderTempFilenameBuilder> aTempFilenameBuilder = {});

 protected:
  bool HasPromotion() const override;
  int AddPromotionParts(TMyIdMessage& aMsg, int aParentPart) override;
  void FillHeader(TMyIdMessage& aMsg) override;

 private:
  enum class TWalker { Mixed, Alternative, Related, Report };

  void Walk(const TMyIdMessage& aMsg, int aParentPart, TWalker aWalker, int aDepth);
  void WalkAttachment(const TMyIdMessage& aMsg, const TIdMessagePart& aPart, TWalker aWalker);
  void WalkText(const TMyIdMessage& aMsg, int aIndex, TWalker aWalker, int aDepth);
  void TakeHtml(const TIdMessagePart& aPart);
  void TakePlain(const TIdMessagePart& aPart);
  void AddPart(const TIdMessagePart& aPart, const std::string& aName = {});
  void AddAttachedMail(const TIdMessagePart& aPart);
  void ReadPromotion(const TIdMessagePart& aPart);
  void ReadReceipt(const TIdMessagePart& aPart);

  // Memory that holds parts taken apart without a temporary-file maker.
  std::vector<TMimeData> FMemoryStreamList;
  // Set only while InitByIdMessage runs.
  vostra::Ref<IMessageBuilderTempFilenameBuilder> FTempFilenameBuilder;
  // While InitByIdMessage runs: the indexes of each container's parts in
  // order, the top level's last, so that a walk reads each part once.
  std::vector<std::vector<int>> FPartsOf;
  std::string FReportMessageId;
  std::string FPromotHtml;
  bool FHtmlTaken = false;
  bool FPlainTaken = false;
};

}  // namespace inquiry
