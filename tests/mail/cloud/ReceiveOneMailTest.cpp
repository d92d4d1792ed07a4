/*
 * Runs the job that downloads a single stored cloud mail, with a fake HTTP server behind the
 * mail's links. A test stores a record whose source and translated links point at the fake, then
 * runs the job on its own thread, on a second thread it cancels, or through the server driver's
 * queue. The outcome is read from three places: the requests the fake counted, the record and
 * parts read back through the manager, and the lines the recorder took from the observers. Replies
 * have to be registered before the job starts, since a path without one ends in a 404.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "inquiry/mail/MailComplex.h"
#include "inquiry/server/ReceiveMessageFromQuellinRunable.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/mail/cloud/CloudJobFixture.h"

using namespace inquiry;
using namespace cloud_test;
using orvane::test::FakeReply;

namespace {

constexpr const char* kListPath = "/mailOprAction!receiveMailList.action";

std::string RawMail(const std::string& aSubject, const std::string& aBody) {
  return "From: Buyer <buyer@example.com>\r\n"
         "To: Trader <trader@example.com>\r\n"
         "Subject: " +
         aSubject +
         "\r\n"
         "Date: Tue, 03 Mar 2026 10:00:00 +0000\r\n"
         "Message-ID: <" +
         aSubject +
         "@example.com>\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: text/html; charset=utf-8\r\n"
         "\r\n"
         "<html><body>" +
         aBody + "</body></html>\r\n";
}

class ReceiveOneMailTest : public CloudJobTest {
 protected:
  // Runs the job on the calling thread, so its results can be read as soon as this returns. The 9
  // comes back in the recorder's lines, as in "Subject 9 ...".
  void RunMail(const std::string& aId) {
    TRcReceiveMessageFromQuellinRunable::Create(9, MailPath(aId).get(), FObservable.get(),
                                                TRcReceiveMessageFromQuellinRunable::rtMail)
        ->Run();
  }
  // A received mail whose links point at the fake.
  void StoreReceived(const std::string& aId, const std::string& aSource,
                     const std::string& aTranslated) {
    auto mail = TInquiryMailManager::CreateCloudMail();
    mail->SetResId(TRcResId::Create(rtCloudMail, aId).get());
    // With type 2 the sender counts as the contact, which is why the first test expects the From
    // address in ContactEmail.
    mail->SetMailType(2);
    mail->SetSubject("Frage");
    mail->SetTarSubject("Question");
    mail->SetSrcEMLUrl(aSource);
    mail->SetTarEMLUrl(aTranslated);
    Mails().SaveCloudMail(AccountPath().get(), mail.get());
  }
};

TEST_F(ReceiveOneMailTest, DownloadsBothMailsAndStoresTheTranslatedOneUnderANewRelatedId) {
  // The blanks and line breaks in the two bodies feed the summary check: the summary has to come
  // from the second mail, and its line breaks vanish without leaving a blank, so "Good\r\n\r\nday"
  // gives "Goodday".
  FFake.On("/src.eml", FakeReply::Bytes(RawMail("Frage", "<p>Guten   Tag</p>")));
  FFake.On("/tar.eml", FakeReply::Bytes(RawMail("Question", "<p>Good\r\n\r\nday</p>")));
  StoreReceived("M1", Url("/src.eml"), Url("/tar.eml"));

  RunMail("M1");

  EXPECT_EQ(FFake.Count("/src.eml"), 1u);
  EXPECT_EQ(FFake.Count("/tar.eml"), 1u);
  auto mail = Mails().GetCloudMail(MailPath("M1").get());
  ASSERT_TRUE(mail->RelatedResid());
  EXPECT_EQ(mail->RelatedResid()->Typ(), rtCloudMail);
  // The record holds just the last id of the related mail; the path to load it by is that id
  // appended to the account's path.
  const auto related = AccountPath()->Append(mail->RelatedResid());
  // The record takes the header facts and the summary of the translated mail.
  EXPECT_EQ(mail->Subject(), "Question");
  EXPECT_EQ(mail->MessageId(), "<Question@example.com>");
  EXPECT_EQ(mail->ContactEmail(), "buyer@example.com");
  EXPECT_EQ(mail->MailSummary(), "Goodday");
  EXPECT_GT(mail->Size(), 0);

  // The source mail stays under the record's own id, so the translated one does not overwrite it.
  auto source = Mails().LoadMailComplex(MailPath("M1").get());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->MessageHeader().Subject, "Frage");
  auto translated = Mails().LoadMailComplex(related.get());
  ASSERT_TRUE(translated);
  EXPECT_EQ(translated->MessageHeader().Subject, "Question");

  // The first line names the record's subject and the second its translated subject, which also
  // shows that the source is fetched first.
  EXPECT_EQ(FRecorder->Lines("Subject"),
            (std::vector<std::string>{"Subject 9 Frage (" + Text(6060) + ")",
                                      "Subject 9 Question (" + Text(6060) + ")"}));
  // Two downloads still make one receive event, and it names the related mail, not M1.
  EXPECT_EQ(Items(), (std::vector<std::string>{"receive " + related->ToString()}));
  EXPECT_EQ(FRecorder->Lines("OnSuccess").size(), 1u);
  EXPECT_TRUE(FRecorder->Lines("TaskError").empty());
}

TEST_F(ReceiveOneMailTest, LinksThatDifferOnlyInCaseAreDownloadedOnce) {
  FFake.On("/same.eml", FakeReply::Bytes(RawMail("Hello", "<p>Hello   there</p>")));
  // Upper-casing the first four characters changes the scheme alone, so both links still reach the
  // same reply and a second download would raise the count to 2.
  StoreReceived("M2", Url("/same.eml"), Url("/same.eml").replace(0, 4, "HTTP"));

  RunMail("M2");

  EXPECT_EQ(FFake.Count("/same.eml"), 1u);
  auto mail = Mails().GetCloudMail(MailPath("M2").get());
  // With a single download there is no second mail to relate, so the receive event below names the
  // mail itself.
  EXPECT_FALSE(mail->RelatedResid());
  EXPECT_EQ(mail->MailSummary(), "Hello there");
  EXPECT_EQ(Items(), (std::vector<std::string>{"receive " + MailPath("M2")->ToString()}));
}

TEST_F(ReceiveOneMailTest, PriorityReceiveMailFetchesTheOneMailOnTheMailThread) {
  FFake.On("/one.eml", FakeReply::Bytes(RawMail("Queued", "<p>From the queue</p>")));
  StoreReceived("M5", Url("/one.eml"), Url("/one.eml"));
  // The driver's jobs report to observers registered with the driver, so this recorder has to be
  // in place before the mail is queued or it could miss the end of the task.
  auto observer = vostra::MakeRef<orvane::test::SendReceiveRecorder>();
  ServerDriver()->RegisterObserver(observer);
  ServerDriver()->PriorityReceiveMail(MailPath("M5").get());
  // The job runs on another thread; its results are read after this line has arrived.
  ASSERT_TRUE(observer->WaitForLine("TaskEnd"));
  ServerDriver()->UnRegisterObserver(observer);

  EXPECT_EQ(FFake.Count("/one.eml"), 1u);
  EXPECT_TRUE(FFake.Requests(kListPath).empty()) << "one mail, not the list";
  EXPECT_TRUE(Mails().LoadMailComplex(MailPath("M5").get()));
  EXPECT_EQ(Mails().GetCloudMail(MailPath("M5").get())->MailSummary(), "From the queue");
}

TEST_F(ReceiveOneMailTest, AMailThatIsNotStoredAsksForNothing) {
  RunMail("NOPE");
  // An unknown id ends the job quietly: no request, no success and no error either.
  EXPECT_TRUE(FFake.Requests().empty());
  EXPECT_TRUE(FRecorder->Lines("OnSuccess").empty());
  EXPECT_TRUE(FRecorder->Lines("TaskError").empty());
}

TEST_F(ReceiveOneMailTest, AFailedDownloadIsATaskErrorWithoutSuccess) {
  // No reply is registered for this path, so the fake answers 404. Both links are equal, which
  // keeps it to one attempt and one error line.
  StoreReceived("M3", Url("/missing.eml"), Url("/missing.eml"));
  RunMail("M3");
  ASSERT_EQ(FRecorder->Lines("TaskError").size(), 1u);
  EXPECT_NE(FRecorder->Lines("TaskError")[0].find("404"), std::string::npos);
  EXPECT_TRUE(FRecorder->Lines("OnSuccess").empty());
  EXPECT_FALSE(Mails().LoadMailComplex(MailPath("M3").get()));
}

TEST_F(ReceiveOneMailTest, ACancelDuringADownloadEndsTheJobWithoutErrorOrSuccess) {
  // The delay is far longer than the test should take, so a job that waited for the reply instead
  // of heeding the cancel would show up at once.
  FFake.On("/slow.eml", FakeReply::Bytes(RawMail("Slow", "x")).WithDelay(std::chrono::seconds(30)));
  StoreReceived("M4", Url("/slow.eml"), Url("/slow.eml"));
  auto runable = TRcReceiveMessageFromQuellinRunable::Create(
      9, MailPath("M4").get(), FObservable.get(), TRcReceiveMessageFromQuellinRunable::rtMail);
  // The loop below waits until the fake has counted the request; cancelling earlier could end the
  // job before its download began and test something else.
  std::thread job([&] { runable->Run(); });
  while (FFake.Count("/slow.eml") == 0) std::this_thread::yield();
  runable->Cancel();
  job.join();

  EXPECT_TRUE(FRecorder->Lines("TaskError").empty());
  EXPECT_TRUE(FRecorder->Lines("OnSuccess").empty());
  EXPECT_FALSE(Mails().LoadMailComplex(MailPath("M4").get()));
  FFake.Stop();
}

}  // namespace
