#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/mail/MailComplexFile.h"
#include "inquiry/mime/MyIdMessage.h"

namespace inquiry {

// One mail as a set of files in the engine's temporary folder: the raw
// mail, the header, the HTML body with "cid:" references (what is sent) and
// with local file references (what the browser shows and edits), the inline
// pictures and the attachments. Editors and viewers work on it, the
// mail-part store keeps its files, and the send jobs make its raw mail.
// One thread at a time.
class TRcMailComplex : public vostra::TRcObject {
 public:
  TRcMailComplex();
  static vostra::Ref<TRcMailComplex> Create();
  // Handed to the calling thread's innermost pool: the caller does not own it.
  static TRcMailComplex* CreateAndAutoRelease();

  TRcMailComplexFile* GetMsgHeaderFile() const { return FMsgHeader.get(); }
  TRcMailComplexHtmlBodyFile* HtmlBody() const { return FHtmlBody.get(); }
  TRcMailComplexHtmlBodyFile* NoCidHtmlBody() const { return FNoCidHtmlBody.get(); }
  TRcMailComplexHtmlFileList* HtmlFileList() const { return FHtmlFileList.get(); }
  TRcMailComplexAttachmentFileList* AttachmentFileList() const { return FAttachmentFileList.get(); }
  TRcMailComplexRawFile* Raw() const { return FRaw.get(); }
  // Set when the mail is a read receipt of the mail with this id.
  const std::string& ReportMessageId() const { return FReportMessageId; }
  void SetReportMessageId(std::string aId) { FReportMessageId = std::move(aId); }
  // The promotion flag: the raw mail carries the promotion part.
  bool Extension() const { return FExtension; }
  void SetExtension(bool aExtension) { FExtension = aExtension; }
  // The mail came from the translation service.
  bool Translated() const { return FTranslated; }
  void SetTranslated(bool aTranslated) { FTranslated = aTranslated; }
  // The header: subject, addresses, date, message id and the other lines.
  TMyIdMessage& MessageHeader() { return FMessageHeader; }
  // The folder relative picture references were last resolved against.
  const std::string& HtmlPreserTemplatePath() const { return FHtmlPreserTemplatePath; }

  // A new mail for an editor: empty header and body files, no pictures or
  // attachments, a raw file without name that is not valid.
  void BuildEmptyWithRawNoVaild();
  // The same with an empty raw file that is valid (before a download fills it).
  void BuildEmptyWithEmptyRaw();
  // Makes every other file from the raw file: parts become files, the header
  // and both bodies are written, the lists filled, the report id taken. A
  // raw file that is no mail gives an empty body. EInOutError when the raw
  // file cannot be read.
  void BuildOther();
  // Makes the raw file from the other files (a read receipt when the mail
  // carries a report id); it is then valid.
  void BuildRaw();
  // Makes the cid body from the no-cid body: local pictures become inline
  // files (EmbedLocalPictures, relative references against aTempatePath).
  void MakeCidHtmlBodyByNoCidHtmlBody(const std::string& aTempatePath = {});
  // The header to and from the header file, header lines only.
  void MessageHeaderSaveToFile();
  void MessageHeaderLoadFromFile();

  // New temporary file names from the subject: ".eml", ".msgh", ".html";
  // "empty_subject" stands for an empty subject.
  static std::string GetRawFileName(const std::string& aSubject);
  static std::string GetMessageHeaderFileName(const std::string& aSubject);
  static std::string GetHtmlBodyFileName(const std::string& aSubject);
  static std::string GetNoCidHtmlBodyFileName(const std::string& aSubject);
  // The name before it is made unique: the trimmed subject ("empty_subject"
  // for none) and aExtension. The mail-part store keeps it as the part's name.
  static std::string SubjectPartName(const std::string& aSubject, const char* aExtension);
  // A new temporary file name with the time (kTextTempFileManagerNotBuilt
  // without a manager).
  static std::string GetTempFileName(const std::string& aFileName);
  // Every "cid:" reference to an inline file that exists (with a display
  // name and a content id), in double quotes, in single quotes or bare,
  // becomes the file's path in double quotes; case is ignored.
  static std::string MakeNoCidHtmlString(const std::string& aHtmlStr,
                                         const TRcMailComplexHtmlFileList* aHtmlFileList);

 protected:
  ~TRcMailComplex() override = default;

 private:
  void BuildEmpty();
  void BuildReport();
  std::string Subject() const;
  static std::string SubjectFileName(const std::string& aSubject, const char* aExtension);

  vostra::Ref<TRcMailComplexFile> FMsgHeader;
  vostra::Ref<TRcMailComplexHtmlBodyFile> FHtmlBody;
  vostra::Ref<TRcMailComplexHtmlBodyFile> FNoCidHtmlBody;
  vostra::Ref<TRcMailComplexHtmlFileList> FHtmlFileList;
  vostra::Ref<TRcMailComplexAttachmentFileList> FAttachmentFileList;
  vostra::Ref<TRcMailComplexRawFile> FRaw;
  std::string FReportMessageId;
  bool FExtension = false;
  bool FTranslated = false;
  TMyIdMessage FMessageHeader;
  std::string FHtmlPreserTemplatePath;
};

}  // namespace inquiry
