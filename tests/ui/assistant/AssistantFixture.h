#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ui/TabFixture.h"
#include "ui/assistant/FrameMyClould.h"

class QAbstractButton;
class QScrollArea;

namespace orvane::test {

// The assistant frame as the main window hosts it, over the program's
// managers (business layer and mail engine) against an in-process stand-in
// seeded with tests/data/standin/assistant-tab.json, with recording boxes
// and links, and the events the main window sets counted.
class AssistantTest : public TabTest {
 protected:
  // The seed's users: one with goods, stores, messages and contacts, one
  // with nothing.
  static constexpr const char* kUserId = "30001";
  static constexpr const char* kPassword = "zhao12345";
  static constexpr const char* kEmptyUserId = "30002";
  static constexpr const char* kEmptyPassword = "qian12345";
  static constexpr const char* kImHost = "https://im.example.com";

  void SetUp() override;
  void TearDown() override;

  // Saves account "1" for that user, makes the frame in a shown window and
  // runs Init as the main window does without a logged-in user.
  ui::TFreMyClould* Open(const std::string& aUserId = kUserId,
                         const std::string& aPassword = kPassword);
  // A fresh frame: reads Orvane.cfg again.
  void Remake();
  // The object names of the panels the tab added to aBox, in order.
  static std::vector<std::string> MarkedPanels(const QScrollArea* aBox);
  // The text of a named label of aPanel; "<none>" when it has none.
  static std::string TextOf(const QWidget* aPanel, const char* aName);
  // Writes the program's Orvane.cfg [Links] section.
  void WriteLinks(const std::string& aLinks);

  ui::TFreMyClould* FFrame = nullptr;
  std::shared_ptr<RecordingOpener> FOpener;
  // What the three events asked for.
  std::vector<std::string> FEvents;
};

}  // namespace orvane::test
