/*
 * Lays out a frameless dialog with its own title bar, buttons and soft shadow, for forms to build
 * on. The constructor nests an outer frame, Panel2 and the title bar Panel1, and leaves
 * FClientLayout empty for the form's content. Translucency decides the look: a translucent window
 * keeps a wide margin where paintEvent draws the shadow, an opaque one gets a small inset from
 * FormCreate. The window is centred when it is first shown.
 */
#include "ui/kit/FormPopupBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/kit/Skin.h"
#include "ui/kit/WindowDrag.h"

namespace ui {

namespace {

constexpr int kPanelRadius = 8;

QPushButton* TitleButton(QWidget* aParent, const char* aName, const char* aStyle,
                         const char* aIcon) {
  auto* button = new QPushButton(aParent);
  button->setObjectName(aName);
  button->setAccessibleName(aName);
  TSkin::SetStyleLookup(button, aStyle);
  button->setFixedSize(TFrmPopupBase::kTitleButtonSize, TFrmPopupBase::kTitleButtonSize);
  button->setIcon(TSkin::Icon(aIcon));
  button->setIconSize(QSize(16, 16));
  // The keyboard belongs to the form's own buttons.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TFrmPopupBase::TFrmPopupBase(QWidget* aParent, bool aTranslucent)
    : QDialog(aParent, Qt::Dialog | Qt::FramelessWindowHint), FDrag(new TWindowDrag(this)) {
  TSkin::SetStyleLookup(this, "Clientbg");
  // Set before FormCreate, which reads this attribute to choose the margins.
  if (aTranslucent) setAttribute(Qt::WA_TranslucentBackground);
  resize(kClientWidth, kClientHeight);

  FFrameLayout = new QVBoxLayout(this);
  FFrameLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  FFrameLayout->setSpacing(0);

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  TSkin::SetStyleLookup(Panel2, "shadowerbg");
  FFrameLayout->addWidget(Panel2);
  auto* panelLayout = new QVBoxLayout(Panel2);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->setSpacing(0);

  Panel1 = new QWidget(Panel2);
  Panel1->setObjectName("Panel1");
  TSkin::SetStyleLookup(Panel1, "PopupTop");
  Panel1->setFixedHeight(kTitleHeight);
  panelLayout->addWidget(Panel1);
  FTitleLayout = new QHBoxLayout(Panel1);
  FTitleLayout->setContentsMargins(10, 0, 8, 0);
  FTitleLayout->setSpacing(6);
  // Pushes the buttons to the right edge while there is no caption.
  FTitleLayout->addStretch(1);
  btnMin = TitleButton(Panel1, "btnMin", "frmMin", "Min.png");
  BtnClose = TitleButton(Panel1, "BtnClose", "frmClose", "Close.png");
  FTitleLayout->addWidget(btnMin);
  FTitleLayout->addWidget(BtnClose);
  connect(btnMin, &QPushButton::clicked, this, [this] { btnMinClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
  AddDragHandle(Panel1);

  FClientLayout = new QVBoxLayout();
  FClientLayout->setContentsMargins(0, 0, 0, 0);
  // The client area takes the height the fixed title bar leaves.
  panelLayout->addLayout(FClientLayout, 1);

  // Comes last, as it uses the buttons and the frame layout made above.
  FormCreate();
}

void TFrmPopupBase::AddDragHandle(QWidget* aWidget) { FDrag->AddHandle(aWidget); }

void TFrmPopupBase::AddTitleCaption() {
  auto* caption = new QLabel(windowTitle(), Panel1);
  caption->setObjectName("LabelCaption");
  caption->setTextFormat(Qt::PlainText);
  // Placed before the stretch and the buttons, at the left end of the bar.
  FTitleLayout->insertWidget(0, caption, 1);
  // Later title changes reach the caption by themselves.
  connect(this, &QWidget::windowTitleChanged, caption, &QLabel::setText);
}

// Changes opaque windows alone: they have no shadow, so the wide margin shrinks to kOpaqueInset,
// and the title buttons show if the window has no system frame.
void TFrmPopupBase::FormCreate() {
  if (testAttribute(Qt::WA_TranslucentBackground)) return;
  bool borderless = windowFlags().testFlag(Qt::FramelessWindowHint);
  btnMin->setVisible(borderless);
  BtnClose->setVisible(borderless);
  FFrameLayout->setContentsMargins(kOpaqueInset, kOpaqueInset, kOpaqueInset, kOpaqueInset);
}

// Goes through the dialog's close event, so a form that handles it can refuse.
void TFrmPopupBase::BtnCloseClick() { close(); }

void TFrmPopupBase::btnMinClick() { showMinimized(); }

void TFrmPopupBase::Panel1MouseDown(QMouseEvent* aEvent) { FDrag->Begin(aEvent); }

void TFrmPopupBase::paintEvent(QPaintEvent* aEvent) {
  QDialog::paintEvent(aEvent);
  if (!testAttribute(Qt::WA_TranslucentBackground)) return;
  // A soft shadow in the margin around the panel, drawn here rather than by a
  // graphics effect, which would also render every child (web views included)
  // through an off-screen picture.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QRectF panel = Panel2->geometry();
  // Draws one outline per pixel of margin, from the panel outwards, fading with the square of the
  // distance left. Alpha starts at 40; with a margin of 8 it would go on to 30 and 22 and end at
  // 0.
  for (int i = 1; i <= kMargin; ++i) {
    int strength = kMargin - i + 1;
    int alpha = 40 * strength * strength / (kMargin * kMargin);
    painter.setPen(QPen(QColor(0, 0, 0, alpha), 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half pixels centre the 1-pixel pen on whole pixels. The top edge sits one pixel lower
    // than the other sides would have it, so the shadow seems to fall downwards.
    painter.drawRoundedRect(panel.adjusted(-i + 0.5, -i + 1.5, i - 0.5, i - 0.5), kPanelRadius + i,
                            kPanelRadius + i);
  }
}

void TFrmPopupBase::showEvent(QShowEvent* aEvent) {
  QDialog::showEvent(aEvent);
  if (FCentred) return;
  // Later shows keep the place the user has moved the window to.
  FCentred = true;
  QScreen* onScreen = screen();
  if (!onScreen) return;
  // The available area leaves out the taskbar and the like.
  QRect area = onScreen->availableGeometry();
  QRect frame = frameGeometry();
  frame.moveCenter(area.center());
  move(frame.topLeft());
}

}  // namespace ui
