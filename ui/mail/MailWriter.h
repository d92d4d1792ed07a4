#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "inquiry/account/Account.h"
#include "inquiry/inquiry/MailContact.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mime/MyIdMessage.h"
#include "inquiry/res/ResPath.h"
#include "ui/kit/FormPopupBase.h"
#include "ui/mail/FrmPopupContacts.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;

namespace ui {

class IHtmlEditorSurface;
class TAddressEditScrollBox;
class TFlowLayout;
class TMessageDispatcher;

// Makes the editor surface of a mail window: aRemotePrefix is the one
// remote folder its documents may load pictures from, aParent the control
// that holds it.
using TEditorSurfaceFactory =
    std::function<IHtmlEditorSurface*(const QUrl& aRemotePrefix, QWidget* aParent)>;
// Puts a factory in place (tests: a surface that keeps the document as
// text); an empty one puts the web module's back.
void SetEditorSurfaceFactory(TEditorSurfaceFactory aFactory);

// What the two mail windows share: the subject, the recipient chips with
// their contact picker, the formatting bar over the editor surface, the
// target language, the content load and the send button's checks. The
// record behind the mail (an inquiry, a cloud mail) is the subclass's.
//
// A window is modeless and frees itself when it closes; the class
// operations of the subclasses open them. Main thread only.
// What an editor shows from the stores: the mail it answers or edits (its
// record and content; nil when it has none), the sender's account and the
// mail contacts offered as recipients. Read on a worker (ReadForEditor).
template <class TRecord>
struct TEditorRead {
  vostra::Ref<TRecord> Record;
  vostra::Ref<inquiry::TRcMailComplex> Complex;
  vostra::Ref<inquiry::TRcAccount> Account;
  vostra::Ref<inquiry::TRcMailContactList> Contacts;
};

class TFrmMailWriter : public TFrmPopupBase, public IMailItemReceiver {
  Q_OBJECT

 public:
  static constexpr int kWindowWidth = 860;
  static constexpr int kWindowHeight = 680;
  // How many windows of a class open without asking.
  static constexpr int kOpenWindowsBeforeAsking = 5;
  // The font sizes of the size box, largest first (HTML sizes).
  static constexpr int kFontSizes[] = {5, 4, 3, 2, 1};

  ~TFrmMailWriter() override;

  // One chip more in the recipients (the contact picker calls it).
  void Ui_AppendMailItem(const inquiry::TMailAddress& aMailItem) override;

  // The target language by the translation service's code; an unknown
  // code sends without translation.
  void Ui_SetTargetLanguage(int aCode);
  // The service code of the chosen language; -1 for none.
  int GetTargetLanguage() const;
  // The code of the language the program's mail side runs in.
  static int SourceLanguageCode();

  // Every open mail window, in opening order.
  static const std::vector<TFrmMailWriter*>& OpenWindows();

  // The recipients of a reply: the answered mail's Reply-To addresses, or
  // its From ones, each once (trimmed, case ignored); with aToAll its To
  // and Cc too; the account's own address dropped while another remains.
  static inquiry::TMailAddressList MakeReplyRecipients(const inquiry::TMyIdMessage& aAnswered,
                                                       const std::string& aAccountEmail,
                                                       bool aToAll);

  // The mail being written.
  virtual inquiry::TRcMailComplex* MailComplex() const = 0;
  IHtmlEditorSurface* Surface() const { return FSurface; }
  TAddressEditScrollBox* AddressBox() const { return FAddressEditScrollBox; }
  int LangIndex() const { return FLangIndex; }

  QLineEdit* edtSubject = nullptr;
  QLabel* LabelSubject = nullptr;
  QLabel* labelTo = nullptr;
  QScrollArea* FScrollBox = nullptr;
  TFlowLayout* FFlowLayout = nullptr;
  QLineEdit* FEdit = nullptr;
  QLabel* FControl = nullptr;
  QComboBox* Font = nullptr;
  QComboBox* FontSize = nullptr;
  QComboBox* BGColor = nullptr;
  QComboBox* FontColor = nullptr;
  QPushButton* FontBold = nullptr;
  QPushButton* FontItalic = nullptr;
  QPushButton* Fontunderline = nullptr;
  QPushButton* btnAlignCenter = nullptr;
  QPushButton* btnAlignRight = nullptr;
  QPushButton* btnAlignLeft = nullptr;
  QWidget* pClient = nullptr;
  QPushButton* SendMail = nullptr;
  QPushButton* BtnLang = nullptr;
  QPushButton* SelectLangIcon = nullptr;
  QFrame* LangPopup = nullptr;
  QPushButton* btnAddContact = nullptr;
  QTimer* TimerWM_Init = nullptr;

 protected:
  // A step run on the document once its body has loaded.
  using TDocumentStep = std::function<void(IHtmlEditorSurface* aSurface)>;

  explicit TFrmMailWriter(QWidget* aOwner);

  // The open window of class T for which aSame holds; nil when none.
  template <class T, class F>
  static T* FindOpenWindow(F aSame) {
    for (TFrmMailWriter* window : OpenWindows())
      if (auto* found = qobject_cast<T*>(window); found && aSame(found)) return found;
    return nullptr;
  }
  template <class T>
  static int CountOpenWindows() {
    int count = 0;
    for (TFrmMailWriter* window : OpenWindows()) count += qobject_cast<T*>(window) != nullptr;
    return count;
  }
  // From five open windows of a class on, the user is asked first; true to open.
  static bool MayOpenAnother(int aOpen);
  // The program's main window, the owner of reply and edit windows.
  static QWidget* MainWindow();
  // The same mail: the tab and the viewer name it by paths of different
  // length, both beginning with the account and ending with the mail.
  static bool SameMail(const inquiry::TRcResPath* aLeft, const inquiry::TRcResPath* aRight);
  static bool SamePath(const inquiry::TRcResPath* aLeft, const inquiry::TRcResPath* aRight);
  // Fills a new window; one that cannot be filled goes before it shows.
  template <class F>
  static void FillOrDrop(TFrmMailWriter* aWindow, F aFill) {
    try {
      aFill();
    } catch (...) {
      delete aWindow;
      throw;
    }
  }

  // The record's target language (when the content loads).
  virtual int RecordTargetLanguage() const = 0;
  // The record's part of building the mail (after the complex is built).
  virtual void Ctrl_UpdateRecord() = 0;
  // A check before the subject question; false stops the send.
  virtual bool Ctrl_CheckMailSize() { return true; }
  // The work that stores the record and its mail, and the work that hands
  // the stored mail to the mail thread. Both run on a worker: they hold what
  // they need and touch no control.
  virtual std::function<void()> Ctrl_StoreMail() const = 0;
  virtual std::function<void()> Ctrl_QueueMail() const = 0;

  // The window comes to the front (restored, shown, raised).
  void BringForward();
  // The same through the window's own dispatcher.
  void RequestBringForward();
  // Starts the timer that fills the content.
  void StartInitTimer();

  void Ui_InitToolbar();
  // The suggestions: every mail contact of aContacts whose address is not
  // among them yet.
  void Ui_AddContacts(inquiry::TRcMailContactList* aContacts);
  // The reply header texts, the original and the signature, after the body loaded.
  void SetReplyCompletion(const inquiry::TMyIdMessage& aAnswered, const std::string& aOriginalHtml);
  // The user's signature as HTML; this build writes none, so the template's
  // place for it goes.
  static QString GetSignatureHtml();
  // The signature step alone.
  void SetNewMailCompletion();
  // The header's sender fields from the account: Reply-To its address, From
  // its name and address, no attachment, a message id when it has none.
  static void SetSenderHeader(inquiry::TMyIdMessage& aHeader, const std::string& aName,
                              const std::string& aEmail, bool aNewMsgId);
  // The caption of a reply or a saved mail: subject - text 6146.
  void SetReplyCaption(const std::string& aSubject);
  // The mail's body file becomes aTemplate (a resource of the templates).
  void WriteTemplate(const char* aTemplate);

  void WM_Init();

  vostra::Ref<inquiry::TRcMailContactList> FInquiryAddressList;

 private:
  void BuildControls();
  void BuildToolbar(QWidget* aBar);
  void BuildLanguagePopup();
  void Ui_CreateBrowser();
  void Ui_UpdateMail();
  void EmbeddedWBDocumentComplete(bool aOk);

  void SendMailClick();
  void BtnLangClick();
  void LangBtn1Click(int aCode);
  void FontChange();
  void FontSizeChange();
  void BGColorChange();
  void FontColorChange();
  void btnAddContactClick();
  void TimerWM_InitTimer();
  void FocusBody();

  // The chain of "发送": the markers go in, the document comes back, then
  // the checks, and storing and queueing on a worker under a waiting
  // overlay; the window closes once both are done. Ctrl_SendMail is true
  // when the chain went on to the worker, false when it stopped.
  bool Ctrl_SendMail(const QString& aHtml);
  void Ctrl_BuildMail(const QString& aHtml);
  void Ctrl_SaveMail(const QString& aHtml);
  void SendChainEnded();

  void closeEvent(QCloseEvent* aEvent) override;

  TMessageDispatcher* FMsgSys = nullptr;
  int FLangIndex = 0;
  IHtmlEditorSurface* FSurface = nullptr;
  TAddressEditScrollBox* FAddressEditScrollBox = nullptr;
  TDocumentStep FHtmlDocumentCompleteBlock;
  TDocumentStep FHtmlDocumentCompleteBlockSplit;
  // The body was asked for and has not loaded yet.
  bool FAwaitingBody = false;
  bool FSending = false;
  bool FClosing = false;
};

}  // namespace ui
