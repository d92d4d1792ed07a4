/*
 * Shows a modal message box and returns how the user ended it. The constructor builds the widgets
 * with a default pair of buttons; Setup then fills in icons, texts, captions, results, height and
 * focus, and has to run before exec. The buttons, Esc and the close button all end through done
 * with FOkResult or FCancelResult, which Setup fits to the button set. DoMessageDlag runs the
 * whole course on a box of its own.
 */
#include "ui/kit/MessageDlg.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"

namespace ui {

namespace {

// The small title icon and the large body icon of one message type. The rows of kIcons must keep
// the order of TMsgDlgType, whose value is the index.
struct TIconFiles {
  const char* Title;
  const char* Large;
};

// By TMsgDlgType.
constexpr TIconFiles kIcons[] = {
    {"SWarn.png", "Warn.png"},
    {"SError.png", "Error.png"},
    {"STip.png", "Tip.png"},
    {"SAsk.png", "Ask.png"},
};

QFont BoxFont() {
  QFont font;
  // The design's face where it is installed, else the system's font with
  // its fallbacks for Chinese.
  font.setFamilies({QString::fromUtf8("微软雅黑"), "Microsoft YaHei"});
  font.setPixelSize(TFrmMsgDlg::kFontPixelSize);
  return font;
}

QPushButton* BoxButton(QWidget* aParent, const char* aName, const char* aText) {
  auto* button = new QPushButton(QString::fromUtf8(aText), aParent);
  button->setObjectName(aName);
  TSkin::SetStyleLookup(button, "DefaultRedButton");
  button->setFixedSize(TFrmMsgDlg::kButtonWidth, TFrmMsgDlg::kButtonHeight);
  return button;
}

// No file name, or a picture that comes back null, empties the label rather than leaving an
// earlier icon.
void SetPicture(QLabel* aLabel, const char* aFile, int aSize) {
  QPixmap picture =
      aFile ? TSkin::Pixmap(aFile, QSize(aSize, aSize), aLabel->devicePixelRatioF()) : QPixmap();
  if (picture.isNull())
    aLabel->clear();
  else
    aLabel->setPixmap(picture);
}

}  // namespace

TFrmMsgDlg::TFrmMsgDlg(QWidget* aParent) : TFrmPopupBase(aParent) {
  setObjectName("FrmMsgDlg");
  resize(kBoxWidth, kBoxHeight);
  btnMin->hide();

  TitleImage = new QLabel(Panel1);
  TitleImage->setObjectName("TitleImage");
  TitleImage->setFixedSize(kTitleIconSize, kTitleIconSize);
  TitleText = new QLabel(Panel1);
  TitleText->setObjectName("TitleText");
  TitleText->setTextFormat(Qt::PlainText);
  TitleText->setFont(BoxFont());
  TitleLayout()->insertWidget(0, TitleImage);
  TitleLayout()->insertWidget(1, TitleText, 1);
  AddDragHandle(TitleImage);
  AddDragHandle(TitleText);

  auto* body = new QHBoxLayout();
  body->setContentsMargins(30, 12, 24, 12);
  body->setSpacing(22);
  ClientLayout()->addLayout(body, 1);

  MsgImage = new QLabel(Panel2);
  MsgImage->setObjectName("MsgImage");
  MsgImage->setFixedSize(kIconSize, kIconSize);
  body->addWidget(MsgImage, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout();
  column->setSpacing(10);
  body->addLayout(column);

  LabText = new QLabel();
  LabText->setObjectName("LabText");
  LabText->setTextFormat(Qt::PlainText);
  LabText->setWordWrap(true);
  LabText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabText->setFont(BoxFont());
  // Must match the width TextHeight measures with, or the box's height would not fit the wrapped
  // lines.
  LabText->setFixedWidth(kTextWidth);
  LabText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Only a message too long for the screen scrolls.
  FTextArea = new QScrollArea(Panel2);
  FTextArea->setObjectName("LabTextArea");
  FTextArea->setFrameShape(QFrame::NoFrame);
  FTextArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTextArea->setWidgetResizable(true);
  FTextArea->setWidget(LabText);
  // setWidget turns on the label's background filling, so it is switched off only after that call;
  // the box's background then shows through.
  FTextArea->viewport()->setAutoFillBackground(false);
  LabText->setAutoFillBackground(false);
  column->addWidget(FTextArea, 1);

  // Two buttons and their gap take 125 + 10 + 125 = 260 pixels, which fits the text's width of
  // 262.
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(10);
  buttons->addStretch(1);
  BtnOk = BoxButton(Panel2, "BtnOk", kTextButtonOk);
  BtnCancel = BoxButton(Panel2, "BtnCancel", kTextButtonCancel);
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnCancel);
  column->addLayout(buttons);
  // The results are read at the click, so Setup can still change them after this connection.
  connect(BtnOk, &QPushButton::clicked, this, [this] { done(FOkResult); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(FCancelResult); });
}

void TFrmMsgDlg::Setup(const std::string& aTitle, const std::string& aMsg, TMsgDlgType aMsgType,
                       TMsgDlgButtons aButtons, TMsgDlgBtn aDefaultButton) {
  // An unknown type gets no icons; the check also keeps the index inside kIcons.
  bool knownType = aMsgType >= mtWarning && aMsgType <= mtConfirmation;
  SetPicture(TitleImage, knownType ? kIcons[aMsgType].Title : nullptr, kTitleIconSize);
  SetPicture(MsgImage, knownType ? kIcons[aMsgType].Large : nullptr, kIconSize);

  switch (aButtons) {
    case mbsYesNo:
      BtnOk->setText(QString::fromUtf8(kTextButtonYes));
      BtnCancel->setText(QString::fromUtf8(kTextButtonNo));
      FOkResult = mrYes;
      FCancelResult = mrNo;
      break;
    case mbsOKCancel:
      BtnOk->setText(QString::fromUtf8(kTextButtonOk));
      BtnCancel->setText(QString::fromUtf8(kTextButtonCancel));
      FOkResult = mrOk;
      FCancelResult = mrCancel;
      break;
    case mbsOK:
      // BtnCancel stays as the single button, so a click on it, Esc and the close button all give
      // the same result.
      BtnOk->hide();
      BtnCancel->setText(QString::fromUtf8(kTextButtonOk));
      FCancelResult = mrCancel;
      break;
    default: break;  // the buttons as designed
  }

  QString title = QString::fromStdString(aTitle);
  QString text = QString::fromStdString(aMsg);
  setWindowTitle(title);
  TitleText->setText(title);
  LabText->setText(text);

  // A one-line message keeps the designed height; a longer one grows the
  // box, but never past the screen, where the message scrolls instead.
  int grow = std::max(0, TextHeight(text) - kOneLineHeight);
  // A text 76 pixels high is 57 over one line, so the box becomes 180 + 57 = 237 high.
  int height = kBoxHeight + grow;
  if (QScreen* onScreen = screen())
    height = std::min(height, onScreen->availableGeometry().height());
  // The lower bound is applied last: even where the screen has less than 180 pixels free, the box
  // keeps kBoxHeight.
  resize(kBoxWidth, std::max(kBoxHeight, height));

  // isHidden rather than isVisible, because before the box is shown none of its children is
  // visible. Without BtnOk the focus goes to BtnCancel, whatever default was asked for.
  bool focusCancel = BtnOk->isHidden() || aDefaultButton == mbNo || aDefaultButton == mbCancel;
  (focusCancel ? BtnCancel : BtnOk)->setFocus();
}

int TFrmMsgDlg::TextHeight(const QString& aText) const {
  // Font, width and wrapping follow LabText; the INT_MAX height leaves the measure unbounded.
  QFontMetrics metrics(LabText->font());
  QRect bounds = metrics.boundingRect(QRect(0, 0, kTextWidth, INT_MAX),
                                      Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, aText);
  return bounds.height();
}

// Gives mrNo (7) after mbsYesNo and mrCancel (2) for the other button sets.
void TFrmMsgDlg::reject() { done(FCancelResult); }

void TFrmMsgDlg::BtnCloseClick() { done(FCancelResult); }

int TFrmMsgDlg::DoMessageDlag(const std::string& aTitle, const std::string& aMsg,
                              TMsgDlgType aMsgType, TMsgDlgButtons aButtons,
                              TMsgDlgBtn aDefaultButton) {
  TFrmMsgDlg box;
  box.Setup(aTitle, aMsg, aMsgType, aButtons, aDefaultButton);
  return box.exec();
}

}  // namespace ui
