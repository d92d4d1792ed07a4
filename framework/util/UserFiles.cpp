#include "framework/util/UserFiles.h"

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_set>

#include "framework/platform/Paths.h"

namespace vostra {

namespace fs = std::filesystem;

namespace {

struct TRegistry {
  std::shared_mutex Lock;
  std::unordered_set<fs::path::string_type> Files;
};

TRegistry& Registry() {
  // Never freed: screens may still ask while static objects go away.
  static TRegistry* registry = new TRegistry;
  return *registry;
}

bool IsSeparator(fs::path::value_type aChar) { return aChar == '/' || aChar == '\\'; }

// Two leading separators name a share on another machine: asking the
// system about it would already reach out to that machine.
bool IsNetworkPath(const fs::path& aPath) {
  const auto& text = aPath.native();
  return text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]);
}

// The canonical form of an existing regular file; nothing for anything else.
std::optional<fs::path> CanonicalFile(const fs::path& aPath) {
  if (aPath.empty() || IsNetworkPath(aPath)) return std::nullopt;
  std::error_code ec;
  fs::path canonical = fs::canonical(aPath, ec);
  if (ec || !fs::is_regular_file(canonical, ec) || ec) return std::nullopt;
  return canonical;
}

}  // namespace

bool TUserFiles::Add(std::string_view aUtf8Path) {
  if (aUtf8Path.find('\0') != std::string_view::npos) return false;
  auto canonical = CanonicalFile(platform::PathFromUtf8(aUtf8Path));
  if (!canonical) return false;
  TRegistry& registry = Registry();
  std::unique_lock lock(registry.Lock);
  registry.Files.insert(canonical->native());
  return true;
}

bool TUserFiles::IsUserFile(std::string_view aText) {
  if (aText.find('\0') != std::string_view::npos) return false;
  auto canonical = CanonicalFile(platform::PathFromUtf8(aText));
  if (!canonical) return false;
  TRegistry& registry = Registry();
  std::shared_lock lock(registry.Lock);
  return registry.Files.contains(canonical->native());
}

}  // namespace vostra
