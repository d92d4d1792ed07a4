// The inquiry tab's actions that open no window: the selection messages,
// deleting an inquiry or a buyer's inquiries after a question, offering a
// refused send again, and the engine's outcomes that concern no inquiry.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/QuellinRecevieCallBack.h"
#include "inquiry/observer/QuellinSendCallBack.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/ui/inquiry/InquiryTabHarness.h"
#include "ui/UiTexts.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/mail/MailWriter.h"
#include "ui/mail/ViewInquiry.h"

namespace orvane::test {
namespace {

using inquiry::InquiryManager;
using inquiry::TRcResPath;
using vostra::Ref;

std::vector<std::string> Questions(const RecordingPresenter& aPresenter) {
  std::vector<std::string> texts;
  for (const auto& request : aPresenter.Requests) texts.push_back(request.Text);
  return texts;
}

// A record that is gone and one that is only flagged both count as deleted, so the tests do not
// depend on which of the two a deletion leaves behind.
bool Deleted(const TRcResPath* aInquiry) {
  const auto record = InquiryManager()->GetInquiry(aInquiry);
  return !record || record->DeleteFlag();
}

constexpr const char* kSendMail = "mailOprAction!sendMailInfo.action";

// A reply to a buyer, stored with its mail as the editor stores it.
Ref<TRcResPath> SaveReply(TRcResPath* aAccount) {
  auto reply = inquiry::TInquiryManager::CreateInquiry();
  reply->SetPlatformType("1");
  reply->SetBuyer("maria@buyer.example");
  reply->SetMessageTitle("Re: Quote for LP-6060");
  reply->SetSourceLanguage(1);
  reply->SetTargetLanguage(2);
  // The inquiry is saved first because its path is what the mail is stored under below.
  const Ref<TRcResPath> path = InquiryManager()->SaveInquiry(aAccount, reply.get());
  auto mail = inquiry::TRcMailComplex::Create();
  // The empty mail is built before the header and body are filled in.
  mail->BuildEmptyWithRawNoVaild();
  inquiry::TMyIdMessage& header = mail->MessageHeader();
  header.Subject = "Re: Quote for LP-6060";
  header.From = {{"", StandinServer::DemoMailAddress}};
  header.To = {{"Maria", "maria@buyer.example"}};
  mail->NoCidHtmlBody()->WriteHtmlContent("<html><body><p>Our quotation.</p></body></html>");
  // This body is made from the one just written, so the call has to follow WriteHtmlContent.
  mail->MakeCidHtmlBodyByNoCidHtmlBody();
  InquiryManager()->SaveMailComplex(path.get(), mail.get());
  return path;
}

// Counts buyers, not inquiries; a platform without a list counts as 0.
int CountOf(const TRcResPath* aPlatform) {
  const auto ids = InquiryManager()->GetInquiryBuyerIds(aPlatform);
  return ids ? ids->GetCount() : 0;
}

TEST_F(InquiryTab, AnActionWithoutItsRowAsksForOne) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  // Guards the precondition: with a row chosen, the actions below would work on it instead of
  // asking for one.
  ASSERT_EQ(FFrame->lbMailDetail->currentRow(), -1);
  QTest::mouseClick(FFrame->ViewMail, Qt::LeftButton);
  FFrame->ReplyMailClick();
  // The buyer has to be deselected too, since with a buyer chosen and no inquiry, deleting offers
  // to remove all of that buyer's inquiries.
  FFrame->lbContacts->setCurrentRow(-1);
  QTest::mouseClick(FFrame->DeleteMail, Qt::LeftButton);
  EXPECT_EQ(Questions(*FPresenter),
            (std::vector<std::string>{ui::kTextSelectMailToView, ui::kTextSelectMailToReply,
                                      ui::kTextSelectMailToDelete}));
  // Both buyers are still there, so the refused delete removed nothing.
  EXPECT_EQ(CountOf(FFrame->Ctrl_GetPlatFormPath(PlatformRow("1")).get()), 2);
}

TEST_F(InquiryTab, DeletesTheChosenInquiryOrAllOfTheChosenBuyerAfterAQuestion) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  const Ref<TRcResPath> platform = FFrame->Ctrl_GetPlatFormPath(PlatformRow("1"));
  ASSERT_EQ(FFrame->lbMailDetail->count(), 2);
  // The paths are taken before anything is deleted, because afterwards the row numbers may stand
  // for other inquiries.
  const Ref<TRcResPath> first = FFrame->InquiryPath(0);
  const Ref<TRcResPath> second = FFrame->InquiryPath(1);

  // "No" keeps the inquiry; "Yes" deletes exactly it.
  FFrame->lbMailDetail->setCurrentRow(0);
  // One answer is used up per question: the first click gets "No", the second "Yes".
  FPresenter->Answers = {ui::mrNo, ui::mrYes};
  QTest::mouseClick(FFrame->DeleteMail, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  // Checked between the two clicks, as after the second one a deletion wrongly made on "No" could
  // no longer be told apart.
  EXPECT_FALSE(Deleted(first.get()));
  QTest::mouseClick(FFrame->DeleteMail, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle()) << "deleted on a worker";
  EXPECT_TRUE(Deleted(first.get()));
  EXPECT_FALSE(Deleted(second.get()));
  EXPECT_EQ(Questions(*FPresenter),
            (std::vector<std::string>{ui::kTextAskDeleteMail, ui::kTextAskDeleteMail}));

  // A buyer without a chosen inquiry: all of his inquiries, named by his
  // address; the buyer whose address starts alike keeps his.
  FPresenter->Requests.clear();
  // Searching again lists the buyers anew, which leaves the first buyer chosen and no inquiry; the
  // two assertions below make sure of that starting point.
  FFrame->BtnSearchClick();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(FFrame->lbContacts->currentRow(), 0);
  ASSERT_EQ(FFrame->lbMailDetail->currentRow(), -1);
  FPresenter->Answers = {ui::mrYes};
  QTest::mouseClick(FFrame->DeleteMail, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Questions(*FPresenter),
            (std::vector<std::string>{"确实要删除联系人“li@x.example”的所有询盘邮件吗？"}));
  const auto buyers = InquiryManager()->GetInquiryBuyerIds(platform.get());
  ASSERT_TRUE(buyers);
  ASSERT_EQ(buyers->GetCount(), 1);
  // A buyer's id appended to the platform path gives the buyer's path, and the record read there
  // tells who is left.
  EXPECT_EQ(InquiryManager()->GetInquiry(platform->Append(buyers->GetItem(0)).get())->Buyer(),
            "Lily Chen <lily@x.example>");
}

// A receive that succeeded and still left the mail unstored shows nothing
// and does not ask for the mail again.
TEST_F(InquiryTab, AReceiveThatLeftTheMailUnstoredOpensAndAsksForNothing) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  const Ref<TRcResPath> path = FFrame->InquiryPath(0);
  FFrame->MsgSys()->Post<ui::TWindowMessageId::WM_ViewInquiry>(path);
  FFrame->MsgSys()->Post<ui::TWindowMessageId::WM_ReplyInquiry>(path);
  // Post only queues, so the messages are delivered here; otherwise WaitIdle could return before
  // the tab had started any work.
  QCoreApplication::sendPostedEvents(FFrame->MsgSys());
  ASSERT_TRUE(WaitIdle()) << "whether the mail is stored is asked on a worker";
  EXPECT_TRUE(ui::TFrmViewInquiry::OpenViewers().empty());
  EXPECT_TRUE(ui::TFrmMailWriter::OpenWindows().empty());
  // No pending action may remain, or a later receive of this inquiry could still open a window.
  EXPECT_EQ(FFrame->ActionAfterReceive(path.get()), ui::TFreInquiryInfo::acNone);
}

// A reply that the service refuses (HTTP 500) is offered again; answered
// "Yes" it goes again, a second refusal warns that "No" deletes it.
TEST_F(InquiryTab, ARefusedSendIsOfferedAgainUntilSentOrDeleted) {
  Start(StandinServer::DemoUserId);
  Open();
  // Refusals is how many sends in a row fail, and Answers holds one reply for each question they
  // raise. Questions names the expected wording by key, "first" or "again", not the text itself.
  struct Case {
    std::size_t Refusals;
    std::vector<int> Answers;
    std::vector<std::string> Questions;
    bool Sent;
    bool Deleted;
  };
  // The service's reason stands between the question's two halves.
  const std::pair<std::string, std::string> first{"邮件发送失败:", "，是否重试？"};
  const std::pair<std::string, std::string> again{"邮件重发失败:",
                                                  ", 是否再次重试？否则邮件将删除！"};
  // "No" means different things: after the first refusal it keeps the reply unsent, after the
  // second it deletes it. In the third case two sends fail, both questions get "Yes" and the third
  // attempt goes through.
  const Case cases[] = {
      {1, {ui::mrNo}, {"first"}, false, false},
      {1, {ui::mrYes}, {"first"}, true, false},
      {2, {ui::mrYes, ui::mrYes}, {"first", "again"}, true, false},
      {2, {ui::mrYes, ui::mrNo}, {"first", "again"}, false, true},
  };
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    const Case& c = cases[index];
    SCOPED_TRACE(index);
    standin::TStandin& standin = FStandin->Server();
    const std::size_t sentBefore = standin.Snapshot().SentMails.size();
    FPresenter->Requests.clear();
    FPresenter->Answers = c.Answers;
    // The failures are armed before the send is requested, or the first attempt could slip
    // through.
    standin.FailNext(kSendMail, c.Refusals, standin::TFault::HttpStatus(500));
    const Ref<TRcResPath> reply = SaveReply(FPath.get());
    inquiry::ServerDriver()->PrioritySendInquiry(reply.get());
    // The engine sends in the background, so the test waits for the questions instead of expecting
    // them at once; the last one is recorded only after every refusal.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return FPresenter->Requests.size() == c.Questions.size(); }, 20000));
    const auto questions = Questions(*FPresenter);
    for (std::size_t n = 0; n < questions.size(); ++n) {
      const auto& [start, end] = c.Questions[n] == std::string("first") ? first : again;
      // The reason follows the opening text directly, so the first question starts with
      // "邮件发送失败:500"; what comes between that and the ending is left open.
      EXPECT_TRUE(questions[n].starts_with(start + "500") && questions[n].ends_with(end))
          << questions[n];
    }
    // Only a case that ends in success has a mail to wait for; the others go straight to the idle
    // check.
    if (c.Sent) {
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return standin.Snapshot().SentMails.size() == sentBefore + 1; }, 20000));
    }
    EXPECT_TRUE(WaitIdle());
    // Checked once more when idle, so that a mail sent twice, or sent after "No", is noticed.
    EXPECT_EQ(standin.Snapshot().SentMails.size(), sentBefore + (c.Sent ? 1 : 0));
    EXPECT_EQ(Deleted(reply.get()), c.Deleted);
  }
}

TEST_F(InquiryTab, CloudMailOutcomesRaiseNoQuestionAndOpenNothing) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  const Ref<TRcResPath> path = FFrame->InquiryPath(0);
  // The outcomes are handed to the tab directly, with callbacks made for a real inquiry, so the
  // path is valid and only the kind of callback can make the tab ignore them.
  FFrame->Ctrl_OnError(inquiry::quellin::TRcSendCallBack::Create(path.get()).get(), "HTTP 500");
  FFrame->Ctrl_OnSuccess(inquiry::quellin::TRcRecevieCallBack::Create(path.get()).get());
  // Gives anything the two calls may have queued a chance to run before the presenter is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(FPresenter->Requests.empty());
}

}  // namespace
}  // namespace orvane::test
