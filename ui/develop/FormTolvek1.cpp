/*
 * Lists accounts in a scroll box, drawing them in the next row kind at each click. A click sends a
 * request through FRefresh with the row kind packed into its data; the answer comes back to
 * TRefresh::ListUpdate, which passes visitor and kind to ShowAccounts, and that loads the adapter
 * and has the worker fill the box. A second button logs the result of a file-type check and is
 * independent of the listing.
 */
#include "ui/develop/FormTolvek1.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/typ/ResType.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "ui/UiTexts.h"
#include "ui/develop/PageRefresh.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResVisitor;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// The row kind a listing was asked with.
class TListData : public vostra::TArcObject {
 public:
  // The kind travels with the request because FItemType has already moved on to the next kind when
  // the answer arrives.
  explicit TListData(TAdapterItemType aType) : Type(aType) {}
  const TAdapterItemType Type;
};

constexpr int kItemHeight = 300;
// The file-type check's fixed arguments: a file that is not there.
constexpr const char* kTolvekCheckFile = "Tolvek1.check.TXT";

}  // namespace

class TFormTolvek1::TRefresh : public TPageRefresh {
 public:
  using TPageRefresh::TPageRefresh;

 protected:
  // The overlay covers the form itself.
  THudTarget GetHud() override { return Owner(); }

  // The answer is dropped when CurrentOwner yields no form for aVersion or the data is not a
  // TListData. The cast to TFormTolvek1 relies on the form being the owner given to the
  // constructor.
  void ListUpdate(int aVersion, const Ref<IArcObject>& aData,
                  const Ref<IResVisitor>& aVisitor) override {
    auto* owner = static_cast<TFormTolvek1*>(CurrentOwner(aVersion));
    if (auto data = vostra::RefCast<TListData>(aData); owner && data)
      owner->ShowAccounts(aVisitor, data->Type);
  }
};

TFormTolvek1* TFormTolvek1::ShowForm() {
  auto* form = new TFormTolvek1();
  form->show();
  return form;
}

bool TFormTolvek1::IsMissingOrOfType(const std::filesystem::path& aFile,
                                     const std::vector<std::string_view>& aExtensions) {
  // The error_code overload reports failure without throwing and then returns false, so a file
  // whose state can't be read counts as missing. The extension is the part from the last dot: an
  // existing "a.tar.BAT" yields ".BAT" and matches ".bat". An existing file with an empty list
  // gives false.
  std::error_code error;
  if (!std::filesystem::exists(aFile, error)) return true;
  const std::string extension = vostra::platform::PathToUtf8(aFile.extension());
  for (std::string_view candidate : aExtensions)
    if (vostra::SameText(extension, candidate)) return true;
  return false;
}

TFormTolvek1::TFormTolvek1()
    : FAdapter(MakeRef<TResVisitorAdapter>()),
      FWorker(MakeRef<TAdapterListWorker>()),
      FRefresh(MakeRef<TRefresh>(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kCaptionTolvek1));
  resize(640, 480);
  connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);

  btn1 = new QPushButton(QStringLiteral("btn1"), this);
  btn1->setObjectName(QStringLiteral("btn1"));
  Button1 = new QPushButton(QStringLiteral("Button1"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  VertScrollBox1 = new QScrollArea(this);
  VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
  VertScrollBox1->setAccessibleName(QString::fromUtf8(kTextAccountListName));
  VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(btn1);
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(VertScrollBox1, 1);

  FAdapter->SetItemHeight(kItemHeight);
  FWorker->SetListControl(VertScrollBox1);
  // The worker is tied to the box and the adapter once, here; later listings change just what the
  // adapter holds.
  FWorker->SetAdapter(FAdapter);
  connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// FRefresh is reference counted and may outlive the form while something else still holds it, so
// its pointer back to the form is cleared first.
TFormTolvek1::~TFormTolvek1() { FRefresh->ClearOwner(); }

void TFormTolvek1::btn1Click() {
  const TAdapterItemType type = FItemType;
  // Steps through the kinds and wraps after aitCustomStyle: if that were 3, then 3 + 1 modulo 4
  // gives 0. This needs enumerators without gaps from 0 up to aitCustomStyle. The current kind is
  // copied beforehand, so the first click lists with the initial one.
  FItemType = static_cast<TAdapterItemType>((FItemType + 1) % (aitCustomStyle + 1));
  FRefresh->RefreshList(-1, MakeRef<TListData>(type), biz::BizAccountManager()->AccountFolderPath(),
                        biz::ResType_Account, nullptr);
}

void TFormTolvek1::ShowAccounts(const Ref<IResVisitor>& aVisitor, TAdapterItemType aType) {
  FAdapter->SetItemType(aType);
  FAdapter->SetVisitor(aVisitor, true);
  // Filling comes last, once the adapter has both the row kind and the new visitor.
  FWorker->FillList();
}

void TFormTolvek1::Button1Click() {
  // The name is relative, so it is looked up in the working directory. Absent, it logs "true"; if
  // it existed, ".TXT" would match neither extension and "false" would be logged.
  const bool result = IsMissingOrOfType(kTolvekCheckFile, {".exe", ".bat"});
  vostra::TLog::O(vostra::lolDebug, "file-type check", result ? "true" : "false");
}

}  // namespace ui
