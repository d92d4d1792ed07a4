#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Json.h"
#include "tools/standin/StandinError.h"

namespace standin {

using vostra::TJSONValue;

// A fault in a seed or state file, named by the file and the JSON path of the
// value at fault ("/users/0/password"; "" is the whole document).
class ESeedError : public EStandinError {
 public:
  ESeedError(std::string aFile, std::string aPath, const std::string& aProblem);

  const std::string& File() const { return FFile; }
  const std::string& Path() const { return FPath; }

 private:
  std::string FFile;
  std::string FPath;
};

// A JSON path with one more step (escaped as a JSON pointer).
std::string JsonPathChild(std::string_view aPath, std::string_view aKey);
std::string JsonPathChild(std::string_view aPath, std::size_t aIndex);

// Parses a seed or state text. Beyond plain JSON it refuses a member named
// twice in one object and nesting deeper than vostra::kJsonMaxDepth, so that every
// value of the text is the one the model reads. aFile names the text in errors.
TJSONValue ParseSeedJson(std::string_view aText, const std::string& aFile);
// Reads and parses a file of at most kMaxSeedBytes.
TJSONValue ReadSeedFile(const std::filesystem::path& aFile);

// A value of a parsed seed with its path: typed reads that name the path of
// whatever is missing or of the wrong kind.
class TSeedNode {
 public:
  TSeedNode(const TJSONValue& aValue, const std::string& aFile, std::string aPath);

  const TJSONValue& Value() const { return *FValue; }
  const std::string& Path() const { return FPath; }
  const std::string& File() const { return *FFile; }

  [[noreturn]] void Fail(const std::string& aProblem) const;
  // Fails unless the value is an object.
  const TSeedNode& ExpectObject() const;

  bool Has(std::string_view aKey) const;
  TSeedNode Member(std::string_view aKey) const;
  std::optional<TSeedNode> OptionalMember(std::string_view aKey) const;

  // A string member; the default when it is missing.
  std::string Text(std::string_view aKey) const;
  std::string Text(std::string_view aKey, std::string_view aDefault) const;
  // A string member that must not be empty.
  std::string Id(std::string_view aKey) const;
  std::int64_t Integer(std::string_view aKey) const;
  std::int64_t Integer(std::string_view aKey, std::int64_t aDefault) const;
  bool Boolean(std::string_view aKey, bool aDefault) const;
  // The elements of an array member; a missing member gives none.
  std::vector<TSeedNode> Elements(std::string_view aKey) const;
  // The strings of an array member; a missing member gives none.
  std::vector<std::string> Texts(std::string_view aKey) const;

 private:
  const TJSONValue* FValue;
  const std::string* FFile;
  std::string FPath;
};

}  // namespace standin
