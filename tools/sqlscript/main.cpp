// Builds an SQLite database from an SQL script of the source tree:
//
//   orvane-sqlscript <script.sql> <database>
//
// The database is written under a temporary name beside the target and put
// in place only once the whole script ran, so a failed build never leaves a
// half-made file where the program (or the next build) would take it.

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Scripts are ours and small; a bigger file is a mistake, not a library.
constexpr std::uintmax_t kMaxScriptBytes = 64u * 1024 * 1024;

std::string ReadScript(const fs::path& aScript) {
  const std::uintmax_t size = fs::file_size(aScript);
  if (size > kMaxScriptBytes) throw std::runtime_error("the script is larger than 64 MiB");
  std::ifstream in(aScript, std::ios::binary);
  if (!in) throw std::runtime_error("the script cannot be opened");
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
    throw std::runtime_error("the script cannot be read");
  return text;
}

void RemoveQuietly(const fs::path& aFile) {
  std::error_code ignored;
  fs::remove(aFile, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orvane-sqlscript <script.sql> <database>\n";
    return 2;
  }
  const fs::path script = argv[1];
  const fs::path target = argv[2];
  fs::path partial = target;
  partial += ".part";
  try {
    const std::string sql = ReadScript(script);
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    RemoveQuietly(partial);
    {
      SQLite::Database db(partial.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      db.exec(sql);
    }
    fs::rename(partial, target);
  } catch (const std::exception& e) {
    RemoveQuietly(partial);
    std::cerr << "orvane-sqlscript: " << script.string() << " -> " << target.string() << ": "
              << e.what() << "\n";
    return 1;
  }
  return 0;
}
