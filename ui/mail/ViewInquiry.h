#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "framework/core/Ref.h"
#include "inquiry/inquiry/Inquiry.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/res/ResPath.h"
#include "ui/kit/FormPopupBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace ui {

class IHtmlEditorSurface;
class IHtmlViewSurface;

// One inquiry, read only: a platform message (title and text) or a mail
// (sender, first recipient, subject and body; the translated mail when one
// is stored). Opening it marks the inquiry read. A window of its own
// without an owner, one per inquiry; closing it frees it. Main thread only.
class TFrmViewInquiry : public TFrmPopupBase {
  Q_OBJECT

 public:
  // Shows the inquiry of aInquiryResPath (nil: nothing). A viewer already
  // open on an equal path only comes to the front: nothing is marked or
  // loaded again.
  static void DoView(inquiry::TRcResPath* aInquiryResPath);
  // The viewers that are open, oldest first.
  static const std::vector<TFrmViewInquiry*>& OpenViewers();

  ~TFrmViewInquiry() override;

  const inquiry::TRcResPath* InquiryResPath() const { return FInquiryResPath.get(); }
  const inquiry::TRcMailComplex* RelateInquiryComplex() const {
    return FRelateInquiryComplex.get();
  }
  IHtmlViewSurface* Surface() const { return FSurface; }

  void DeleteMailClick();
  void ReplyMailClick();

  QPushButton* DeleteMail = nullptr;
  QPushButton* ReplyMail = nullptr;
  QWidget* LayoutFrom = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* edtFrom = nullptr;
  QWidget* LayoutTo = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* edtTo = nullptr;
  QWidget* LayoutTitle = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* edtSubject = nullptr;
  QWidget* Layout6 = nullptr;
  QLabel* Name = nullptr;
  QLabel* Email = nullptr;
  QLabel* lbData = nullptr;
  QLabel* lbTime = nullptr;
  QLabel* IconAttachment = nullptr;
  QWidget* pClient = nullptr;
  QTimer* TimerWM_Init = nullptr;

 protected:
  void closeEvent(QCloseEvent* aEvent) override;

 private:
  TFrmViewInquiry();

  void BuildControls();
  void Ui_CreateBrowser();
  void Inner_DoView(inquiry::TRcResPath* aInquiryResPath);
  void WM_Init();
  void Ui_ShowPlatformMessage();
  void Ui_ShowMail();
  void Ui_ShowBuyer();
  void ShowTitle(const QString& aTitle);
  void BringForward();
  void FormClose();

  // Not made by the viewer; kept for the editor's helpers.
  IHtmlEditorSurface* Designer = nullptr;
  IHtmlViewSurface* FSurface = nullptr;
  vostra::Ref<inquiry::TRcResPath> FDefaultAccountResPath;
  vostra::Ref<inquiry::TRcResPath> FResPath;
  vostra::Ref<inquiry::TRcInquiry> FInquiry;
  vostra::Ref<inquiry::TRcResPath> FOriginalMailResPath;
  vostra::Ref<inquiry::TRcResPath> FInquiryResPath;
  vostra::Ref<inquiry::TRcMailComplex> FInquiryComplex;
  vostra::Ref<inquiry::TRcResPath> FRelateInquiryResPath;
  vostra::Ref<inquiry::TRcMailComplex> FRelateInquiryComplex;
  vostra::Ref<inquiry::TRcInquiry> FRelateInquiry;
  std::function<void(IHtmlViewSurface*)> FHtmlDocumentCompleteBlock;
};

// The title and the text a platform message shows: the translated ones
// where they differ from the source ones (case ignored) and are neither
// blank nor "null".
struct TPlatformMessageText {
  std::string Title;
  std::string Text;
};
TPlatformMessageText PlatformMessageText(const inquiry::TRcInquiry& aInquiry);

}  // namespace ui
