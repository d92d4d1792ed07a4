/*
 * Sets up the assistant frame for its tests and gives them helpers to read its panels. SetUp
 * installs a recording link opener and starts from the seed data; Open then logs in, builds a
 * frame through Remake and runs Init on it. The frame's callbacks append a word to FEvents, so a
 * test can see what was asked for and in which order.
 */
#include "tests/ui/assistant/AssistantFixture.h"

#include <QLabel>
#include <QScrollArea>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/UiTexts.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& aFile) {
  std::ifstream file(aFile);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

void AssistantTest::SetUp() {
  QtAppTest::SetUp();
  FOpener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(FOpener);
  StartOver("assistant-tab.json",
            std::string("[Links]\nImHost=") + kImHost + "\nHotline=400-000-0000\n");
}

void AssistantTest::TearDown() {
  TabTest::TearDown();
  FFrame = nullptr;
  ui::SetUrlOpener(nullptr);
}

ui::TFreMyClould* AssistantTest::Open(const std::string& aUserId, const std::string& aPassword) {
  Login(aUserId, aPassword);
  Remake();
  FFrame->Init(AccountPath());
  EXPECT_TRUE(WaitIdle());
  return FFrame;
}

// FEvents is not cleared here, so entries from an earlier frame stay in the list.
void AssistantTest::Remake() {
  FFrame = ShowFrame<ui::TFreMyClould>();
  FFrame->SetInitProcedure([this](QObject*) { FEvents.push_back("goods"); });
  FFrame->SetloadInquiry([this](QObject*) { FEvents.push_back("inquiry"); });
  FFrame->SetInitCustomerNoneGroup([this](QObject*) { FEvents.push_back("customers"); });
}

std::vector<std::string> AssistantTest::MarkedPanels(const QScrollArea* aBox) {
  std::vector<std::string> names;
  auto* column = aBox->widget()->layout();
  for (int i = 0; i < column->count(); ++i)
    if (QWidget* panel = column->itemAt(i)->widget())
      if (ui::TTags::TagString(panel) == QLatin1String(ui::kAssistantPanelMarker))
        names.push_back(panel->objectName().toStdString());
  return names;
}

std::string AssistantTest::TextOf(const QWidget* aPanel, const char* aName) {
  auto* label = aPanel ? aPanel->findChild<QLabel*>(QString::fromLatin1(aName)) : nullptr;
  return label ? label->text().toStdString() : "<none>";
}

// Cuts from [Links] up to the next line that starts with a bracket, or to the end, and appends the
// new section last. The file must already contain [Links], as the configuration passed in SetUp
// does. A frame made earlier needs Remake to see the change.
void AssistantTest::WriteLinks(const std::string& aLinks) {
  const fs::path file = FRoot->Biz().ProgramFolder() / "Orvane.cfg";
  std::string config = ReadText(file);
  const auto links = config.find("[Links]");
  const auto next = config.find("\n[", links + 1);
  config.erase(links, next == std::string::npos ? std::string::npos : next + 1 - links);
  std::ofstream(file) << config << "\n[Links]\n" << aLinks;
}

}  // namespace orvane::test
