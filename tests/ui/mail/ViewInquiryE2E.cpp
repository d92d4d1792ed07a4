// The real program with the inquiry viewer: a logged-in user opens a
// buyer's mail, which shows in its translation with its own picture and
// without its remote one, then a platform notice, and deletes the mail.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/core/Ref.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/PageScripts.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/mail/HtmlViewSurface.h"
#include "ui/mail/ViewInquiry.h"

namespace orvane::test {
namespace {

using inquiry::TRcResPath;
using ui::TFrmViewInquiry;
using vostra::Ref;

// A field matches when its name is equal and its value contains aValue anywhere, so an id is also
// found inside a longer value. Repeated names are each looked at.
bool HasField(const vostra::TFormFields& aFields, const std::string& aName,
              const std::string& aValue) {
  return std::any_of(aFields.begin(), aFields.end(), [&](const auto& aField) {
    return aField.first == aName && aField.second.find(aValue) != std::string::npos;
  });
}

TEST(ViewInquiryE2E, ABuyersMailAndANoticeAreReadAndTheMailDeleted) {
  // Both conditions are needed: another Qt platform, or xcb without a display, skips the test
  // instead of failing it.
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox(std::filesystem::path(ORVANE_SOURCE_DIR) /
                         "tests/data/standin/inquiries.json");
  standin::TStandin& standin = sandbox.Standin().Server();

  // A failed ASSERT inside this lambda leaves just the lambda, so the exit code is still compared
  // at the end. Widgets are reached through OnMain, while the engine's managers are called
  // directly.
  const int code = RunOrvane([&](UiDriver& aUi) {
    ui::TfrmMain* main = StartAsDemo(aUi);
    ASSERT_TRUE(main);

    // The account's path can be null at first, so it is polled until there is one; everything
    // below is built on it.
    Ref<TRcResPath> account;
    ASSERT_TRUE(aUi.WaitUntil([&] {
      account = inquiry::ConfigManager()->AccountResPath();
      return bool(account);
    }));
    inquiry::ServerDriver()->PriorityReceiveInquiry(account.get());
    // Turns the service's message id into a local path: the record is looked up by that id, and
    // its own ResId is appended to the account. After a time-out the path is null, which the
    // assertion on both paths catches. EXPECT is used because ASSERT cannot stand in a lambda that
    // returns a value.
    auto pathOf = [&](const char* aId) {
      Ref<TRcResPath> path;
      EXPECT_TRUE(aUi.WaitUntil([&] {
        auto record = inquiry::InquiryManager()->GetInquiryByCloudMessageid(account.get(), aId);
        if (record) path = account->Append(record->ResId());
        return bool(record);
      }));
      return path;
    };
    const Ref<TRcResPath> mailPath = pathOf("INQ-1004");
    const Ref<TRcResPath> noticePath = pathOf("INQ-1003");
    ASSERT_TRUE(mailPath && noticePath);
    // The record alone is not enough to show a mail. Its parts are asked for separately and
    // awaited before DoView, which otherwise could find no body to display.
    inquiry::ServerDriver()->PriorityReceiveOneInquiry(mailPath.get());
    ASSERT_TRUE(aUi.WaitUntil(
        [&] { return bool(inquiry::InquiryManager()->LoadMailComplex(mailPath.get())); }));

    aUi.OnMain([&] { TFrmViewInquiry::DoView(mailPath.get()); });
    // Null stands for no viewer as well as for several, so one assertion covers both.
    auto* viewer = aUi.OnMain([] {
      const auto& open = TFrmViewInquiry::OpenViewers();
      return open.size() == 1 ? open.front() : nullptr;
    });
    ASSERT_TRUE(viewer);
    auto* view =
        aUi.OnMain([&] { return dynamic_cast<QWebEngineView*>(viewer->Surface()->Widget()); });
    ASSERT_TRUE(view);
    // naturalWidth is 0 until a picture has been loaded, so reaching 120 also tells that the page
    // is there before the checks that follow.
    ASSERT_TRUE(
        aUi.WaitScript(PageScript(view, "document.getElementById('logo').naturalWidth === 120")))
        << "the mail's own picture shows at its natural size";
    ASSERT_TRUE(
        standin.WaitForRequests("desktopMessage!setReadState.action", 1, std::chrono::seconds(20)));
    // The id may travel in the form body or in the query string; either counts.
    const auto reads = standin.RequestsOf("desktopMessage!setReadState.action");
    EXPECT_TRUE(std::any_of(reads.begin(), reads.end(), [](const auto& aRequest) {
      return HasField(aRequest.Fields, "id", "INQ-1004") ||
             HasField(aRequest.Query, "id", "INQ-1004");
    }));
    // The list is taken after the mail's own picture has shown, so the page has been through its
    // loading by then.
    const auto requests = standin.Requests();
    EXPECT_TRUE(std::none_of(requests.begin(), requests.end(), [](const auto& aRequest) {
      return aRequest.Path.find("remote/banner.png") != std::string::npos;
    })) << "the buyer's remote picture is never asked for";
    // The window takes the mail's subject, ending in "DL-12", while the page below keeps the
    // shorter title of its own HTML.
    EXPECT_EQ(aUi.OnMain([&] { return viewer->windowTitle(); }),
              QString::fromUtf8("订购 500 个 LED 筒灯 DL-12"));
    EXPECT_EQ(aUi.OnMain([&] { return viewer->edtTo->text(); }), "demo@orvane.example");
    EXPECT_EQ(aUi.Evaluate(PageScript(view, "document.title")).toString(),
              QString::fromUtf8("订购 500 个 LED 筒灯"));
    aUi.Screenshot(viewer, "inquiry_viewer_mail");

    // The first viewer stays open, so there must be two now, with the newer one at the back of the
    // list.
    aUi.OnMain([&] { TFrmViewInquiry::DoView(noticePath.get()); });
    auto* notice = aUi.OnMain([] {
      const auto& open = TFrmViewInquiry::OpenViewers();
      return open.size() == 2 ? open.back() : nullptr;
    });
    ASSERT_TRUE(notice);
    auto* noticeView =
        aUi.OnMain([&] { return dynamic_cast<QWebEngineView*>(notice->Surface()->Widget()); });
    // The script can run before the document has a body, hence the guard; indexOf gives 0 for a
    // match at the very start, hence ">= 0".
    ASSERT_TRUE(aUi.WaitScript(PageScript(
        noticeView, "!!document.body && document.body.innerText.indexOf('审核已完成') >= 0")));
    EXPECT_EQ(aUi.OnMain([&] { return notice->windowTitle(); }),
              QString::fromUtf8("店铺通知：商品审核已完成"));
    aUi.Screenshot(notice, "inquiry_viewer_notice");

    // The QPointer turns null when the window is destroyed. The raw viewer pointer must not be
    // used after the click.
    QPointer<TFrmViewInquiry> gone = viewer;
    aUi.Click(viewer->DeleteMail);
    ASSERT_TRUE(aUi.WaitUntil([&] { return gone.isNull(); }));
    // Deleting keeps the record and sets its flag, so the lookup still has to find it.
    auto record = inquiry::InquiryManager()->GetInquiry(mailPath.get());
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->DeleteFlag());
    aUi.OnMain([&] { notice->close(); });

    Quit(aUi, main);
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
