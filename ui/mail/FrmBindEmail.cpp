/*
 * Runs the mail account wizard, a dialog with three pages that collects an address, a password and
 * server settings and saves them. The account record fills the controls once, in the constructor,
 * and is written back by Ui_ControlsToAccount before each step that needs it: leaving the servers
 * page, checking the account and saving. A finished address edit decides the route through
 * FNextPageIndex: a domain with a template fills the server boxes and leads to the summary, an
 * unknown one leads to the servers page. Saving runs under a progress overlay and closes the
 * dialog just when it succeeded.
 */
#include "ui/mail/FrmBindEmail.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/typ/ResType.h"
#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/rc/AutoReleasePool.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/server/ServerDriver.h"
#include "ui/UiTexts.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/WorkerWait.h"
#include "ui/mail/FrmCheckEmail.h"

namespace ui {

using vostra::MakeRef;
using vostra::Ref;

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 380;
constexpr int kCaptionWidth = 96;
constexpr int kRowHeight = 32;
constexpr int kButtonWidth = 96;

QString Text(const char* aText) { return QString::fromUtf8(aText); }
QString Text(const std::string& aText) { return QString::fromStdString(aText); }
// Spaces at both ends are dropped, and the text becomes UTF-8.
std::string Trimmed(const QString& aText) { return aText.trimmed().toStdString(); }

QLabel* Caption(const char* aText, QWidget* aParent) {
  auto* label = new QLabel(Text(aText), aParent);
  label->setTextFormat(Qt::PlainText);
  label->setFixedWidth(kCaptionWidth);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  TSkin::SetStyleLookup(label, "BindCaption");
  return label;
}

QLineEdit* Edit(const char* aName, QWidget* aParent) {
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(aName);
  edit->setFixedHeight(kRowHeight);
  TSkin::SetStyleLookup(edit, "BindEdit");
  return edit;
}

QSpinBox* PortBox(const char* aName, QWidget* aParent) {
  auto* box = new QSpinBox(aParent);
  box->setObjectName(aName);
  // A spin box clamps what it is given, so a port outside this range set from an account or a
  // template ends at the nearest limit.
  box->setRange(0, kBindEmailMaxPort);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setFixedSize(90, kRowHeight);
  TSkin::SetStyleLookup(box, "BindEdit");
  return box;
}

// A button of the page's row: the main one filled, the others outlined. None
// takes Enter by focus: Enter presses the page's main button.
QPushButton* Button(const char* aName, const char* aText, bool aMain, QWidget* aParent) {
  auto* button = new QPushButton(Text(aText), aParent);
  button->setObjectName(aName);
  button->setAutoDefault(false);
  button->setFixedSize(kButtonWidth, kRowHeight);
  TSkin::SetStyleLookup(button, aMain ? "DefaultRedButton" : "BindButton");
  return button;
}

// A row of the page's form: its caption and its controls, left-aligned.
QWidget* Row(QWidget* aParent, const char* aCaption, std::initializer_list<QWidget*> aControls) {
  auto* row = new QWidget(aParent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(Caption(aCaption, row));
  for (QWidget* control : aControls) {
    // The controls were made as children of the page. Moving them into the row makes them follow
    // it, so hiding the row hides its caption and edit together.
    control->setParent(row);
    layout->addWidget(control);
  }
  layout->addStretch(1);
  return row;
}

QWidget* ButtonRow(QWidget* aParent, std::initializer_list<QPushButton*> aButtons) {
  auto* row = new QWidget(aParent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  // The stretch comes first here, which pushes the buttons to the right end of the row.
  layout->addStretch(1);
  for (QPushButton* button : aButtons) {
    button->setParent(row);
    layout->addWidget(button);
  }
  return row;
}

QVBoxLayout* PageLayout(QWidget* aPage) {
  auto* layout = new QVBoxLayout(aPage);
  layout->setContentsMargins(30, 24, 30, 20);
  layout->setSpacing(14);
  return layout;
}

}  // namespace

bool TfrmBindEmail::DoEdit(inquiry::TRcResPath* aResPath) {
  if (!aResPath || !inquiry::IsAccountPrefixedPath(aResPath)) return false;
  // A record of its own, read from the account's database: the mail thread
  // never sees half-typed settings, and closing without a save changes
  // nothing. Saving makes it the engine's record.
  Ref<inquiry::TRcResPath> path(aResPath);
  Ref<inquiry::TRcAccount> copy;
  try {
    // The lambda holds its own reference to the path, so the path stays valid for as long as the
    // read uses it. A failed read is logged and ends like an unknown account, with false and no
    // dialog.
    copy = WaitOnWorker<Ref<inquiry::TRcAccount>>(
        QApplication::activeWindow(), kTextBindEmailLoading, [path]() -> Ref<inquiry::TRcAccount> {
          // The cached account just supplies the id. The record that is edited comes from
          // CreateNewAccount, so the cached one is left alone.
          Ref<inquiry::TRcAccount> cached = inquiry::AccountManager()->GetAccount(path.get());
          if (!cached) return nullptr;
          return inquiry::AccountManager()->CreateNewAccount(cached->ResId()->Id());
        });
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolWorn, "mail account not read for the binding wizard", e.what());
    return false;
  }
  if (!copy) return false;
  TfrmBindEmail wizard(copy);
  // Accepted comes from the accept call after a successful save. The close buttons call reject, so
  // the caller gets false for them.
  return wizard.exec() == QDialog::Accepted;
}

void TfrmBindEmail::DoNew() {
  Ref<inquiry::TRcAccount> account = inquiry::AccountManager()->CreateNewAccount();
  // The wizard starts with an empty name box, which EdtEmailChange can then fill from the address.
  account->SetName("");
  TfrmBindEmail wizard(account);
  wizard.exec();
}

TfrmBindEmail::TfrmBindEmail(Ref<inquiry::TRcAccount> aAccount, QWidget* aParent)
    : TFrmPopupBase(aParent), FAccount(std::move(aAccount)) {
  setObjectName("frmBindEmail");
  setWindowTitle(Text(kTextBindEmailCaption));
  resize(kWidth, kHeight);
  btnMin->hide();

  auto* title = new QLabel(Text(kTextBindEmailCaption), Panel1);
  title->setObjectName("TitleText");
  title->setTextFormat(Qt::PlainText);
  TitleLayout()->insertWidget(0, title, 1);
  AddDragHandle(title);

  TabControl1 = new QStackedWidget(Panel2);
  TabControl1->setObjectName("TabControl1");
  // The pages have to be added in the order of pgAccount, pgServers and pgSummary, because
  // ShowPage uses these values directly as the index in the stack.
  TabControl1->addWidget(MakeAccountPage());
  TabControl1->addWidget(MakeServersPage());
  TabControl1->addWidget(MakeSummaryPage());
  ClientLayout()->addWidget(TabControl1, 1);

  // The suggestions float over the page under the address edit.
  PopupEmail = new QFrame(this);
  PopupEmail->setObjectName("PopupEmail");
  TSkin::SetStyleLookup(PopupEmail, "BindSuggestions");
  auto* popup = new QVBoxLayout(PopupEmail);
  popup->setContentsMargins(1, 1, 1, 1);
  lbList = new QListWidget(PopupEmail);
  lbList->setObjectName("lbList");
  lbList->setAccessibleName(Text(kTextBindEmailSuggestionsName));
  // Clicking a suggestion must leave the focus in the address edit. Otherwise the edit would
  // report the end of its editing with the half-typed text before the suggestion is taken.
  lbList->setFocusPolicy(Qt::NoFocus);
  lbList->setUniformItemSizes(true);
  popup->addWidget(lbList);
  PopupEmail->hide();
  connect(lbList, &QListWidget::itemClicked, this, [this] { lbListClick(); });

  // ShowPage touches the popup, the forward buttons and the edits, so it can run just after the
  // pages and the popup exist. The same holds for filling the controls below.
  FormCreate();
  Ui_AccountToControls();
}

TfrmBindEmail::~TfrmBindEmail() {
  // Hiding the window on its way out takes the focus from the address edit,
  // which then reports the end of its editing to a wizard that is going.
  EdtEmail->disconnect(this);
  // The child widgets are destroyed by the base class, after the members of this class are gone,
  // so the edit must not report its events here any longer.
  EdtEmail->removeEventFilter(this);
}

void TfrmBindEmail::FormCreate() { ShowPage(pgAccount); }

QWidget* TfrmBindEmail::MakeAccountPage() {
  auto* page = new QWidget(TabControl1);
  page->setObjectName("TabItem1");
  auto* layout = PageLayout(page);
  EdtEmail = Edit("EdtEmail", page);
  EdtEmail->setPlaceholderText(Text(kTextBindEmailPrompt));
  EdtEmail->setFixedWidth(300);
  // The filter sees the keys before the edit does, which lets the arrows and Enter work on the
  // suggestions while the cursor stays in the edit.
  EdtEmail->installEventFilter(this);
  // The address counts as changed once its editing ends (Enter, leaving the
  // edit, a suggestion taken, "下一步"), not at every key: a half-typed
  // domain must not fill the server boxes.
  connect(EdtEmail, &QLineEdit::editingFinished, this, [this] { Ui_EmailEdited(); });
  edtPwd = Edit("edtPwd", page);
  // Password echo also refuses copying and cutting.
  edtPwd->setEchoMode(QLineEdit::Password);
  edtPwd->setFixedWidth(300);
  edtEmailName = Edit("edtEmailName", page);
  edtEmailName->setFixedWidth(300);
  layout->addWidget(Row(page, kTextBindEmailAddress, {EdtEmail}));
  layout->addWidget(Row(page, kTextBindEmailPassword, {edtPwd}));
  lyEmailName = Row(page, kTextBindEmailName, {edtEmailName});
  lyEmailName->setObjectName("lyEmailName");
  // The edit in this hidden row is still in use: EdtEmailChange fills it, and Ui_ControlsToAccount
  // stores its text as the account's name.
  lyEmailName->hide();
  layout->addWidget(lyEmailName);
  layout->addStretch(1);
  BtnOk = Button("BtnOk", kTextBindEmailNext, true, page);
  BtnCancel = Button("BtnCancel", kTextBindEmailClose, false, page);
  layout->addWidget(ButtonRow(page, {BtnOk, BtnCancel}));
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  return page;
}

QWidget* TfrmBindEmail::MakeServersPage() {
  auto* page = new QWidget(TabControl1);
  page->setObjectName("TabItem2");
  auto* layout = PageLayout(page);
  cbbHost = new QComboBox(page);
  cbbHost->setObjectName("cbbHost");
  cbbHost->addItem(Text(kTextBindEmailPop3));
  // The list has a single entry, so the box shows the protocol and offers no choice.
  cbbHost->setEnabled(false);
  cbbHost->setFixedSize(120, kRowHeight);
  edtPop3Host = Edit("edtPop3Host", page);
  edtPop3Host->setFixedWidth(300);
  edtPop3Port = PortBox("edtPop3Port", page);
  ckbPop3UseSsl = new QCheckBox(Text(kTextBindEmailUseSsl), page);
  ckbPop3UseSsl->setObjectName("ckbPop3UseSsl");
  // The signal also comes when code changes the box with setChecked, but not when the state stays
  // the same. The handler replaces the port, so code that sets both has to set the port last.
  connect(ckbPop3UseSsl, &QCheckBox::toggled, this, [this] { ckbPop3UseSslChange(); });
  edtSmtpHost = Edit("edtSmtpHost", page);
  edtSmtpHost->setFixedWidth(300);
  edtSmtpPort = PortBox("edtSmtpPort", page);
  ckbSmtpUseSsl = new QCheckBox(Text(kTextBindEmailUseSsl), page);
  ckbSmtpUseSsl->setObjectName("ckbSmtpUseSsl");
  connect(ckbSmtpUseSsl, &QCheckBox::toggled, this, [this] { ckbSmtpUseSslChange(); });
  layout->addWidget(Row(page, kTextBindEmailHostType, {cbbHost}));
  layout->addWidget(Row(page, kTextBindEmailPop3Host, {edtPop3Host}));
  layout->addWidget(Row(page, kTextBindEmailPort, {edtPop3Port, ckbPop3UseSsl}));
  layout->addWidget(Row(page, kTextBindEmailSmtpHost, {edtSmtpHost}));
  layout->addWidget(Row(page, kTextBindEmailPort, {edtSmtpPort, ckbSmtpUseSsl}));
  layout->addStretch(1);
  CornerButton6 = Button("CornerButton6", kTextBindEmailBack, false, page);
  CornerButton4 = Button("CornerButton4", kTextBindEmailNext, true, page);
  CornerButton5 = Button("CornerButton5", kTextBindEmailClose, false, page);
  layout->addWidget(ButtonRow(page, {CornerButton6, CornerButton4, CornerButton5}));
  connect(CornerButton6, &QPushButton::clicked, this, [this] { CornerButton6Click(); });
  connect(CornerButton4, &QPushButton::clicked, this, [this] { CornerButton4Click(); });
  connect(CornerButton5, &QPushButton::clicked, this, &QDialog::reject);
  return page;
}

QWidget* TfrmBindEmail::MakeSummaryPage() {
  auto* page = new QWidget(TabControl1);
  page->setObjectName("TabItem3");
  auto* layout = PageLayout(page);
  TextEmail = new QLabel(page);
  TextEmail->setObjectName("TextEmail");
  TextEmail->setTextFormat(Qt::PlainText);
  TextEmail->setMinimumWidth(200);
  btnCheckEmail = Button("btnCheckEmail", kTextBindEmailCheck, false, page);
  TextHost = new QLabel(Text(kTextBindEmailPop3), page);
  TextHost->setObjectName("TextHost");
  TextHost->setTextFormat(Qt::PlainText);
  TextHost->setMinimumWidth(200);
  CornerButton2 = Button("CornerButton2", kTextBindEmailChangeHost, false, page);
  layout->addWidget(Row(page, kTextBindEmailAddress, {TextEmail, btnCheckEmail}));
  layout->addWidget(Row(page, kTextBindEmailHostType, {TextHost, CornerButton2}));
  layout->addStretch(1);
  CornerButton9 = Button("CornerButton9", kTextBindEmailBack, false, page);
  CornerButton7 = Button("CornerButton7", kTextBindEmailFinish, true, page);
  CornerButton8 = Button("CornerButton8", kTextBindEmailClose, false, page);
  layout->addWidget(ButtonRow(page, {CornerButton9, CornerButton7, CornerButton8}));
  connect(btnCheckEmail, &QPushButton::clicked, this, [this] { btnCheckEmailClick(); });
  connect(CornerButton2, &QPushButton::clicked, this, [this] { CornerButton2Click(); });
  connect(CornerButton9, &QPushButton::clicked, this, [this] { CornerButton9Click(); });
  connect(CornerButton7, &QPushButton::clicked, this, [this] { CornerButton7Click(); });
  connect(CornerButton8, &QPushButton::clicked, this, &QDialog::reject);
  return page;
}

int TfrmBindEmail::PageIndex() const { return TabControl1->currentIndex(); }

// Switches the page, the default button and the focus together. Going through here keeps Enter
// from pressing a button of a page that is not shown.
void TfrmBindEmail::ShowPage(int aIndex) {
  // The popup is a child of the dialog and not of the first page, so it would stay visible over
  // the next page.
  PopupEmail->hide();
  TabControl1->setCurrentIndex(aIndex);
  // Enter presses the page's way forward.
  QPushButton* const forward[] = {BtnOk, CornerButton4, CornerButton7};
  for (int i = 0; i < 3; ++i) forward[i]->setDefault(i == aIndex);
  if (aIndex == pgAccount)
    EdtEmail->setFocus();
  else if (aIndex == pgServers)
    edtPop3Host->setFocus();
  else
    CornerButton7->setFocus();
}

// Copies the controls into the wizard's record. This changes nothing for the mail engine, which
// gets the record when Ctrl_Save runs.
void TfrmBindEmail::Ui_ControlsToAccount() {
  inquiry::TRcAccount& a = *FAccount;
  a.SetName(Trimmed(edtEmailName->text()));
  a.SetEmail(Trimmed(EdtEmail->text()));
  a.SetPop3Host(Trimmed(edtPop3Host->text()));
  a.SetSmtpHost(Trimmed(edtSmtpHost->text()));
  a.SetPop3UseSsl(ckbPop3UseSsl->isChecked());
  a.SetSmtpUseSsl(ckbSmtpUseSsl->isChecked());
  a.SetPop3Port(edtPop3Port->value());
  a.SetSmtpPort(edtSmtpPort->value());
  // The full address serves as the POP3 login name. The template's name mode affects the account's
  // name, not this login.
  a.SetPop3User(Trimmed(EdtEmail->text()));
  a.SetPop3Password(Trimmed(edtPwd->text()));
  // Sending uses the POP3 login, so the separate SMTP login is emptied to leave no older values in
  // the record.
  a.SetSmtpUser("");
  a.SetSmtpPassword("");
  a.SetSmtpUsePop3(true);
}

void TfrmBindEmail::Ui_AccountToControls() {
  const inquiry::TRcAccount& a = *FAccount;
  edtEmailName->setText(Text(a.Name()));
  // Filling the address runs its change handler, which may fill the boxes
  // from a template; what the account holds is written over that below.
  EdtEmail->setText(Text(a.Email()));
  // setText does not emit editingFinished, so the handler is called by hand. It also sets
  // FNextPageIndex, so an existing account whose domain has a template goes from the first page
  // straight to the summary.
  Ui_EmailEdited();
  // With the remembered text equal to the filled one, a key that changes nothing, such as an
  // arrow, does not open the suggestions.
  FEditText = EdtEmail->text();
  TextEmail->setText(EdtEmail->text());
  edtPop3Host->setText(Text(a.Pop3Host()));
  edtSmtpHost->setText(Text(a.SmtpHost()));
  // The boxes before the ports, so that their handlers do not replace them.
  ckbPop3UseSsl->setChecked(a.Pop3UseSsl());
  ckbSmtpUseSsl->setChecked(a.SmtpUseSsl());
  // With SSL stored as on and a port of its own, say 1995, checking the box first put the standard
  // SSL port here. This line brings 1995 back.
  edtPop3Port->setValue(a.Pop3Port());
  edtSmtpPort->setValue(a.SmtpPort());
  edtPwd->setText(Text(a.Pop3Password()));
}

void TfrmBindEmail::Ui_EmailEdited() {
  // The end of an edit can be reported several times for one text: by Enter, by the loss of focus
  // and by BtnOkClick. Running the handler again would put the template's values over servers the
  // user has changed by hand and would reset FNextPageIndex. Before the first call nothing is
  // remembered, so even an empty address gets through once.
  if (FChangedText && *FChangedText == EdtEmail->text()) return;
  FChangedText = EdtEmail->text();
  EdtEmailChange();
}

void TfrmBindEmail::EdtEmailChange() {
  TextEmail->setText(EdtEmail->text());
  // The servers page is the route until a template for the domain turns up below.
  FNextPageIndex = pgServers;
  std::string userName, address;
  inquiry::SplitEmailAddress(EdtEmail->text().toStdString(), userName, address);
  const std::size_t at = address.find('@');
  const std::string domain = at == std::string::npos ? std::string() : address.substr(at + 1);
  const QString user = Text(userName);
  const QString qdomain = Text(domain);
  auto* templates = inquiry::ConfigManager()->AccountInfoTemplateList();
  // A missing template list is treated like an unknown domain.
  const int index = templates ? templates->IndexOfDomain(domain) : -1;
  if (index < 0) {
    if (edtEmailName->text().isEmpty()) edtEmailName->setText(user);
    if (edtPop3Host->text().isEmpty())
      edtPop3Host->setText(Text(kTextBindEmailPop3Prefix) + qdomain);
    if (edtSmtpHost->text().isEmpty())
      edtSmtpHost->setText(Text(kTextBindEmailSmtpPrefix) + qdomain);
    return;
  }
  const inquiry::TRcAccountInfoTemplate& t = *templates->GetItem(index);
  // The template knows the servers, so the servers page is skipped. Unlike the guesses above, its
  // values replace what the boxes hold.
  FNextPageIndex = pgSummary;
  edtEmailName->setText(user);
  // The check box comes before its port, because its handler would otherwise put the standard port
  // over the template's.
  ckbPop3UseSsl->setChecked(t.Pop3UseSsl());
  edtPop3Host->setText(Text(t.Pop3()));
  edtPop3Port->setValue(t.Pop3Port());
  ckbSmtpUseSsl->setChecked(t.SmtpUseSsl());
  edtSmtpHost->setText(Text(t.Smtp()));
  edtSmtpPort->setValue(t.SmtpPort());
  // The template decides the form of the name: the whole address for unmNameDomain, otherwise the
  // user name that was split off. An empty user name leaves the box empty.
  if (!edtEmailName->text().isEmpty())
    edtEmailName->setText(t.UserNameMode() == inquiry::unmNameDomain ? Text(address) : user);
}

bool TfrmBindEmail::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == EdtEmail) {
    // This is worked out before EdtEmailKeyUp runs, because taking a suggestion hides the popup.
    // The release of such a key is then still swallowed.
    const bool popupKey = [&] {
      if (aEvent->type() != QEvent::KeyPress && aEvent->type() != QEvent::KeyRelease) return false;
      const int key = static_cast<QKeyEvent*>(aEvent)->key();
      return PopupEmail->isVisible() && (key == Qt::Key_Return || key == Qt::Key_Enter ||
                                         key == Qt::Key_Up || key == Qt::Key_Down);
    }();
    if (aEvent->type() == QEvent::KeyRelease)
      return EdtEmailKeyUp(static_cast<QKeyEvent*>(aEvent)->key()) || popupKey;
    // The popup's keys act once, on release; their press must not move the
    // cursor or press the page's button.
    if (popupKey) return true;
  }
  return TFrmPopupBase::eventFilter(aWatched, aEvent);
}

bool TfrmBindEmail::EdtEmailKeyUp(int aKey) {
  const QString text = EdtEmail->text();
  // The list is rebuilt when the text changed in more than its case. The arrow keys leave the text
  // alone, so they do not rebuild the list and lose the selected row.
  if (vostra::LowerCase(text.toStdString()) != vostra::LowerCase(FEditText.toStdString()))
    Ui_FillDomainList(text);
  FEditText = text;
  if (PopupEmail->isVisible() && lbList->count() > 0) {
    const int rows = lbList->count();
    switch (aKey) {
      case Qt::Key_Return:
      case Qt::Key_Enter: lbListClick(); return true;
      case Qt::Key_Up:
        // The selection wraps around. With three rows, Up on row 0 goes to row 2 and Down on row 2
        // goes to row 0. Without a selection the row is -1, so Up picks the last row and Down the
        // first.
        lbList->setCurrentRow(lbList->currentRow() <= 0 ? rows - 1 : lbList->currentRow() - 1);
        return true;
      case Qt::Key_Down:
        lbList->setCurrentRow(lbList->currentRow() >= rows - 1 ? 0 : lbList->currentRow() + 1);
        return true;
      default: break;
    }
  }
  // An empty text clears the list in Ui_FillDomainList but leaves the popup itself open, so it is
  // closed here.
  if (aKey == Qt::Key_Backspace && text.isEmpty()) PopupEmail->hide();
  return false;
}

// Offers the typed name completed with the domains of the templates. "ann" gives the prefix "ann@"
// and fits each domain; "ann@ex" keeps the prefix "ann@" and fits the domains that start with
// "ex", in upper or lower case.
void TfrmBindEmail::Ui_FillDomainList(const QString& aText) {
  lbList->clear();
  if (aText.isEmpty()) return;
  const std::string text = aText.toStdString();
  const std::size_t at = text.find('@');
  const std::string prefix = at == std::string::npos ? text + "@" : text.substr(0, at + 1);
  const std::string typed = at == std::string::npos ? std::string() : text.substr(at + 1);
  const std::string typedLower = vostra::LowerCase(typed);
  lbList->setUpdatesEnabled(false);
  if (auto* templates = inquiry::ConfigManager()->AccountInfoTemplateList()) {
    for (int i = 0; i < templates->GetCount(); ++i) {
      const std::string& domain = templates->GetItem(i)->Domain();
      // The domain has to be longer than the typed part, so one that is already complete is not
      // offered again. rfind with position 0 tests the start of the text without searching
      // further.
      const bool fits = typed.empty() || (domain.size() > typed.size() &&
                                          vostra::LowerCase(domain).rfind(typedLower, 0) == 0);
      if (!fits) continue;
      auto* item = new QListWidgetItem(Text(prefix + domain), lbList);
      item->setSizeHint(QSize(0, kBindEmailSuggestionRowHeight));
    }
  }
  lbList->setUpdatesEnabled(true);
  const int rows = lbList->count();
  if (rows == 0) {
    PopupEmail->hide();
    return;
  }
  // A list that is higher than the limit gets the limit and has to be scrolled. A shorter one gets
  // the height of its rows plus 20 pixels.
  const int height = rows * kBindEmailSuggestionRowHeight > kBindEmailSuggestionMaxHeight
                         ? kBindEmailSuggestionMaxHeight
                         : rows * kBindEmailSuggestionRowHeight + 20;
  // The first row is selected at once, so Enter takes the best placed suggestion without an arrow
  // key.
  lbList->setCurrentRow(0);
  PopupEmail->setFixedSize(EdtEmail->width(), height);
  Ui_PlacePopup();
  PopupEmail->show();
  PopupEmail->raise();
}

void TfrmBindEmail::Ui_PlacePopup() {
  // The popup's parent is the dialog, so the lower left corner of the edit has to be mapped from
  // the edit through the page and its rows to the dialog's coordinates.
  PopupEmail->move(EdtEmail->mapTo(this, QPoint(0, EdtEmail->height())));
}

void TfrmBindEmail::lbListClick() {
  if (QListWidgetItem* item = lbList->currentItem()) {
    // Setting the text from code reports no finished edit, so the change handler is called below.
    // FEditText is updated too, so that the next key released is not taken for a change of the
    // text.
    EdtEmail->setText(item->text());
    FEditText = item->text();
    Ui_EmailEdited();
  }
  PopupEmail->hide();
  // Moving the focus makes the edit report the end of its editing once more. Ui_EmailEdited
  // ignores that, as the text is the one it has just handled.
  edtPwd->setFocus();
}

void TfrmBindEmail::BtnOkClick() {
  PopupEmail->hide();
  // The route in FNextPageIndex must belong to the text that is in the edit now, so a change not
  // yet handled is handled before the page is chosen.
  Ui_EmailEdited();
  if (!TUiUtils::CheckEmail(Trimmed(EdtEmail->text()))) {
    TUiUtils::AlertInformationMsgDlg(kTextBindEmailBadAddress);
    EdtEmail->setFocus();
    return;
  }
  // Ui_ControlsToAccount trims the password as well, so one made of spaces would be stored as
  // empty and is refused here.
  if (Trimmed(edtPwd->text()).empty()) {
    TUiUtils::AlertInformationMsgDlg(kTextBindEmailBadPassword);
    edtPwd->setFocus();
    return;
  }
  // The button must lead away from the first page, so a route that still points to it is replaced
  // by the servers page.
  if (FNextPageIndex == pgAccount) FNextPageIndex = pgServers;
  ShowPage(FNextPageIndex);
}

void TfrmBindEmail::ckbPop3UseSslChange() {
  // Switching SSL replaces the port with the standard one for that mode, even when the user typed
  // another. The ports are kept as texts, and std::stoi throws when a text does not start with a
  // number.
  edtPop3Port->setValue(std::stoi(ckbPop3UseSsl->isChecked() ? kTextBindEmailPop3SslPort
                                                             : kTextBindEmailPop3PlainPort));
}

void TfrmBindEmail::ckbSmtpUseSslChange() {
  edtSmtpPort->setValue(std::stoi(ckbSmtpUseSsl->isChecked() ? kTextBindEmailSmtpSslPort
                                                             : kTextBindEmailSmtpPlainPort));
}

void TfrmBindEmail::CornerButton6Click() {
  // After going back from the servers page, Next leads there again, even for a domain with a
  // template. A changed address sets the route anew.
  FNextPageIndex = pgServers;
  ShowPage(pgAccount);
}

void TfrmBindEmail::CornerButton4Click() {
  // The settings go into the record here, but nothing is saved before the summary's main button is
  // pressed.
  Ui_ControlsToAccount();
  ShowPage(pgSummary);
}

void TfrmBindEmail::btnCheckEmailClick() {
  // The summary can be reached without passing CornerButton4Click, so the record may not hold the
  // controls' values yet. The check has to see what is on screen.
  Ui_ControlsToAccount();
  TfrmCheckEmail::Done(FAccount.get());
}

void TfrmBindEmail::CornerButton2Click() { ShowPage(pgServers); }

void TfrmBindEmail::CornerButton9Click() {
  // The route tells where the user came from: pgSummary means that the servers page was skipped,
  // so Back returns to the address. Otherwise it returns to the servers.
  ShowPage(FNextPageIndex == pgSummary ? pgAccount : pgServers);
}

void TfrmBindEmail::CornerButton7Click() {
  Ui_ControlsToAccount();
  struct TOutcome {
    bool Saved = false;
    std::string Error;
  };
  // Both lambdas share the outcome, and the click handler may return before they are done, so it
  // cannot live on the stack. The first one writes it, and the second reads it once the save has
  // ended.
  auto outcome = std::make_shared<TOutcome>();
  // The job keeps its own reference to the record and does not read the dialog's member.
  Ref<inquiry::TRcAccount> account = FAccount;
  auto hud = MakeRef<TControlProgressHud>(this, 0.0);
  TProgressUtils::ProgressHud(
      hud, kTextBindEmailSaving, false, nullptr, nullptr,
      [account, outcome](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        try {
          vostra::TRetainCountObjectAutoReleasePool::DoProc([&] { Ctrl_Save(account.get()); });
          outcome->Saved = true;
        } catch (const std::exception& e) {
          outcome->Error = e.what();
        }
      },
      [this, outcome](const Ref<IProgressHud>& aHud, bool) {
        // The overlay goes before the box that tells the outcome.
        aHud->Hide();
        // After a failure the dialog stays open with its entries, so the user can correct them and
        // press the button again.
        if (!outcome->Saved) {
          TUiUtils::AlertErrorMsgDlg(outcome->Error);
          return;
        }
        TUiUtils::AlertInformationMsgDlg(
            inquiry::LanguageManager()->LanguageId(kLangBindEmailSaved));
        // Closing comes last, after the message was confirmed. It ends exec with Accepted, which
        // DoEdit reports as true.
        accept();
      });
}

// Saves in three steps: the mail service, the platform user and then the local account. Each
// failure throws and skips the rest, so the local account is not saved with settings that the
// service or the platform refused. The order must stay as it is for that to hold.
void TfrmBindEmail::Ctrl_Save(inquiry::TRcAccount* aAccount) {
  std::string serviceError;
  if (!inquiry::ServerDriver()->SaveMailInfoToNorvik(aAccount, serviceError))
    throw vostra::Exception(inquiry::LanguageManager()->LanguageId(kLangBindEmailSaveRefused));
  Ctrl_UpdatePlatformEmail(aAccount);
  inquiry::AccountManager()->SaveAccount(aAccount);
}

void TfrmBindEmail::Ctrl_UpdatePlatformEmail(inquiry::TRcAccount* aAccount) {
  biz::TAccountManager* accounts = biz::BizAccountManager();
  auto login = accounts->GetAccount(inquiry::ConfigManager()->AccountPath());
  const vostra::IResPath folder = accounts->RealAccountFolderPath();
  if (!login || !folder) throw vostra::Exception(kTextBindEmailNoPlatformUser);
  const biz::TAccount& account = *login->OAccount();
  // The login account holds just the id of the platform user. The path is built from the folder
  // and this id, and the user is read with the login's password.
  const vostra::IResPath path =
      folder->Append(MakeRef<vostra::TResId>(biz::ResType_RealAccount, account.RealId));
  auto user = accounts->GetRealAccount(path, account.Password);
  if (!user) throw vostra::Exception(kTextBindEmailNoPlatformUser);
  const std::string email = aAccount->Email();
  // An unchanged address ends here, before the user is saved and before the cloud mails are
  // removed. Saving just a new password or port therefore keeps those mails.
  if (user->ORealAccount()->Profile_Email == email) return;
  user->ORealAccount()->Profile_Email = email;
  vostra::Ref<vostra::IError> error;
  if (!accounts->SaveRealAccount(path, true, user, &error)) {
    const std::string message = vostra::TError::MessageOf(error);
    // An error without a text would give an empty message box, so a general text takes its place.
    // The throw also keeps the mails below from being removed.
    throw vostra::Exception(message.empty() ? kTextBindEmailPlatformUserNotSaved : message);
  }
  // The cloud mails of the old address go only once the platform user took
  // the new one.
  inquiry::InquiryMailManager()->TruncateMails(inquiry::ConfigManager()->AccountResPath().get());
}

}  // namespace ui
