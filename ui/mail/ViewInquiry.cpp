/*
 * Shows one stored inquiry in a modeless, read-only window. DoView brings an open window for the
 * same path forward or makes a new one, which builds its controls and web surface, then reads the
 * inquiry and its mail on a worker. Back from the worker, WM_Init picks between a platform
 * message, shown from the inquiry's own texts, and a mail, shown from its header and body file. A
 * registry of raw pointers ties the windows together: each enters it at the end of its constructor
 * and leaves it on close or destruction. Delete and reply both close the window first and go on
 * with a copy of the path.
 */
#include "ui/mail/ViewInquiry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mime/EmailAddress.h"
#include "ui/UiTexts.h"
#include "ui/core/Timings.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/WebModule.h"
#include "ui/kit/WorkerWait.h"
#include "ui/mail/HtmlViewSurface.h"
#include "ui/mail/WriteInquiry.h"

namespace ui {
namespace {

using inquiry::TRcResPath;

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// The registry doesn't own the windows, so every way a window can end has to take its pointer out
// again.
std::vector<TFrmViewInquiry*>& Viewers() {
  static std::vector<TFrmViewInquiry*> viewers;
  return viewers;
}

// A translated text stands unless it says nothing new.
const std::string& Translated(const std::string& aSource, const std::string& aTarget) {
  // The result refers to one of the two arguments, so it is valid only as long as they are.
  if (vostra::SameText(aSource, aTarget)) return aSource;
  const std::string trimmed = vostra::Trim(aTarget);
  // The trimmed copy serves the test alone: blanks or " null " give the source, while a usable
  // target comes back with its spacing untouched.
  if (trimmed.empty() || vostra::SameText(trimmed, "null")) return aSource;
  return aTarget;
}

// "yyyy-mm-dd" and "hh:nn AM/PM" (hours 1 to 12).
QString DateText(const vostra::TDateTime& aDate) {
  const auto parts = aDate.Decode();
  return QString::asprintf("%04d-%02d-%02d", parts.Year, parts.Month, parts.Day);
}

QString TimeText(const vostra::TDateTime& aDate) {
  const auto parts = aDate.Decode();
  // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 01 PM.
  const int hour = parts.Hour % 12 == 0 ? 12 : parts.Hour % 12;
  return QString::asprintf("%02d:%02d %s", hour, parts.Minute, parts.Hour < 12 ? "AM" : "PM");
}

// A caption and a read-only line of the header.
QWidget* HeaderLine(QWidget* aParent, const char* aName, const char* aCaption, QLabel*& aLabel,
                    QLineEdit*& aEdit, const char* aLabelName, const char* aEditName) {
  auto* line = new QWidget(aParent);
  line->setObjectName(aName);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  aLabel = new QLabel(QString::fromUtf8(aCaption), line);
  aLabel->setObjectName(aLabelName);
  aLabel->setMinimumWidth(64);
  aEdit = new QLineEdit(line);
  aEdit->setObjectName(aEditName);
  aEdit->setReadOnly(true);
  aEdit->setFrame(false);
  aEdit->setAccessibleName(QString::fromUtf8(aCaption));
  aLabel->setBuddy(aEdit);
  row->addWidget(aLabel);
  row->addWidget(aEdit, 1);
  return line;
}

}  // namespace

// Title and text fall back separately, so a translated title can stand over an untranslated text.
TPlatformMessageText PlatformMessageText(const inquiry::TRcInquiry& aInquiry) {
  return {Translated(aInquiry.MessageTitle(), aInquiry.TarMessageTitle()),
          Translated(aInquiry.SrcContent(), aInquiry.TarContent())};
}

// This is the live list, not a copy: opening or closing a viewer changes it and can invalidate
// iterators held over it.
const std::vector<TFrmViewInquiry*>& TFrmViewInquiry::OpenViewers() { return Viewers(); }

void TFrmViewInquiry::DoView(TRcResPath* aInquiryResPath) {
  if (aInquiryResPath == nullptr) return;
  const auto& open = Viewers();
  const auto same = std::find_if(open.begin(), open.end(), [&](TFrmViewInquiry* aViewer) {
    // The path is still null in a viewer that has been constructed but not yet given its inquiry,
    // hence the first test.
    return aViewer->FInquiryResPath && aViewer->FInquiryResPath->Equals(aInquiryResPath);
  });
  if (same != open.end()) {
    (*same)->BringForward();
    return;
  }
  // The new window has no parent and frees itself on close; until Inner_DoView has returned, the
  // catch below is what frees it.
  auto* viewer = new TFrmViewInquiry();
  try {
    viewer->Inner_DoView(aInquiryResPath);
  } catch (...) {
    delete viewer;
    throw;
  }
}

TFrmViewInquiry::TFrmViewInquiry() : TFrmPopupBase(nullptr) {
  setObjectName("FrmViewInquiry");
  setAttribute(Qt::WA_DeleteOnClose);
  // A window of its own, never a modal child.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowModality(Qt::NonModal);
  resize(kClientWidth + 2 * kMargin + 160, kClientHeight + 2 * kMargin + kTitleHeight);
  // The controls come first because the browser surface is placed inside pClient, which is made
  // there.
  BuildControls();
  Ui_CreateBrowser();
  // A window of the application closes with the program.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
  // Registering comes last: if creating the browser throws, the destructor doesn't run, and an
  // earlier entry would be left pointing at freed memory.
  Viewers().push_back(this);
}

// After a normal close the entry is already gone and this finds nothing. It matters for windows
// deleted without closing, as in DoView's catch or when the program quits.
TFrmViewInquiry::~TFrmViewInquiry() { std::erase(Viewers(), this); }

void TFrmViewInquiry::BuildControls() {
  AddTitleCaption();

  auto* client = new QWidget(Panel2);
  // Inner_DoView looks this widget up by its name to lay the waiting overlay over it, so the name
  // must change in both places.
  client->setObjectName("pMain");
  ClientLayout()->addWidget(client, 1);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(6);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(8);
  DeleteMail = new QPushButton(QString::fromUtf8(kTextViewInquiryDelete), client);
  DeleteMail->setObjectName("DeleteMail");
  DeleteMail->setMinimumWidth(80);
  ReplyMail = new QPushButton(QString::fromUtf8(kTextViewInquiryReply), client);
  ReplyMail->setObjectName("ReplyMail");
  ReplyMail->setMinimumWidth(80);
  ReplyMail->hide();
  bar->addWidget(DeleteMail);
  bar->addWidget(ReplyMail);
  bar->addStretch(1);
  column->addLayout(bar);

  LayoutFrom =
      HeaderLine(client, "LayoutFrom", kTextViewInquiryFrom, Label3, edtFrom, "Label3", "edtFrom");
  LayoutTo = HeaderLine(client, "LayoutTo", kTextWriteMailTo, Label1, edtTo, "Label1", "edtTo");
  LayoutTitle = HeaderLine(client, "LayoutTitle", kTextWriteMailSubject, Label2, edtSubject,
                           "Label2", "edtSubject");
  column->addWidget(LayoutTitle);
  column->addWidget(LayoutFrom);
  column->addWidget(LayoutTo);

  Layout6 = new QWidget(client);
  Layout6->setObjectName("Layout6");
  auto* buyer = new QHBoxLayout(Layout6);
  buyer->setContentsMargins(0, 0, 0, 0);
  buyer->setSpacing(10);
  auto label = [&](QLabel*& aLabel, const char* aName) {
    aLabel = new QLabel(Layout6);
    aLabel->setObjectName(aName);
    aLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  };
  label(Name, "Name");
  label(Email, "Email");
  label(lbData, "lbData");
  label(lbTime, "lbTime");
  label(IconAttachment, "IconAttachment");
  IconAttachment->hide();
  QFont bold = Name->font();
  bold.setBold(true);
  Name->setFont(bold);
  buyer->addWidget(Name);
  buyer->addWidget(Email);
  buyer->addStretch(1);
  buyer->addWidget(IconAttachment);
  buyer->addWidget(lbData);
  buyer->addWidget(lbTime);
  column->addWidget(Layout6);
  auto* rule = new QFrame(client);
  rule->setObjectName("HeaderRule");
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Plain);
  rule->setStyleSheet("color: #dcdfe4;");
  column->addWidget(rule);

  pClient = new QWidget(client);
  pClient->setObjectName("pClient");
  // Ui_CreateBrowser adds the surface through pClient's layout, so the layout has to exist by
  // then.
  auto* clientLayout = new QVBoxLayout(pClient);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(pClient, 1);

  TimerWM_Init = new QTimer(this);
  TimerWM_Init->setObjectName("TimerWM_Init");
  TimerWM_Init->setSingleShot(true);
  TimerWM_Init->setInterval(TTimings::Current().WmInitDelay);
  connect(TimerWM_Init, &QTimer::timeout, this, [this] { WM_Init(); });

  connect(DeleteMail, &QPushButton::clicked, this, &TFrmViewInquiry::DeleteMailClick);
  connect(ReplyMail, &QPushButton::clicked, this, &TFrmViewInquiry::ReplyMailClick);
}

void TFrmViewInquiry::Ui_CreateBrowser() {
  vostra::Ref<vostra::IError> error;
  IWebModule* web = TWebModule::Instance(&error);
  // Without the web module beside the program no mail can be shown.
  if (!web) throw vostra::Exception(vostra::TError::MessageOf(error));
  FSurface = web->CreateHtmlViewSurface(pClient);
  FSurface->Widget()->setObjectName("EmbeddedWB");
  pClient->layout()->addWidget(FSurface->Widget());
  FSurface->SetUserCss(QString::fromUtf8(kWriteMailHostStyle));
  FSurface->SetLoadedHook([this](bool) {
    // The step is moved out and the member emptied before it runs, so it runs for one load only
    // and may itself set a step for the next load.
    if (auto block = std::exchange(FHtmlDocumentCompleteBlock, {})) block(FSurface);
  });
}

void TFrmViewInquiry::Inner_DoView(TRcResPath* aInquiryResPath) {
  // From here on DoView can find this window by its path, even while the read is still running.
  FInquiryResPath = vostra::Ref<TRcResPath>(aInquiryResPath);
  FRelateInquiryResPath = FInquiryResPath;
  FRelateInquiry = nullptr;
  FRelateInquiryComplex = nullptr;
  // Shown before the read, so the user sees the window with its overlay while the store is at
  // work.
  show();
  // The store is read on a worker under an overlay over the window's
  // content; the window fills when it comes back.
  struct TRead {
    vostra::Ref<inquiry::TRcInquiry> Inquiry;
    vostra::Ref<inquiry::TRcMailComplex> Complex;
  };
  // Shared by the worker and the finishing step, so the result outlives the window if that closes
  // in between.
  auto read = std::make_shared<TRead>();
  RunOnWorker(
      findChild<QWidget*>(QStringLiteral("pMain")), std::string(),
      [read, path = FInquiryResPath] {
        inquiry::TInquiryManager* manager = inquiry::InquiryManager();
        // The read flag is stored before anything is loaded; if that throws, both results stay
        // null.
        manager->SaveInquiryReadedFlag(path.get(), true);
        read->Inquiry = manager->GetInquiry(path.get());
        // An inquiry with a related id shows the mail stored under that id beside it: the last
        // part of the path is replaced by the related id.
        if (read->Inquiry && read->Inquiry->RelatedId())
          if (auto parent = path->ParentPath())
            read->Complex =
                manager->LoadMailComplex(parent->Append(read->Inquiry->RelatedId()).get());
        // Without a related id, or when its mail isn't found, the inquiry's own mail is used.
        if (!read->Complex) read->Complex = manager->LoadMailComplex(path.get());
      },
      [self = QPointer<TFrmViewInquiry>(this), read](std::exception_ptr aRaised) {
        // The window may have been closed and freed during the read; then the result is dropped.
        if (!self) return;
        if (aRaised) {
          try {
            std::rethrow_exception(aRaised);
          } catch (const std::exception& e) {
            vostra::TLog::O(vostra::lolWorn, "inquiry viewer: the inquiry was not read", e.what());
          }
        }
        // A failed read goes on as well, with whatever was loaded before the exception, possibly
        // nothing.
        self->FRelateInquiry = read->Inquiry;
        self->FRelateInquiryComplex = read->Complex;
        self->WM_Init();
      });
}

void TFrmViewInquiry::WM_Init() {
  // One non-zero category is enough for a platform message. When no inquiry was read, the mail
  // branch runs, as it copes with null records.
  if (FRelateInquiry &&
      (FRelateInquiry->MessageCategory() != 0 || FRelateInquiry->MessagesubCategory() != 0))
    Ui_ShowPlatformMessage();
  else
    Ui_ShowMail();
  BringForward();
}

void TFrmViewInquiry::ShowTitle(const QString& aTitle) {
  setWindowTitle(aTitle);
  edtSubject->setText(aTitle);
  // Puts the cursor at the start so that a long title shows its beginning rather than its end.
  edtSubject->setCursorPosition(0);
}

void TFrmViewInquiry::Ui_ShowPlatformMessage() {
  LayoutFrom->hide();
  LayoutTo->hide();
  // Needs a loaded inquiry; WM_Init comes here only when there is one.
  const TPlatformMessageText message = PlatformMessageText(*FRelateInquiry);
  ShowTitle(Q(message.Title));
  FSurface->LoadString(Q(message.Text));
  Ui_ShowBuyer();
}

void TFrmViewInquiry::Ui_ShowMail() {
  LayoutFrom->show();
  LayoutTo->show();
  if (FRelateInquiryComplex) {
    const auto& header = FRelateInquiryComplex->MessageHeader();
    ShowTitle(Q(header.Subject));
    edtFrom->setText(Q(inquiry::EmailAddressListText(header.From)));
    // Only the first recipient is shown, and the empty test keeps front() off an empty list.
    edtTo->setText(header.To.empty() ? QString()
                                     : Q(inquiry::EmailAddressListText({header.To.front()})));
    edtFrom->setCursorPosition(0);
    edtTo->setCursorPosition(0);
  }
  // Null when there is no mail or it has no such body; both end on the empty page below.
  const inquiry::TRcMailComplexHtmlBodyFile* body =
      FRelateInquiryComplex ? FRelateInquiryComplex->NoCidHtmlBody() : nullptr;
  if (body && body->Exists()) {
    FSurface->LoadFile(vostra::platform::PathFromUtf8(body->FileName()));
  } else {
    // A mail whose stored parts are gone shows its header over an empty page.
    vostra::TLog::O(vostra::lolWorn, "inquiry viewer: the mail's body is missing");
    FSurface->LoadString(QString());
  }
  Ui_ShowBuyer();
}

void TFrmViewInquiry::Ui_ShowBuyer() {
  // With no inquiry read, the sender, date and time labels keep their empty text.
  if (!FRelateInquiry) return;
  std::string userName;
  std::string address;
  inquiry::SplitEmailAddress(FRelateInquiry->Buyer(), userName, address);
  Name->setText(Q(userName));
  Email->setText(Q(address));
  lbData->setText(DateText(FRelateInquiry->Date()));
  lbTime->setText(TimeText(FRelateInquiry->Date()));
  IconAttachment->hide();
}

void TFrmViewInquiry::BringForward() {
  // Brings a minimized window back; raising alone would leave it minimized.
  showNormal();
  show();
  raise();
  activateWindow();
}

void TFrmViewInquiry::DeleteMailClick() {
  // The window goes once this handler is over; the path stays with us.
  const vostra::Ref<TRcResPath> path = FInquiryResPath;
  close();
  // Carries the error text from the worker to the closing step, where empty means success. Neither
  // step touches the window, which may be gone by then.
  auto failure = std::make_shared<std::string>();
  TProgressUtils::Progress(
      nullptr,
      [path, failure](const vostra::Ref<IUiQueue>&) {
        try {
          inquiry::TInquiryManager* manager = inquiry::InquiryManager();
          manager->InUpdate([&] { manager->DeleteInquiry(path.get()); });
        } catch (const std::exception& e) {
          *failure = e.what();
        }
      },
      [failure] {
        if (!failure->empty()) TUiUtils::AlertErrorMsgDlg(*failure);
      });
}

void TFrmViewInquiry::ReplyMailClick() {
  const vostra::Ref<TRcResPath> path = FInquiryResPath;
  close();
  // The reply window opens only for a path that passes both tests; for others the click just
  // closes the viewer.
  if (inquiry::IsAccountPrefixedPath(path.get()) && inquiry::IsAccountInquiryPath(path.get()))
    TFrmWriteInquiry::DoReply(path.get(), false);
}

void TFrmViewInquiry::closeEvent(QCloseEvent* aEvent) {
  FormClose();
  TFrmPopupBase::closeEvent(aEvent);
}

// WA_DeleteOnClose frees the window later, not during close(), so without this step DoView could
// still find the closing window and bring it forward.
void TFrmViewInquiry::FormClose() {
  // Leaves the registry at once: a DoView of the same inquiry right after
  // "删除" or "回复" makes a new window.
  std::erase(Viewers(), this);
}

}  // namespace ui
