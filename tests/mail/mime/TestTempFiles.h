/*
 * Supplies InitByIdMessage with predictable names in a test's folder and keeps a record of the
 * requests. It only composes names and creates no file.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "inquiry/mime/IdMessageBuilderEx.h"

namespace orvane::test {

// A temporary-file maker over one folder that records the names it was asked for.
class TFolderTempFilenameBuilder : public vostra::TArcObject,
                                   public virtual inquiry::IMessageBuilderTempFilenameBuilder {
 public:
  explicit TFolderTempFilenameBuilder(std::filesystem::path aFolder)
      : FFolder(std::move(aFolder)) {}

  std::string GetTempFilename(const std::string& aBaseFileName) override {
    FAsked.push_back(aBaseFileName);
    std::string clean;
    // Keeps the file directly in the folder: "a/b" becomes "a_b". Bytes of multi-byte UTF-8
    // characters cannot match these three.
    for (char c : aBaseFileName) clean += (c == '/' || c == '\\' || c == ':') ? '_' : c;
    auto path = FFolder / std::filesystem::path(std::u8string(
                              reinterpret_cast<const char8_t*>(clean.data()), clean.size()));
    // The running number keeps repeated names apart: the second request, "Order 17.EML", ends in
    // "Order 17.EML.2".
    path += "." + std::to_string(FAsked.size());
    auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
  }

  std::vector<std::string> FAsked;

 private:
  std::filesystem::path FFolder;
};

}  // namespace orvane::test
