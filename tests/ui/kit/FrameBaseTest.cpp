// The tab frames' shared pieces: the list refresh's version rule, and the
// product and store rows filled from the stand-in's goods through the
// sample rule library.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/rule/ProductRuleLibraryManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/GoodsRow.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ListImpls.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"
#include "ui/kit/adapter/RowWidgets.h"
#include "ui/kit/adapter/ShownRows.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using ui::TListRefresh;
using vostra::IArcObject;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

// Runs list refreshes and fills product and store rows, both of which work on other threads and
// finish on the main thread. WaitIdle runs the event loop until no worker, no pending completion
// and no modal window is left, and answers false on a timeout. WithQueues installs the poster that
// carries completions to the main thread. On top of it, ListRefreshTest notes which handlers were
// reached, while RowsTest starts local servers, lists goods from them and fills a list box through
// a delegate. Tests wait before they look at anything that arrives late.
bool WaitIdle() {
  return QTest::qWaitFor([] {
    return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
           ui::TProgressQueue::PendingCompletions() == 0;
  });
}

class WithQueues : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  }
  void TearDown() override {
    // Waits while the poster is still installed: work that ends after its removal could not be
    // handed to the main thread this way. A timeout fails the test.
    EXPECT_TRUE(WaitIdle());
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }
};

// --- TListRefresh ------------------------------------------------------------

// What reached the frame's handlers, as "update 2", "complete 2", "list 3".
class ListRefreshTest : public WithQueues {
 protected:
  // Makes a refresh for FContent whose handlers leave notes in FSeen, apart from the executing
  // one, which only looks at its thread.
  Ref<TListRefresh> MakeRefresh() {
    auto refresh = MakeRef<TListRefresh>(FContent.get());
    refresh->SetNormalExecuting([this](const Ref<IArcObject>&, vostra::PtrError) {
      // Starts true, and a single run on the main thread makes it false for good. It is written on
      // a worker, so tests read it after WaitIdle.
      FExecutedOffMain = FExecutedOffMain && std::this_thread::get_id() != FMainThread;
    });
    refresh->SetNormalUpdate(
        [this](int aVersion, const Ref<IArcObject>&) { Note("update", aVersion); });
    refresh->SetNormalComplete(
        [this](int aVersion, const Ref<IArcObject>&) { Note("complete", aVersion); });
    refresh->SetListUpdate([this](const Ref<vostra::IResVisitor>&) { Note("list", 0); });
    return refresh;
  }
  void Note(const char* aWhat, int aVersion) {
    // Version 0 means that there is none to show: ("update", 2) becomes "update 2" and ("list", 0)
    // becomes "list". The list handler is given no version, hence its 0.
    FSeen.push_back(std::string(aWhat) + (aVersion ? " " + std::to_string(aVersion) : ""));
  }

  void SetUp() override {
    WithQueues::SetUp();
    FContent = std::make_unique<QWidget>();
  }
  void TearDown() override {
    // The base goes first because it waits for running requests, and these may still need the
    // content widget.
    WithQueues::TearDown();
    FContent.reset();
  }

  std::unique_ptr<QWidget> FContent;
  std::vector<std::string> FSeen;
  std::thread::id FMainThread = std::this_thread::get_id();
  bool FExecutedOffMain = true;
};

// Both kinds of request share one row of version numbers, and given -1 the refresh numbers them
// itself. The first pair are 1 and 2, the next three are 3 to 5. All are made before the event
// loop runs again, so each earlier one finds itself overtaken when it completes.
TEST_F(ListRefreshTest, OnlyTheLatestRequestReachesTheFrame) {
  auto refresh = MakeRefresh();
  refresh->RefreshNormal(-1, nullptr);
  refresh->RefreshNormal(-1, nullptr);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FSeen, (std::vector<std::string>{"update 2", "complete 2"}));
  EXPECT_TRUE(FExecutedOffMain);

  // Only the notes are cleared; the refresh keeps counting, so the next version is 3.
  FSeen.clear();
  refresh->RefreshList(-1, nullptr, nullptr, nullptr, nullptr);
  refresh->RefreshNormal(-1, nullptr);
  refresh->RefreshList(-1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FSeen, std::vector<std::string>{"list"}) << "versions 3 and 4 were overtaken";
}

TEST_F(ListRefreshTest, NothingReachesAFrameThatWentOrCleared) {
  auto refresh = MakeRefresh();
  refresh->RefreshNormal(-1, nullptr);
  // The request is already under way here, so clearing has to stop its handlers too, and not only
  // those of the later list request.
  refresh->ClearOwner();
  refresh->RefreshList(-1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FSeen.empty());

  // The served control went away while its request ran.
  auto* content = new QWidget();
  auto gone = MakeRef<TListRefresh>(content);
  gone->SetNormalUpdate([this](int aVersion, const Ref<IArcObject>&) { Note("update", aVersion); });
  gone->RefreshNormal(-1, nullptr);
  // The event loop has not run since the request, so its completion surely finds the control gone.
  // The refresh outlives the control and must notice this by itself.
  delete content;
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FSeen.empty());
}

// --- Product and store rows --------------------------------------------------

constexpr const char* kStore = "S-2001";
constexpr const char* kDistributionStore = "S-9999";
constexpr const char* kOriginUrl = "https://shop.example.com/p/1001?ref=row";
// 2024-01-01 and 2024-02-01, 00:00 UTC.
constexpr std::int64_t kJan1 = 1704067200000;
// 2678400000 ms after kJan1, which is 31 days. The rows show it as 02月01日 and 24年.
constexpr std::int64_t kFeb1 = 1706745600000;

// Encodes a small picture in memory, so no image file is needed and the reply is a real PNG that
// the row can decode.
std::string PngBytes() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // Copies by length, so the zero bytes inside a PNG do not cut it short.
  return bytes.toStdString();
}

// The demo seed with goods that show every column: platforms, states,
// original addresses, the date they go down, and a picture that arrives late.
std::string SeedText(const std::string& aPictureUrl) {
  std::ifstream file(std::filesystem::path(ORVANE_SOURCE_DIR) / "data" / "standin" / "seed.json");
  nlohmann::json seed = nlohmann::json::parse(file);
  // A reference into the seed: the changes below land in the text dumped at the end. A copy would
  // be lost.
  nlohmann::json& demo = seed["users"][0];
  auto library = [&](const char* aId) -> nlohmann::json& {
    for (auto& product : demo["products"])
      if (product["properties"]["productId"] == aId) return product["properties"];
    // An id that is missing from the seed stops the set-up at once with that id as the message,
    // instead of leaving a test to fail later for no visible reason.
    throw std::runtime_error(aId);
  };
  // A list of store kinds; its first entry decides the picture in the row. P1002 below starts with
  // x to try an entry that is no number.
  library("P1001")["platforms"] = "1,2";
  library("P1001")["mainImage"] = aPictureUrl;
  library("P1002")["platforms"] = "x,1";
  nlohmann::json& store = demo["stores"][0];
  // The goods below are changed by position, so the first store has to be the one that the tests
  // look up by id.
  EXPECT_EQ(store["platformId"], kStore);
  for (auto& goods : store["goods"]) {
    nlohmann::json& properties = goods["properties"];
    if (properties["productId"] == "P1001") {
      properties["productState"] = 1;
      properties["originUrl"] = kOriginUrl;
      properties["downShelfTime"] = kFeb1;
    } else if (properties["productId"] == "P1002") {
      // Text where P1001 has the number 1, for the case in which no state can be shown.
      properties["productState"] = "abc";
    }
  }
  // A copy on purpose: the second store stays as it is, and adding to the array may move its
  // elements, which would leave a reference dangling.
  nlohmann::json distribution = demo["stores"][1];
  distribution["platformId"] = kDistributionStore;
  distribution["platformName"] = "分销店";
  distribution["type"] = "9999";
  demo["stores"].push_back(distribution);
  return seed.dump();
}

// Adds one step to a path. Chained, it leads from the account's platform folder to a store, from
// there to the product folder with id 0, and on to a product.
IResPath Id(const IResPath& aParent, const Ref<vostra::IResType>& aType, const std::string& aId) {
  return aParent->Append(MakeRef<vostra::TResId>(aType, aId));
}

class RowsTest : public WithQueues {
 protected:
  RowsTest()
      : FStandin(SeedText(FPictures.BaseUrl() + "/late.png")),
        FRoot(BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(), FStandin.RootUrl()},
              false) {
    // The delay keeps the picture on its way while a row is filled, so a test can check the row
    // before the picture comes.
    FPictures.On("/late.png", FakeReply::Bytes(PngBytes(), "image/png").WithDelay(200ms));
    // The rule library has to lie in the program folder before the root starts, so that it is
    // there whenever it is loaded.
    std::filesystem::copy_file(ORVANE_TEST_PROFILES_LIBRARY,
                               FRoot.ProgramFolder() / "AppProfilesLibrary.Prof");
    FRoot.Start();
    FAccount = SaveLoginAccount(StandinServer::DemoUserId,
                                StandinServer::Token(StandinServer::DemoPassword));
  }

  void SetUp() override {
    WithQueues::SetUp();
    // Records addresses instead of opening them, so a click in a test starts no browser.
    FOpener = std::make_shared<RecordingOpener>();
    ui::SetUrlOpener(FOpener);
    FFrame = std::make_unique<ui::TFreBase>();
    // The frame owns the list box, so the pointer is valid until FFrame is reset and is never
    // deleted by itself.
    FListBox = new QListWidget(FFrame.get());
  }
  void TearDown() override {
    // The rows' pictures arrive before the list goes.
    EXPECT_TRUE(WaitIdle());
    // The worker and the adapter go before the frame, because the worker is bound to the list box
    // that the frame frees.
    FWorker = nullptr;
    FAdapter = nullptr;
    FFrame.reset();
    ui::SetUrlOpener(nullptr);
    WithQueues::TearDown();
  }

  IResPath Store(const std::string& aId) const {
    return Id(biz::BizPlatformManager()->PlatformFolderPath(FAccount), biz::ResType_Platform, aId);
  }
  // The library is listed like a store and differs by its fixed id, so the same path helper serves
  // both.
  IResPath Library() const { return Store(biz::TResPathUtils::Biz_PlatformId_Quellin()); }
  IResPath ProductFolder(const IResPath& aStore) const {
    return Id(aStore, biz::ResType_ProductFolder, "0");
  }
  static Ref<vostra::IResVisitor> List(const IResPath& aPath, const Ref<vostra::IResType>& aType) {
    Ref<vostra::IError> error;
    auto visitor = biz::BizResourceManager()->List(aPath, aType, nullptr, &error);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A failed
    // listing reports the manager's message and gives the caller null.
    EXPECT_TRUE(visitor) << vostra::TError::MessageOf(error);
    return visitor;
  }
  // The sample rule of the stores of kind 1, its picture the main picture
  // and with the date a store's product goes down.
  Ref<biz::IProductRule> Rule() {
    EXPECT_TRUE(biz::BizPlatformManager()->PreloadPlatform(Store(kStore)));
    auto* library = biz::BizProductRuleLibraryManager();
    Ref<biz::IProductRule> rule = library->GetRule(library->SearchRulePath(Store(kStore), "phone"));
    EXPECT_TRUE(rule);
    // The check above only records a failure, so a missing rule has to end here before it is used.
    if (!rule) return nullptr;
    rule->OProductRule()->ImageRuleId = "mainImage";
    auto downShelf = MakeRef<biz::TProductDateTimePropertyRule>();
    // The same name as the property that the seed sets to kFeb1; through this rule the store rows
    // find their date.
    downShelf->Id = "downShelfTime";
    rule->OProductRule()->AddProductPropertyRule(downShelf);
    return rule;
  }
  // Fills the list box with the listing through aDelegate.
  // aStyle: the adapter's own row style, for delegates that only fill.
  void Fill(const Ref<vostra::IResVisitor>& aVisitor,
            const Ref<ui::TObjectAdapter::IItemDelegate>& aDelegate, const QString& aStyle = {}) {
    // Each call makes a new adapter and worker for the same list box, so a test can fill it again
    // with another delegate.
    FAdapter = MakeRef<ui::TResVisitorAdapter>();
    // Without a more row each row has a path, and RowOf relies on that when it reads the last id.
    FAdapter->SetVisitor(aVisitor, false);
    FAdapter->SetItemDelegate(aDelegate);
    if (!aStyle.isEmpty()) {
      FAdapter->SetItemType(ui::aitCustomStyle);
      FAdapter->SetItemStyleName(aStyle);
    }
    FWorker = MakeRef<ui::TAdapterListWorker>();
    FWorker->SetListControl(FListBox);
    FWorker->SetAdapter(FAdapter);
    FWorker->FillList();
  }
  // The row that shows the product or store of that id.
  int RowOf(const std::string& aId) {
    for (int row = 0; row < FAdapter->GetRowCount(); ++row)
      if (FAdapter->GetPath(row)->Last()->Id() == aId) return row;
    ADD_FAILURE() << aId << " is not listed";
    // The failure is already recorded; 0 only lets the test go on with a row number.
    return 0;
  }
  // Made and filled when it is not near the view.
  QWidget* RowWidget(int aRow) {
    return ui::TShownRows::Of(FListBox)->RowWidget(FListBox->item(aRow));
  }
  QLabel* Element(int aRow, const char* aName) {
    QWidget* row = RowWidget(aRow);
    return row ? row->findChild<QLabel*>(QLatin1String(aName)) : nullptr;
  }
  QString Text(int aRow, const char* aName) {
    QLabel* label = Element(aRow, aName);
    // A missing label must not look like an empty one: with this text a check for an empty field
    // fails when the element is gone.
    return label ? label->text() : QStringLiteral("<no element>");
  }
  // Fills row aRow with the product at aPath, as a refill of the row does.
  void FillRowWith(const Ref<ui::TObjectAdapter::IItemDelegate>& aDelegate, int aRow,
                   const IResPath& aPath) {
    // UpdateItem fills whichever row is current, so the move comes first. The adapter is not told:
    // it still lists its own product for this row while the widget shows the one given.
    FWorker->List()->MoveTo(aRow);
    aDelegate->UpdateItem(aPath, FWorker->List()->CurrentItem());
  }

  FakeHttpServer FPictures;
  StandinServer FStandin;
  BizRoot FRoot;
  IResPath FAccount;
  std::shared_ptr<RecordingOpener> FOpener;
  std::unique_ptr<ui::TFreBase> FFrame;
  QListWidget* FListBox = nullptr;
  Ref<ui::TResVisitorAdapter> FAdapter;
  Ref<ui::TAdapterListWorker> FWorker;
};

TEST_F(RowsTest, EveryElementOfTheRowsHasItsWidget) {
  // The styles must be known by name before Make can build their widgets.
  ui::TGoodsRow::Register();
  struct {
    const char* Style;
    std::vector<const char*> Elements;
  } const rows[] = {
      {ui::kStyleQuellinGoodsItem,
       {"text", "imagestyle", "GroupName", "PlatformImage", "UpLoadDate", "UpLoadYear"}},
      {ui::kStylePlatformGoodsItem,
       {"text", "imagestyle", "UpLoadDate", "UpLoadYear", "ProductState", "Url", "DownLoadDate",
        "DownLoadYear"}},
  };
  for (const auto& row : rows) {
    // The widget has no parent, so the pointer frees it at the end of each round.
    std::unique_ptr<QWidget> widget(ui::TAdapterRowWidgets::Make(row.Style));
    ASSERT_TRUE(widget) << row.Style;
    for (const char* element : row.Elements)
      EXPECT_TRUE(widget->findChild<QLabel*>(QLatin1String(element)))
          << row.Style << " " << element;
  }
}

TEST_F(RowsTest, WithoutARuleTheRowSaysSoAndShowsNothingElse) {
  const IResPath folder = ProductFolder(Library());
  Fill(List(folder, biz::ResType_Product),
       MakeRef<ui::TGoodsDelegate>(FFrame.get(), ui::ptQuellin, Rule(), nullptr));
  const int row = RowOf("P1001");
  EXPECT_EQ(FListBox->item(row)->sizeHint().height(), ui::TGoodsDelegate::kRowHeight);
  // The row has to show something first; otherwise the empty fields after the second fill would
  // prove nothing.
  ASSERT_FALSE(Text(row, "UpLoadDate").isEmpty());
  // Lets the picture arrive before the rule is taken away, so that the second fill has a picture
  // to clear.
  ASSERT_TRUE(WaitIdle());

  FillRowWith(MakeRef<ui::TGoodsDelegate>(FFrame.get(), ui::ptQuellin, nullptr, nullptr), row,
              FAdapter->GetPath(row));
  EXPECT_EQ(Text(row, "text"), QString::fromUtf8(ui::kTextMissingProductRule));
  for (const char* element : {"GroupName", "UpLoadDate", "UpLoadYear"})
    EXPECT_TRUE(Text(row, element).isEmpty()) << element;
  for (const char* picture : {"imagestyle", "PlatformImage"})
    EXPECT_TRUE(Element(row, picture)->pixmap().isNull()) << picture;
}

// P1001 went to stores of kinds 1 and 2 and P1002 has a broken list. The callback keeps the sender
// so that the test can see which control was clicked.
TEST_F(RowsTest, LibraryRowsShowGroupCreationDateAndTheStoresTheyWentTo) {
  QObject* clicked = nullptr;
  auto delegate = MakeRef<ui::TGoodsDelegate>(FFrame.get(), ui::ptQuellin, Rule(),
                                              [&](QObject* aSender) { clicked = aSender; });
  Fill(List(ProductFolder(Library()), biz::ResType_Product), delegate);
  const int published = RowOf("P1001");
  EXPECT_EQ(FListBox->item(published)->text(), QString::fromUtf8("蓝牙耳机 Pro"));
  EXPECT_EQ(Text(published, "UpLoadDate"), QString::fromUtf8("01月01日"));
  EXPECT_EQ(Text(published, "UpLoadYear"), QString::fromUtf8("24年"));
  // Library rows carry no state, and -1 says so; a listed product in a store row has 1 instead.
  EXPECT_EQ(ui::TTags::Tag(FListBox->item(published)), -1);
  QLabel* platforms = Element(published, "PlatformImage");
  EXPECT_FALSE(platforms->pixmap().isNull()) << "the coloured picture of kind 1";
  // Filled twice, the kinds stand once.
  FWorker->FillList();
  EXPECT_EQ(ui::TTags::TagString(platforms), "1,2");
  QTest::mouseClick(platforms, Qt::LeftButton);
  EXPECT_EQ(clicked, platforms);

  // A first entry that is no number gives no picture.
  const int other = RowOf("P1002");
  // Only the first entry is tried: the valid 1 behind x does not step in. The tag keeps the whole
  // text all the same.
  EXPECT_TRUE(Element(other, "PlatformImage")->pixmap().isNull());
  EXPECT_EQ(ui::TTags::TagString(Element(other, "PlatformImage")), "x,1");
}

TEST_F(RowsTest, StoreRowsShowStateAddressAndTheirDates) {
  auto rule = Rule();
  auto delegate = MakeRef<ui::TGoodsDelegate>(FFrame.get(), ui::ptPlatform, rule, nullptr);
  Fill(List(ProductFolder(Store(kStore)), biz::ResType_Product), delegate);
  const int listed = RowOf("P1001");
  EXPECT_EQ(Text(listed, "ProductState"), QString::fromUtf8(ui::kTextProductListed));
  // The seed's state 1 gives both the text shown and the tag of the row.
  EXPECT_EQ(ui::TTags::Tag(FListBox->item(listed)), 1);
  EXPECT_EQ(Text(listed, "DownLoadDate"), QString::fromUtf8("02月01日"));
  EXPECT_EQ(Text(listed, "DownLoadYear"), QString::fromUtf8("24年"));
  EXPECT_FALSE(Text(listed, "UpLoadDate").isEmpty());
  QLabel* url = Element(listed, "Url");
  // The label shows a fixed caption, and the address itself comes out only with a click.
  EXPECT_EQ(url->text(), QString::fromUtf8(ui::kTextOriginUrl));
  EXPECT_EQ(url->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(url, Qt::LeftButton);
  EXPECT_EQ(FOpener->Opened, std::vector<std::string>{kOriginUrl});

  const int plain = RowOf("P1003");
  EXPECT_EQ(Text(plain, "Url"), QString::fromUtf8(ui::kTextNoOriginUrl));
  EXPECT_TRUE(Text(plain, "DownLoadDate").isEmpty());
  QTest::mouseClick(Element(plain, "Url"), Qt::LeftButton);
  EXPECT_EQ(FOpener->Opened.size(), 1u) << "no address, no link";

  // A state that is no number shows none and leaves the row's tag alone;
  // the address of the product before does not stay behind.
  FillRowWith(
      delegate, listed,
      ProductFolder(Store(kStore))->Append(MakeRef<vostra::TResId>(biz::ResType_Product, "P1002")));
  EXPECT_TRUE(Text(listed, "ProductState").isEmpty());
  // The 1 was left by P1001, which filled this row before; P1002 has the state abc, which gives no
  // number to put in its place.
  EXPECT_EQ(ui::TTags::Tag(FListBox->item(listed)), 1);
  EXPECT_EQ(url->text(), QString::fromUtf8(ui::kTextNoOriginUrl));
  QTest::mouseClick(url, Qt::LeftButton);
  // Still the one address from the first click, so the old link no longer answers although the
  // label is the same widget.
  EXPECT_EQ(FOpener->Opened.size(), 1u);

  // Goods waiting to be published show when they were made.
  Fill(List(ProductFolder(Store(kStore)), biz::ResType_Product),
       MakeRef<ui::TGoodsDelegate>(FFrame.get(), ui::ptPlatFormToBeDeployed, rule, nullptr));
  // The same day as in the library rows, where the plain store rows above are only checked for
  // having some date.
  EXPECT_EQ(Text(RowOf("P1001"), "UpLoadDate"), QString::fromUtf8("01月01日"));
}

TEST_F(RowsTest, APictureThatArrivesAfterItsRowWasFilledAgainIsDropped) {
  auto delegate = MakeRef<ui::TGoodsDelegate>(FFrame.get(), ui::ptQuellin, Rule(), nullptr);
  Fill(List(ProductFolder(Library()), biz::ResType_Product), delegate);
  const int row = RowOf("P1001");
  QLabel* picture = Element(row, "imagestyle");
  ASSERT_TRUE(WaitIdle());
  EXPECT_FALSE(picture->pixmap().isNull()) << "the picture came";
  EXPECT_EQ(FPictures.Requests("/late.png").size(), 1u);

  // Filled again with a product without picture while the picture is on its way.
  FAdapter->ReplaceItem(FWorker->List(), row);
  ASSERT_EQ(Element(row, "imagestyle"), picture) << "the row keeps its widget";
  EXPECT_TRUE(picture->pixmap().isNull()) << "no picture while it loads";
  FillRowWith(
      delegate, row,
      ProductFolder(Library())->Append(MakeRef<vostra::TResId>(biz::ResType_Product, "P1002")));
  // Gives the late picture its chance to arrive. Without this wait the next check would pass
  // before anything could go wrong.
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(picture->pixmap().isNull());
}

TEST_F(RowsTest, StoreRowsHideTheLibraryAndTheDistributionStoreOnlyWhenAsked) {
  // A row style of a store list, as the screens register theirs.
  ui::TAdapterRowWidgets::Register("TestStoreRow", [] {
    auto* row = new QWidget();
    auto* layout = new QVBoxLayout(row);
    // The delegate finds the labels by these object names, one for the picture and one for the
    // name of the store.
    for (const char* name : {"ItemImage", "text"}) {
      auto* label = new QLabel(row);
      label->setObjectName(name);
      layout->addWidget(label);
    }
    return row;
  });
  const Ref<vostra::IResVisitor> stores =
      List(biz::BizPlatformManager()->PlatformFolderPath(FAccount), biz::ResType_Platform);
  for (bool hide : {false, true}) {
    // This delegate is handed a style name because the adapter has to make the rows; the goods
    // delegates above are used without one.
    Fill(stores, MakeRef<ui::TPlatformDelegate>(FFrame.get(), hide), "TestStoreRow");
    const int library = RowOf(biz::TResPathUtils::Biz_PlatformId_Quellin());
    const int distribution = RowOf(kDistributionStore);
    const int store = RowOf(kStore);
    // A hidden row stays in the list and keeps its number, so RowOf finds it in both rounds.
    EXPECT_EQ(FListBox->item(library)->isHidden(), hide);
    EXPECT_EQ(FListBox->item(distribution)->isHidden(), hide);
    EXPECT_FALSE(FListBox->item(store)->isHidden());
    if (!hide) {
      EXPECT_FALSE(Text(library, "text").isEmpty()) << "the library shows its name";
    }
    // Kind 1 has a white picture: the picture shows, the name does not.
    EXPECT_FALSE(Element(store, "ItemImage")->pixmap().isNull());
    EXPECT_EQ(Element(store, "ItemImage")->width(), ui::TPlatformDelegate::kImageWidth);
    // isHidden asks for the label's own state. The frame is never shown in this test, so isVisible
    // would be false for a shown label too.
    EXPECT_TRUE(Element(store, "text")->isHidden());
  }
  ui::TAdapterRowWidgets::Unregister("TestStoreRow");
}

}  // namespace
}  // namespace orvane::test
