/*
 * Shows one resource's title and detail text for a fixed path. RefreshDetail starts a request
 * carrying that path, NormalExecuting fills the request's data from the resource manager, and
 * NormalUpdate copies the data into the widgets. The gathering step touches no widget; the data
 * object is the sole link between the two steps.
 */
#include "ui/develop/FrameResourceDetail.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "framework/manager/ResourceManager.h"
#include "ui/UiTexts.h"
#include "ui/develop/PageRefresh.h"

namespace ui {

using vostra::IArcObject;
using vostra::PtrError;
using vostra::Ref;
using vostra::RefCast;
using vostra::TResourceManager;

class TFrameResourceDetail::TRefresh : public TPageRefresh {
 public:
  using TPageRefresh::TPageRefresh;

 protected:
  void NormalExecuting(const Ref<IArcObject>& aData, PtrError aError) override {
    auto data = DataOf<TRefreshData>(aData, aError);
    if (!data) return;
    TResourceManager* manager = TResourceManager::Instance();
    // A path that is already valid is read without a Preload. Validity is asked again afterwards
    // because the load can fail; Title and Detail then keep the values the data object started
    // with.
    if (!manager->IsValid(data->Path())) manager->Preload(data->Path(), aError);
    if (manager->IsValid(data->Path())) {
      data->Title = manager->Title(data->Path());
      data->Detail = manager->Detail(data->Path());
    }
  }

  void NormalUpdate(int aVersion, const Ref<IArcObject>& aData) override {
    auto* owner = static_cast<TFrameResourceDetail*>(CurrentOwner(aVersion));
    auto data = RefCast<TRefreshData>(aData);
    // Nothing is written when CurrentOwner gives no frame for aVersion, as the widgets are reached
    // through it.
    if (!owner || !data) return;
    owner->lbl1->setText(QString::fromStdString(data->Title));
    owner->mmo1->setPlainText(QString::fromStdString(data->Detail));
  }
};

TFrameResourceDetail* TFrameResourceDetail::CreateWithPath(QWidget* aOwner,
                                                           const vostra::IResPath& aPath) {
  return new TFrameResourceDetail(aOwner, aPath);
}

TFrameResourceDetail::TFrameResourceDetail(QWidget* aOwner, vostra::IResPath aPath)
    : QWidget(aOwner), FPath(std::move(aPath)), FRefresh(vostra::MakeRef<TRefresh>(this)) {
  resize(326, 500);
  lbl1 = new QLabel(this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  // Keeps a title that contains markup literal; by default QLabel would detect it and render it as
  // rich text.
  lbl1->setTextFormat(Qt::PlainText);
  lbl1->setWordWrap(true);
  lbl1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lbl1->setContentsMargins(5, 5, 5, 5);
  mmo1 = new QPlainTextEdit(this);
  mmo1->setObjectName(QStringLiteral("mmo1"));
  mmo1->setAccessibleName(QString::fromUtf8(kTextResourceDetailName));
  mmo1->setReadOnly(true);
  mmo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(lbl1);
  layout->addWidget(mmo1, 1);
}

// Cuts the link back to this frame, since a reference held elsewhere can keep the refresh object
// alive longer.
TFrameResourceDetail::~TFrameResourceDetail() { FRefresh->ClearOwner(); }

void TFrameResourceDetail::RefreshDetail() {
  // Each refresh gets a data object of its own, so two requests don't write into the same title
  // and detail.
  FRefresh->RefreshNormal(-1, vostra::MakeRef<TRefreshData>(FPath));
}

}  // namespace ui
