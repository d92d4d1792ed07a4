/*
 * Runs the window in which a mail is written, from building its controls to storing and queueing
 * the result. WM_Init leads to Ui_UpdateMail, which fills the controls from the mail and loads the
 * body file into the editing surface; when that load is reported, the prepared completion blocks
 * put in the signature and reply texts and take the split markers out. Send puts the markers back,
 * asks the surface for its HTML, and the answer goes through Ctrl_SendMail's checks to
 * Ctrl_SaveMail, which stores on a worker and then closes the window. FAwaitingBody, FSending and
 * FClosing keep these delayed steps from acting at the wrong time.
 */
#include "ui/mail/MailWriter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/core/Types.h"
#include "framework/log/Log.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/util/MailUtils.h"
#include "ui/FormMain.h"
#include "ui/MessageDispatcher.h"
#include "ui/UiTexts.h"
#include "ui/core/SplitMarkers.h"
#include "ui/core/TargetLanguage.h"
#include "ui/core/Timings.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiSettings.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/WebModule.h"
#include "ui/kit/WorkerWait.h"
#include "ui/mail/AddressEditScrollBox.h"
#include "ui/mail/ClipbrdOnPaste.h"
#include "ui/mail/EwbEditDesignerHelper.h"
#include "ui/mail/FlowLayout.h"
#include "ui/mail/HtmlEditorSurface.h"

namespace ui {
namespace {

TEditorSurfaceFactory& SurfaceFactory() {
  // Made on first use, so it does not depend on the order in which source files initialise their
  // globals. The function is empty until SetEditorSurfaceFactory fills it.
  static TEditorSurfaceFactory factory;
  return factory;
}

IHtmlEditorSurface* MakeSurface(const QUrl& aRemotePrefix, QWidget* aParent) {
  // A factory that was set goes first, and the web module is then not asked for at all. The
  // exception below leaves through Ui_CreateBrowser and the window's constructor, so without a
  // surface no window comes into being.
  if (const auto& factory = SurfaceFactory()) return factory(aRemotePrefix, aParent);
  vostra::Ref<vostra::IError> error;
  IWebModule* web = TWebModule::Instance(&error);
  // Without the web module beside the program no mail can be edited.
  if (!web) throw vostra::Exception(vostra::TError::MessageOf(error));
  return web->CreateHtmlEditorSurface(aRemotePrefix, aParent);
}

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// A value for a script: a JSON text, so nothing in it can end the literal.
QString ScriptValue(const QString& aText) {
  // QJsonDocument takes an array or object at the top, not a bare string. The text is therefore
  // wrapped in an array and the two brackets are cut off again: a"b becomes ["a\"b"] and then
  // "a\"b", quotes included.
  const QByteArray array = QJsonDocument(QJsonArray{aText}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

std::string LanguageText(int aId) { return inquiry::LanguageManager()->LanguageId(aId); }

// The icon folder as the templates' style sheet names it: a URL that
// cannot leave its quotes.
std::string IconFolderForStyle(const std::string& aUrl) {
  // The characters are dropped, not escaped: x"y<z becomes xyz. Angle brackets go too, because the
  // text ends up inside an HTML style element.
  std::string result;
  for (char c : aUrl)
    if (c != '"' && c != '\\' && c != '\n' && c != '\r' && c != '<' && c != '>') result += c;
  return result;
}

// The document's helpers for the marker steps. A marker is the first or
// last child of the body (blank text skipped): an empty SPAN of the id.
QString MarkerScript(const char* aAction) {
  // aAction can use b, f, l and marker(). In an empty body f and l are null, which marker()
  // answers with false. One arg() call fills both places in a single pass, so a percent sign in an
  // inserted text is not taken for a place.
  return QStringLiteral(
             "(function(){var b=document.body;if(!b)return;"
             "function blank(n){return n.nodeType===3&&n.nodeValue.trim()==='';}"
             "function first(){var n=b.firstChild;while(n&&blank(n))n=n.nextSibling;return n;}"
             "function last(){var n=b.lastChild;while(n&&blank(n))n=n.previousSibling;return n;}"
             "function marker(n){return !!n&&n.nodeType===1&&n.tagName==='SPAN'&&n.id===%1"
             "&&n.childNodes.length===0;}"
             "var f=first(),l=last();%2})()")
      .arg(ScriptValue(QString::fromLatin1(kSplitMarkerId)), QString::fromLatin1(aAction));
}

const QString& RemoveMarkersScript() {
  // When a marker is the body's single child, f and l are the same node; the l!==f test keeps it
  // from being handled twice.
  static const QString script =
      MarkerScript("if(marker(f))f.remove();if(l!==f&&marker(l))l.remove();");
  return script;
}

const QString& InsertMarkersScript() {
  // needLast is worked out before anything is inserted, while f and l still describe the old body.
  // An empty body gets both markers. A body holding one lone marker keeps it as the first and gets
  // a second at the end; one that has both stays unchanged. The id written here must be the one
  // MarkerScript tests for.
  static const QString script = MarkerScript(
      "var m='<span id=\"QuellinZelkorMailsplit\"></span>';"
      "var needLast=!marker(l)||l===f;if(!marker(f))b.insertAdjacentHTML('afterbegin',m);"
      "if(needLast)b.insertAdjacentHTML('beforeend',m);");
  return script;
}

// The signature step: the signature in place of its element, or at the
// end of the body when the template has none.
QString SignatureScript(const QString& aSignature, const QString& aBackground) {
  // An empty background leaves the body's attribute alone. An empty signature still replaces the
  // signature element, which removes it, but adds nothing when there is no such element.
  return QStringLiteral(
             "(function(sign,bg){if(bg)document.body.setAttribute('background',bg);"
             "var e=document.getElementById('zelkor_mail_html_sign');"
             "if(e)e.outerHTML=sign;else if(sign)document.body.insertAdjacentHTML('beforeend',"
             "sign);})(%1,%2)")
      .arg(ScriptValue(aSignature), ScriptValue(aBackground));
}

QString ReplyHeaderScript(const QStringList& aValues) {
  QJsonArray values;
  for (const QString& value : aValues) values.append(value);
  // The values are read by position: 0 to 3 are from, to, date and subject, 4 is the original
  // mail, and 5 to 8 are the labels in the order from, date, to, subject. Only 4 goes in as HTML;
  // the others go in as text, so a "<" in a subject shows as that character. Elements the template
  // lacks are skipped.
  return QStringLiteral(
             "(function(v){function text(id,t){var e=document.getElementById(id);"
             "if(e)e.insertAdjacentText('afterbegin',t);}"
             "text('zelkor_mail_html_reply_from',v[0]);text('zelkor_mail_html_reply_to',v[1]);"
             "text('zelkor_mail_html_reply_date',v[2]);text('zelkor_mail_html_reply_subject',v[3]);"
             "var o=document.getElementById('zelkor_mail_html_reply_original');"
             "if(o)o.outerHTML=v[4];"
             "text('Language_WriteMailReplyFrom',v[5]);text('Language_WriteMailReplyDate',v[6]);"
             "text('Language_WriteMailReplyTo',v[7]);"
             "text('Language_WriteMailReplySubject',v[8]);})(%1)")
      .arg(QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)));
}

// "c": the user's short date and long time.
QString FormatMailDate(const std::optional<vostra::TDateTime>& aDate) {
  // A mail without a date gives an empty text rather than a made-up date.
  if (!aDate) return {};
  const auto parts = aDate->Decode();
  const QLocale locale;
  return locale.toString(QDate(parts.Year, parts.Month, parts.Day), QLocale::ShortFormat) + ' ' +
         locale.toString(QTime(parts.Hour, parts.Minute, parts.Second), QLocale::LongFormat);
}

// A Windows colour value of a colour: red in the lowest byte, alpha dropped.
TDesignerColor WindowsColor(const QColor& aColor) {
  // The colour #FF8000 becomes 0x0080FF: red FF stays in the lowest byte, green 80 moves up by 8
  // bits and blue is 0.
  return static_cast<TDesignerColor>(aColor.red()) |
         (static_cast<TDesignerColor>(aColor.green()) << 8) |
         (static_cast<TDesignerColor>(aColor.blue()) << 16);
}

void FillColorBox(QComboBox* aBox, const QColor& aSelected) {
  static const QColor kColors[] = {
      Qt::white,  Qt::black,      Qt::red,  Qt::darkRed,  Qt::green,    Qt::darkGreen,
      Qt::blue,   Qt::darkBlue,   Qt::cyan, Qt::darkCyan, Qt::magenta,  Qt::darkMagenta,
      Qt::yellow, Qt::darkYellow, Qt::gray, Qt::darkGray, Qt::lightGray};
  for (const QColor& color : kColors) {
    QPixmap swatch(14, 14);
    swatch.fill(color);
    // The colour itself is the item's data, which the colour handlers read; the hex name is just
    // the visible text.
    aBox->addItem(QIcon(swatch), color.name(QColor::HexRgb).toUpper(), color);
  }
  aBox->setCurrentIndex(aBox->findData(aSelected));
}

// The busy cursor while the mail is built or stored.
struct TBusyCursor {
  // Override cursors form a stack, so these scopes may nest: Ctrl_SaveMail holds one while
  // Ctrl_BuildMail makes a second, and each destructor takes off one.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore once more than was set and take off a cursor that belongs to somebody
  // else.
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// The list does not own the windows. The constructor adds a window; closeEvent and the destructor
// take it out.
std::vector<TFrmMailWriter*>& OpenWriters() {
  static std::vector<TFrmMailWriter*> writers;
  return writers;
}

}  // namespace

const std::vector<TFrmMailWriter*>& TFrmMailWriter::OpenWindows() { return OpenWriters(); }

inquiry::TMailAddressList TFrmMailWriter::MakeReplyRecipients(
    const inquiry::TMyIdMessage& aAnswered, const std::string& aAccountEmail, bool aToAll) {
  auto same = [](const std::string& aLeft, const std::string& aRight) {
    return vostra::SameText(vostra::Trim(aLeft), vostra::Trim(aRight));
  };
  inquiry::TMailAddressList to;
  // Two entries are the same when their addresses are, whatever their names. The first one met is
  // kept, so the sender stays in front, followed by To and then Cc.
  auto addOnce = [&](const inquiry::TMailAddress& aAddress) {
    if (std::none_of(to.begin(), to.end(), [&](const inquiry::TMailAddress& aHeld) {
          return same(aHeld.Address, aAddress.Address);
        }))
      to.push_back(aAddress);
  };
  // The Reply-To list takes the place of From when the mail has one; the two are not joined.
  for (const auto& address : aAnswered.ReplyTo.empty() ? aAnswered.From : aAnswered.ReplyTo)
    addOnce(address);
  if (aToAll) {
    for (const auto& address : aAnswered.To) addOnce(address);
    for (const auto& address : aAnswered.Cc) addOnce(address);
  }
  // Takes the account's own address out, but leaves the last entry standing, so an answer to one's
  // own mail still has a recipient: own, A, B becomes A, B, while own alone stays. erase() already
  // returns the next position, so the iterator is moved on by hand just in the other branch.
  for (auto own = to.begin(); to.size() > 1 && own != to.end();) {
    if (same(own->Address, aAccountEmail))
      own = to.erase(own);
    else
      ++own;
  }
  return to;
}

bool TFrmMailWriter::MayOpenAnother(int aOpen) {
  // Below the limit the left side is true and no question appears; from the limit on, the user's
  // answer decides.
  return aOpen < kOpenWindowsBeforeAsking ||
         TUiUtils::AlertConfirmationMsgDlg(kTextWriteMailTooManyWindows, mbtYesNO) == mrYes;
}

QWidget* TFrmMailWriter::MainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<TfrmMain*>(widget)) return main;
  // Null when there is no main window, so a caller has to test the result.
  return nullptr;
}

bool TFrmMailWriter::SameMail(const inquiry::TRcResPath* aLeft, const inquiry::TRcResPath* aRight) {
  // Compares the first and the last part and skips what lies between, so two routes to one mail
  // through different folders match. The counts are tested first because an empty path has no
  // first or last part to ask.
  return aLeft != nullptr && aRight != nullptr && aLeft->Count() > 0 && aRight->Count() > 0 &&
         aLeft->At(0)->Equals(aRight->At(0)) && aLeft->Last()->Equals(aRight->Last());
}

bool TFrmMailWriter::SamePath(const inquiry::TRcResPath* aLeft, const inquiry::TRcResPath* aRight) {
  // Two null paths do not count as the same path.
  return aLeft != nullptr && aRight != nullptr && aLeft->Equals(aRight);
}

void SetEditorSurfaceFactory(TEditorSurfaceFactory aFactory) {
  // Takes effect for windows made from now on; an open one keeps the surface it has.
  SurfaceFactory() = std::move(aFactory);
}

TFrmMailWriter::TFrmMailWriter(QWidget* aOwner) : TFrmPopupBase(aOwner) {
  vostra::TLog::O(vostra::lolDebug, "mail window made");
  setAttribute(Qt::WA_DeleteOnClose);
  // A window of its own beside its owner, never a modal child.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowModality(Qt::NonModal);
  resize(kWindowWidth, kWindowHeight);
  // Must come first: the address box takes four of these controls, and Ui_CreateBrowser places the
  // surface in pClient.
  BuildControls();
  FMsgSys = new TMessageDispatcher(this);
  FMsgSys->Register<TWindowMessageId::WM_Init>([this](const TNoPayload&) { WM_Init(); });
  FMsgSys->Register<TWindowMessageId::WM_BringForward>(
      [this](const TNoPayload&) { BringForward(); });
  FAddressEditScrollBox = new TAddressEditScrollBox(FScrollBox, FFlowLayout, FEdit, FControl);
  FInquiryAddressList = vostra::MakeRef<inquiry::TRcMailContactList>();
  FAddressEditScrollBox->SetMailContactList(FInquiryAddressList);
  Ui_CreateBrowser();
  // Added after the steps that can throw. When a constructor throws, the destructor does not run,
  // and a pointer entered earlier would stay in the list after its window was gone.
  OpenWriters().push_back(this);
  // A window of the application closes with the program.
  if (aOwner == nullptr)
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
}

// A window that was closed has been taken out already, and erasing it again does nothing. This
// covers one destroyed without a close, for example together with its owner.
TFrmMailWriter::~TFrmMailWriter() { std::erase(OpenWriters(), this); }

void TFrmMailWriter::BuildControls() {
  AddTitleCaption();

  auto* client = new QWidget(Panel2);
  client->setObjectName("pMain");
  ClientLayout()->addWidget(client, 1);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(8);

  // Three columns: label, field, button. The subject has no button and spans the last two, and the
  // middle column takes the extra width.
  auto* head = new QGridLayout;
  head->setHorizontalSpacing(6);
  head->setVerticalSpacing(6);
  LabelSubject = new QLabel(QString::fromUtf8(kTextWriteMailSubject), client);
  LabelSubject->setObjectName("LabelSubject");
  edtSubject = new QLineEdit(client);
  edtSubject->setObjectName("edtSubject");
  edtSubject->setAccessibleName(QString::fromUtf8(kTextWriteMailSubject));
  LabelSubject->setBuddy(edtSubject);
  head->addWidget(LabelSubject, 0, 0);
  head->addWidget(edtSubject, 0, 1, 1, 2);

  labelTo = new QLabel(QString::fromUtf8(kTextWriteMailTo), client);
  labelTo->setObjectName("labelTo");
  FScrollBox = new QScrollArea(client);
  FScrollBox->setObjectName("FScrollBox");
  FScrollBox->setWidgetResizable(true);
  FScrollBox->setFixedHeight(34);
  // Made without a parent, because setWidget() further down hands it to the scroll area, which
  // then owns it.
  auto* chips = new QWidget;
  chips->setObjectName("FScrollBoxContent");
  FFlowLayout = new TFlowLayout(chips);
  FFlowLayout->setContentsMargins(3, 3, 3, 3);
  FEdit = new QLineEdit(chips);
  FEdit->setObjectName("FEdit");
  FEdit->setAccessibleName(QString::fromUtf8(kTextRecipientsName));
  FEdit->setFrame(false);
  FFlowLayout->addWidget(FEdit);
  FScrollBox->setWidget(chips);
  FControl = new QLabel(client);
  FControl->setObjectName("FControl");
  FControl->setFixedHeight(24);
  FControl->setAlignment(Qt::AlignCenter);
  TSkin::SetStyleLookup(FControl, "AddressItem");
  FControl->hide();
  btnAddContact = new QPushButton(QStringLiteral("+"), client);
  btnAddContact->setObjectName("btnAddContact");
  btnAddContact->setAccessibleName(QString::fromUtf8(kTextWriteMailAddContactName));
  btnAddContact->setFixedSize(28, 28);
  btnAddContact->setCursor(Qt::PointingHandCursor);
  labelTo->setBuddy(FEdit);
  head->addWidget(labelTo, 1, 0, Qt::AlignTop);
  head->addWidget(FScrollBox, 1, 1);
  head->addWidget(btnAddContact, 1, 2, Qt::AlignTop);
  head->setColumnStretch(1, 1);
  column->addLayout(head);

  auto* bar = new QWidget(client);
  bar->setObjectName("pToolbar");
  BuildToolbar(bar);
  column->addWidget(bar);

  pClient = new QWidget(client);
  pClient->setObjectName("pClient");
  auto* clientLayout = new QVBoxLayout(pClient);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(pClient, 1);

  TimerWM_Init = new QTimer(this);
  TimerWM_Init->setObjectName("TimerWM_Init");
  // One start gives one WM_Init.
  TimerWM_Init->setSingleShot(true);
  connect(TimerWM_Init, &QTimer::timeout, this, &TFrmMailWriter::TimerWM_InitTimer);

  connect(SendMail, &QPushButton::clicked, this, &TFrmMailWriter::SendMailClick);
  connect(btnAddContact, &QPushButton::clicked, this, &TFrmMailWriter::btnAddContactClick);
}

void TFrmMailWriter::BuildToolbar(QWidget* aBar) {
  auto* row = new QHBoxLayout(aBar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  Font = new QComboBox(aBar);
  Font->setObjectName("Font");
  Font->setAccessibleName(QString::fromUtf8(kTextWriteMailFontName));
  // The width follows a length of ten characters and not the longest font name, which could
  // otherwise stretch the whole toolbar.
  Font->setMinimumContentsLength(10);
  Font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  row->addWidget(Font);
  FontSize = new QComboBox(aBar);
  FontSize->setObjectName("FontSize");
  FontSize->setAccessibleName(QString::fromUtf8(kTextWriteMailFontSizeName));
  // Text and size are paired by index, so kTextWriteMailFontSizes needs an entry for each of
  // kFontSizes. The size is stored as the item's data, from which FontSizeChange reads it.
  for (std::size_t i = 0; i < std::size(kFontSizes); ++i)
    FontSize->addItem(QString::fromUtf8(kTextWriteMailFontSizes[i]), kFontSizes[i]);
  FontSize->setCurrentIndex(kWriteMailDefaultFontSizeIndex);
  row->addWidget(FontSize);
  BGColor = new QComboBox(aBar);
  BGColor->setObjectName("BGColor");
  BGColor->setAccessibleName(QString::fromUtf8(kTextWriteMailBackColorName));
  FillColorBox(BGColor, Qt::white);
  row->addWidget(BGColor);
  FontColor = new QComboBox(aBar);
  FontColor->setObjectName("FontColor");
  FontColor->setAccessibleName(QString::fromUtf8(kTextWriteMailFontColorName));
  FillColorBox(FontColor, Qt::black);
  row->addWidget(FontColor);

  // aButton refers to the member pointer itself, so the call both makes the button and fills
  // FontBold, FontItalic or Fontunderline.
  auto toggle = [&](QPushButton*& aButton, const char* aName, const char* aText) {
    aButton = new QPushButton(QString::fromUtf8(aText), aBar);
    aButton->setObjectName(aName);
    aButton->setCheckable(true);
    aButton->setFixedSize(28, 26);
    row->addWidget(aButton);
  };
  toggle(FontBold, "FontBold", kTextWriteMailBold);
  toggle(FontItalic, "FontItalic", kTextWriteMailItalic);
  toggle(Fontunderline, "Fontunderline", kTextWriteMailUnderline);
  QFont bold = FontBold->font();
  bold.setBold(true);
  FontBold->setFont(bold);
  QFont italic = FontItalic->font();
  italic.setItalic(true);
  FontItalic->setFont(italic);
  QFont underline = Fontunderline->font();
  underline.setUnderline(true);
  Fontunderline->setFont(underline);

  auto align = [&](QPushButton*& aButton, const char* aName, const char* aText,
                   const char* aCommand) {
    aButton = new QPushButton(QString::fromUtf8(aText), aBar);
    aButton->setObjectName(aName);
    aButton->setAccessibleName(QString::fromUtf8(aText));
    row->addWidget(aButton);
    // aCommand is captured as a pointer. That holds because the callers pass string literals,
    // which live as long as the program; a temporary text would be gone at the click.
    connect(aButton, &QPushButton::clicked, this, [this, aCommand] {
      DesignerExecCommand(FSurface, QString::fromLatin1(aCommand), false);
      // The click may have moved the focus to the button; it goes back to the document so the user
      // can type on.
      FocusBody();
    });
  };
  align(btnAlignLeft, "btnAlignLeft", kTextWriteMailAlignLeftName, "JustifyLeft");
  align(btnAlignCenter, "btnAlignCenter", kTextWriteMailAlignCenterName, "JustifyCenter");
  align(btnAlignRight, "btnAlignRight", kTextWriteMailAlignRightName, "JustifyRight");
  row->addStretch(1);

  SelectLangIcon = new QPushButton(aBar);
  SelectLangIcon->setObjectName("SelectLangIcon");
  SelectLangIcon->setAccessibleName(QString::fromUtf8(kTextWriteMailLanguageName));
  SelectLangIcon->setFixedSize(24, 18);
  SelectLangIcon->hide();
  row->addWidget(SelectLangIcon);
  BtnLang = new QPushButton(QString::fromUtf8(kTextWriteMailNoTranslation), aBar);
  BtnLang->setObjectName("BtnLang");
  BtnLang->setAccessibleName(QString::fromUtf8(kTextWriteMailLanguageName));
  BtnLang->setMinimumHeight(26);
  row->addWidget(BtnLang);
  SendMail = new QPushButton(QString::fromUtf8(kTextWriteMailSend), aBar);
  SendMail->setObjectName("SendMail");
  TSkin::SetStyleLookup(SendMail, "DefaultRedButton");
  SendMail->setMinimumSize(80, 28);
  row->addWidget(SendMail);
  BuildLanguagePopup();

  // activated comes when the user chooses, not when code sets the index. Filling the boxes and
  // preselecting a font in Ui_InitToolbar therefore sends no command to the document.
  connect(Font, &QComboBox::activated, this, &TFrmMailWriter::FontChange);
  connect(FontSize, &QComboBox::activated, this, &TFrmMailWriter::FontSizeChange);
  connect(BGColor, &QComboBox::activated, this, &TFrmMailWriter::BGColorChange);
  connect(FontColor, &QComboBox::activated, this, &TFrmMailWriter::FontColorChange);
  // clicked passes the button's state after the click, so aOn is what the text should become.
  connect(FontBold, &QPushButton::clicked, this, [this](bool aOn) {
    DesignerSetBold(FSurface, aOn);
    FocusBody();
  });
  connect(FontItalic, &QPushButton::clicked, this, [this](bool aOn) {
    DesignerSetItalic(FSurface, aOn);
    FocusBody();
  });
  connect(Fontunderline, &QPushButton::clicked, this, [this](bool aOn) {
    DesignerSetUnderline(FSurface, aOn);
    FocusBody();
  });
  connect(BtnLang, &QPushButton::clicked, this, &TFrmMailWriter::BtnLangClick);
  connect(SelectLangIcon, &QPushButton::clicked, this, &TFrmMailWriter::BtnLangClick);
}

void TFrmMailWriter::BuildLanguagePopup() {
  // As a Qt::Popup it is a window of its own that goes away on a click elsewhere; the parent still
  // owns it.
  LangPopup = new QFrame(this, Qt::Popup);
  LangPopup->setObjectName("LangPopup");
  TSkin::SetStyleLookup(LangPopup, "backgroundstyle");
  auto* column = new QVBoxLayout(LangPopup);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(2);
  // The loop uses one index for the names and for kTargetLanguageCodes, so a code added there
  // needs a name here.
  static const char* const kButtonNames[] = {"LangBtn1", "LangBtn2", "LangBtn3", "LangBtn4",
                                             "LangBtn5", "LangBtn6", "Langbtn7"};
  for (std::size_t i = 0; i < kTargetLanguageCodes.size(); ++i) {
    const int code = kTargetLanguageCodes[i];
    const QString name = code == 0 ? QString::fromUtf8(kTextWriteMailNoTranslation)
                                   : Q(TUiUtils::LangIdTOLangStr(code));
    auto* button = new QPushButton(name, LangPopup);
    button->setObjectName(kButtonNames[i]);
    button->setProperty("Tag", code);
    button->setFlat(true);
    column->addWidget(button);
    // The code is captured by value, as the loop variable is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, code] { LangBtn1Click(code); });
  }
}

void TFrmMailWriter::Ui_CreateBrowser() {
  FSurface = MakeSurface(QUrl(Q(TUiSettings::Load().AttachIconUrl())), pClient);
  FSurface->Widget()->setObjectName("EmbeddedWB");
  pClient->layout()->addWidget(FSurface->Widget());
  // The hooks, the style and design mode are set before the first load, so they already apply to
  // the empty document.
  FSurface->SetLoadedHook([this](bool aOk) { EmbeddedWBDocumentComplete(aOk); });
  FSurface->SetUserStyleSheet(QString::fromUtf8(kWriteMailHostStyle));
  FSurface->SetContextMenuHook(
      [this](const QPoint& aAt) { return DesignerShowContextMenu(FSurface, aAt); });
  FSurface->SetPasteHook([this] { return PasteFromClipboard(FSurface); });
  FSurface->SetDesignMode(true);
  // An empty document stands in until Ui_UpdateMail loads the body. Its load report is ignored,
  // because FAwaitingBody is not yet set.
  FSurface->LoadHtml(QString());
}

// A failed body load also ends the wait, since the flag is cleared before aOk is looked at. The
// completion blocks then stay in place for the next body.
void TFrmMailWriter::EmbeddedWBDocumentComplete(bool aOk) {
  vostra::TLog::OFmt(vostra::lolDebug, kLogWriteMailDocumentComplete,
                     kTextEmbeddedWBDocumentComplete);
  // The surface reports a document only once nothing it was asked for
  // waits behind it, so the first report after the body was asked for is
  // the body's.
  if (!std::exchange(FAwaitingBody, false) || !aOk) return;
  // The header texts go in once; a later load would add them again.
  if (auto block = std::exchange(FHtmlDocumentCompleteBlock, {})) block(FSurface);
  // This block stays set and runs again for a later body. Scripts run in the order they were asked
  // for, so it sees the document after the signature and header texts went in.
  if (FHtmlDocumentCompleteBlockSplit) FHtmlDocumentCompleteBlockSplit(FSurface);
}

// With this empty text the completion blocks do no more than remove the template's signature
// element.
QString TFrmMailWriter::GetSignatureHtml() { return {}; }

void TFrmMailWriter::SetNewMailCompletion() {
  FHtmlDocumentCompleteBlock = [](IHtmlEditorSurface* aSurface) {
    aSurface->RunScript(SignatureScript(GetSignatureHtml(), QString()));
  };
}

void TFrmMailWriter::SetReplyCompletion(const inquiry::TMyIdMessage& aAnswered,
                                        const std::string& aOriginalHtml) {
  // The texts are taken now and copied into the block, because aAnswered may be gone when the body
  // has loaded. Their order is the one ReplyHeaderScript reads by position.
  const QStringList values{Q(inquiry::EmailAddressListText(aAnswered.From)),
                           Q(inquiry::EmailAddressListText(aAnswered.To)),
                           FormatMailDate(aAnswered.Date),
                           Q(aAnswered.Subject),
                           Q(aOriginalHtml),
                           Q(LanguageText(kLangWriteMailReplyFrom)),
                           Q(LanguageText(kLangWriteMailReplyDate)),
                           Q(LanguageText(kLangWriteMailReplyTo)),
                           Q(LanguageText(kLangWriteMailReplySubject))};
  FHtmlDocumentCompleteBlock = [values](IHtmlEditorSurface* aSurface) {
    // The signature goes first: the original mail, put in by the second script, could itself hold
    // an element with the signature's id.
    aSurface->RunScript(SignatureScript(GetSignatureHtml(), QString()));
    aSurface->RunScript(ReplyHeaderScript(values));
  };
}

void TFrmMailWriter::SetSenderHeader(inquiry::TMyIdMessage& aHeader, const std::string& aName,
                                     const std::string& aEmail, bool aNewMsgId) {
  // Both lists are replaced, not extended, so afterwards the mail has one sender and one reply
  // address, both with aEmail.
  aHeader.ReplyTo = {{"", aEmail}};
  aHeader.From = {{aName, aEmail}};
  aHeader.ExtraHeaders.SetValues("X-Has-Attach", "no");
  // A mail that has an id keeps it unless a new one is asked for, so storing it again does not
  // turn it into another message.
  if (aNewMsgId || aHeader.MsgId.empty()) aHeader.MsgId = inquiry::NewHexId();
}

void TFrmMailWriter::SetReplyCaption(const std::string& aSubject) {
  // Without a subject the general caption stands alone, so the title does not begin with a bare
  // dash.
  setWindowTitle(aSubject.empty() ? Q(LanguageText(kLangWriteMailCaption))
                                  : Q(aSubject + " - " + LanguageText(kLangWriteMailReplyCaption)));
}

void TFrmMailWriter::WriteTemplate(const char* aTemplate) {
  // A template that cannot be opened gives an empty text and raises no error.
  auto read = [](const QString& aName) {
    QFile file(aName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  QString head = read(QStringLiteral(":/mail/MailHead.html"));
  // Filled in before the head goes into the template, so the replacement touches the head alone
  // and not the rest of the page.
  head.replace(QStringLiteral("@ICONS@"),
               Q(IconFolderForStyle(TUiSettings::Load().AttachIconUrl())));
  const QString html = read(QString::fromLatin1(aTemplate)).replace(QStringLiteral("@HEAD@"), head);
  // Nothing shows yet: the surface gets the body when Ui_UpdateMail loads its file.
  MailComplex()->NoCidHtmlBody()->WriteHtmlContent(html.toStdString());
}

void TFrmMailWriter::Ui_InitToolbar() {
  FLangIndex = 0;
  Ui_SetTargetLanguage(0);
  Font->clear();
  QStringList names{QString::fromUtf8(kTextWriteMailDefaultFont)};
  // families() comes sorted, so names that differ just in case stand next to each other and
  // comparing with the one before is enough: of "Arial" and "arial" the first is kept.
  QString before;
  for (const QString& family : QFontDatabase::families()) {
    if (family.compare(before, Qt::CaseInsensitive) != 0) names << family;
    before = family;
  }
  // Sorting also moves the default entry from the front, so the preferred font is looked up by
  // name afterwards. When it is not installed, the box stays on its first entry.
  names.sort();
  Font->addItems(names);
  const int preferred = Font->findText(QString::fromUtf8(kTextWriteMailPreferredFont));
  if (preferred >= 0) Font->setCurrentIndex(preferred);
}

void TFrmMailWriter::Ui_AddContacts(inquiry::TRcMailContactList* aContacts) {
  if (aContacts == nullptr) return;
  // The inner loop asks for the current count again, so contacts added in this call are compared
  // too, and an address that occurs twice in aContacts goes in once.
  for (int i = 0; i < aContacts->GetCount(); ++i) {
    auto* contact = aContacts->GetItem(i);
    bool known = false;
    for (int j = 0; j < FInquiryAddressList->GetCount() && !known; ++j)
      known = FInquiryAddressList->GetItem(j)->Mail() == contact->Mail();
    if (!known) FInquiryAddressList->Add(contact);
  }
}

// The contact picker calls this through IMailItemReceiver when the user chooses somebody, which
// can happen several times while it is open.
void TFrmMailWriter::Ui_AppendMailItem(const inquiry::TMailAddress& aMailItem) {
  FAddressEditScrollBox->InsertMailAddress(aMailItem);
  FAddressEditScrollBox->RefreshView();
}

void TFrmMailWriter::Ui_SetTargetLanguage(int aCode) {
  FLangIndex = TargetLanguageIndexOfCode(aCode);
  // FLangIndex is a position in kTargetLanguageCodes, not a code. The code is read back from the
  // table instead of using aCode, so the button shows what the stored index stands for.
  const int code = kTargetLanguageCodes[static_cast<std::size_t>(FLangIndex)];
  if (code == 0) {
    BtnLang->setText(QString::fromUtf8(kTextWriteMailNoTranslation));
    TSkin::SetStyleLookup(SelectLangIcon, "");
    SelectLangIcon->hide();
    return;
  }
  BtnLang->setText(Q(TUiUtils::LangIdTOLangStr(code)));
  const std::string style = TUiUtils::GetLangStyleName(code);
  SelectLangIcon->setText(Q(TUiUtils::GetLangMarkText(style)));
  TSkin::Restyle(SelectLangIcon, style.c_str());
  SelectLangIcon->show();
}

int TFrmMailWriter::GetTargetLanguage() const { return TargetLanguageCodeOfIndex(FLangIndex); }

int TFrmMailWriter::SourceLanguageCode() {
  // Any application language other than English gives 1.
  return inquiry::LanguageManager()->AppLanguage() == inquiry::clEnglish ? 2 : 1;
}

void TFrmMailWriter::BringForward() {
  // A minimised window has to be restored first; raising and activating do not do that.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void TFrmMailWriter::RequestBringForward() { FMsgSys->Send<TWindowMessageId::WM_BringForward>(); }

// Starting a running timer sets it back to the full delay, so several calls in quick succession
// end in one WM_Init.
void TFrmMailWriter::StartInitTimer() { TimerWM_Init->start(TTimings::Current().WmInitDelay); }

void TFrmMailWriter::TimerWM_InitTimer() {
  TimerWM_Init->stop();
  FMsgSys->Send<TWindowMessageId::WM_Init>();
}

void TFrmMailWriter::WM_Init() {
  vostra::TLog::O(vostra::lolDebug, kLogWriteMailInit);
  // The body is just asked for here. The window comes forward without waiting, and the document
  // fills in when its load is reported.
  Ui_UpdateMail();
  BringForward();
}

void TFrmMailWriter::Ui_UpdateMail() {
  auto* complex = MailComplex();
  // Emptied first, so a second WM_Init does not list the recipients twice.
  FAddressEditScrollBox->DeleteAllMailItem();
  for (const auto& address : complex->MessageHeader().To)
    FAddressEditScrollBox->InsertMailAddress(address);
  FAddressEditScrollBox->RefreshView();
  edtSubject->setText(Q(complex->MessageHeader().Subject));
  // The markers belong to the stored mail and not to what the user edits, so they are taken out
  // after the load; SendMailClick puts them back.
  FHtmlDocumentCompleteBlockSplit = [](IHtmlEditorSurface* aSurface) {
    aSurface->RunScript(RemoveMarkersScript());
  };
  // Set before LoadFile, so the hook cannot meet the body's report while the flag is still down
  // and skip the completion blocks.
  FAwaitingBody = true;
  FSurface->LoadFile(complex->NoCidHtmlBody()->FileName());
  Ui_SetTargetLanguage(RecordTargetLanguage());
}

void TFrmMailWriter::FocusBody() {
  if (FSurface) FSurface->FocusBody();
}

void TFrmMailWriter::FontChange() {
  vostra::TLog::OFmt(vostra::lolDebug, kLogWriteMailFont, Font->currentText().toStdString());
  DesignerSetFontName(FSurface, Font->currentText());
}

void TFrmMailWriter::FontSizeChange() {
  DesignerSetFontSize(FSurface, FontSize->currentData().toInt());
}

void TFrmMailWriter::BGColorChange() {
  DesignerSetBackColor(FSurface, WindowsColor(BGColor->currentData().value<QColor>()));
}

void TFrmMailWriter::FontColorChange() {
  DesignerSetForeColor(FSurface, WindowsColor(FontColor->currentData().value<QColor>()));
}

void TFrmMailWriter::BtnLangClick() {
  LangPopup->adjustSize();
  // The point (0, height) is the button's lower left corner. It is mapped to the screen because
  // the popup is a window and not placed inside this one.
  LangPopup->move(BtnLang->mapToGlobal(QPoint(0, BtnLang->height())));
  LangPopup->show();
}

void TFrmMailWriter::LangBtn1Click(int aCode) {
  Ui_SetTargetLanguage(aCode);
  LangPopup->hide();
}

void TFrmMailWriter::btnAddContactClick() {
  TfrmPopupContacts::ShowCustomer(this,
                                  btnAddContact->mapToGlobal(QPointF(0, btnAddContact->height())));
}

void TFrmMailWriter::SendMailClick() {
  // From here until SendChainEnded() a further click does nothing, though the HTML and the storing
  // take their time.
  if (FSending) return;
  FSending = true;
  SendMail->setEnabled(false);
  // The surface works in the order of the calls, so the HTML asked for next already has the
  // markers. Those left by an attempt that a check stopped are found again and not doubled while
  // they still stand first and last.
  FSurface->RunScript(InsertMarkersScript());
  FSurface->ToHtml([this](const QString& aHtml) {
    // The answer can come after the window was closed; the mail is then left as it is.
    if (FClosing) return;
    // The window stays whatever the chain meets on its way.
    try {
      // True means the worker has the mail and its end will call SendChainEnded(), so the flag
      // must stay set here. False means a check stopped the chain, which is then ended below.
      if (Ctrl_SendMail(aHtml)) return;
    } catch (const std::exception& e) {
      SendChainEnded();
      TUiUtils::AlertErrorMsgDlg(e.what());
      return;
    }
    SendChainEnded();
  });
}

void TFrmMailWriter::SendChainEnded() {
  FSending = false;
  // A closing window keeps its button disabled, so nothing can be sent from it again.
  if (!FClosing) SendMail->setEnabled(true);
}

bool TFrmMailWriter::Ctrl_SendMail(const QString& aHtml) {
  // Built before the checks, because they read the header, and Ctrl_BuildMail is what fills it
  // from the controls.
  Ctrl_BuildMail(aHtml);
  const auto& header = MailComplex()->MessageHeader();
  if (header.To.empty() && header.Cc.empty() && header.Bcc.empty()) {
    TUiUtils::AlertWarnMsgDlg(LanguageText(kLangWriteMailNoRecipient));
    FEdit->setFocus();
    return false;
  }
  // This counts To alone; entries in Cc and Bcc do not add to it.
  if (header.To.size() > 1) {
    TUiUtils::AlertWarnMsgDlg(kTextWriteMailOneRecipient);
    return false;
  }
  // The window has no fields for Cc and Bcc, but the mail may bring its own, so their addresses
  // are tested as well. The first invalid one is named and stops the chain.
  for (const auto* list : {&header.To, &header.Cc, &header.Bcc}) {
    for (const auto& address : *list) {
      if (!inquiry::IsValidEmail(address.Address)) {
        TUiUtils::AlertErrorMsgDlg(address.Address + " " +
                                   LanguageText(kLangWriteMailInvalidAddress));
        return false;
      }
    }
  }
  if (!Ctrl_CheckMailSize()) return false;
  // Asked last, so the user confirms a missing subject just for a mail that has passed the other
  // checks. A subject of blanks counts as missing.
  if (vostra::Trim(edtSubject->text().toStdString()).empty() &&
      TUiUtils::AlertConfirmationMsgDlg(LanguageText(kLangWriteMailNoSubject), mbtYesNO) != mrYes) {
    edtSubject->setFocus();
    return false;
  }
  Ctrl_SaveMail(aHtml);
  return true;
}

void TFrmMailWriter::Ctrl_BuildMail(const QString& aHtml) {
  const TBusyCursor busy;
  auto* complex = MailComplex();
  // Header and body are about to change, so the raw form made earlier no longer matches them.
  complex->Raw()->SetValid(false);
  auto& header = complex->MessageHeader();
  header.To = FAddressEditScrollBox->EMailAddressList();
  header.Subject = vostra::Trim(edtSubject->text().toStdString());
  header.Date = vostra::TDateTime::Now();
  complex->SetExtension(false);
  // Done after To was taken from the address box, so the entries typed there are normalised
  // together with the lists the mail brought along.
  inquiry::NormalizeAddressList(header.From);
  inquiry::NormalizeAddressList(header.To);
  inquiry::NormalizeAddressList(header.Cc);
  inquiry::NormalizeAddressList(header.Bcc);
  inquiry::NormalizeAddressList(header.ReplyTo);
  complex->NoCidHtmlBody()->WriteHtmlContent(WriteSplitMarkers(aHtml.toStdString()));
  // Works from the body written just above, so the two steps cannot change places.
  complex->MakeCidHtmlBodyByNoCidHtmlBody();
  // Comes last, when header and both bodies are complete.
  Ctrl_UpdateRecord();
}

void TFrmMailWriter::Ctrl_SaveMail(const QString& aHtml) {
  {
    // The inner scope gives the normal cursor back before the overlay opens.
    const TBusyCursor busy;
    Ctrl_BuildMail(aHtml);
  }
  // The overlay is a modal window over the editor: nothing closes or edits
  // it while its mail is being stored.
  RunOnWorker(
      this, kTextWriteMailStoring,
      [store = Ctrl_StoreMail(), queue = Ctrl_QueueMail()] {
        // Ctrl_StoreMail() and Ctrl_QueueMail() ran before the worker started and returned these
        // two pieces of work. Storing goes first: when it throws, nothing is queued.
        store();
        queue();
      },
      [this](std::exception_ptr aRaised) {
        // Runs for success and failure alike. The window closes when both steps went through;
        // after an error it stays open with its text, and Send works again.
        SendChainEnded();
        if (!aRaised) {
          close();
          return;
        }
        try {
          // Throwing it again is how the text is reached; something that is not a std::exception
          // gets the general message.
          std::rethrow_exception(aRaised);
        } catch (const std::exception& e) {
          TUiUtils::AlertErrorMsgDlg(e.what());
        } catch (...) {
          TUiUtils::AlertErrorMsgDlg(kTextUnknown);
        }
      });
}

void TFrmMailWriter::closeEvent(QCloseEvent* aEvent) {
  // Set first: SendChainEnded() below reads it and leaves the button alone, and a ToHtml answer
  // that comes late returns at once.
  FClosing = true;
  // A WM_Init that is still due would load the mail and bring the window forward again.
  TimerWM_Init->stop();
  SendChainEnded();
  // Taken out here as well as in the destructor, because a window with WA_DeleteOnClose is deleted
  // some time after its close, and OpenWindows() should not list it in between.
  std::erase(OpenWriters(), this);
  TFrmPopupBase::closeEvent(aEvent);
}

}  // namespace ui
