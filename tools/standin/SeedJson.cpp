/*
 * Reads JSON text into a document and gives typed access to it, with every fault reported as an
 * ESeedError that names file and path. ReadSeedFile loads the text and passes it to ParseSeedJson,
 * where TSeedBuilder assembles the tree from parser events and stops at the first fault. TSeedNode
 * then walks the finished tree and extends its path with each step down. Nodes only point at the
 * document and the file name, so both must outlive them.
 */
#include "tools/standin/SeedJson.h"

#include "framework/platform/Paths.h"
#include "tools/standin/BoundedRead.h"
#include "tools/standin/StandinTexts.h"

namespace standin {

namespace {

std::string KindName(const TJSONValue& aValue) {
  switch (aValue.type()) {
    case TJSONValue::value_t::null: return "null";
    case TJSONValue::value_t::object: return "an object";
    case TJSONValue::value_t::array: return "an array";
    case TJSONValue::value_t::string: return "a string";
    case TJSONValue::value_t::boolean: return "a boolean";
    case TJSONValue::value_t::number_integer:
    case TJSONValue::value_t::number_unsigned:
    case TJSONValue::value_t::number_float: return "a number";
    default: return "an unsupported value";
  }
}

// Builds the document from the parser's events; keeps the path of the value
// being read so that a fault can name it.
class TSeedBuilder {
 public:
  using number_integer_t = TJSONValue::number_integer_t;
  using number_unsigned_t = TJSONValue::number_unsigned_t;
  using number_float_t = TJSONValue::number_float_t;
  using string_t = TJSONValue::string_t;
  using binary_t = TJSONValue::binary_t;

  // Keeps a reference, so aFile must live as long as the builder.
  explicit TSeedBuilder(const std::string& aFile) : FFile(aFile) {}

  bool null() { return Put(TJSONValue()); }
  bool boolean(bool aValue) { return Put(TJSONValue(aValue)); }
  bool number_integer(number_integer_t aValue) { return Put(TJSONValue(aValue)); }
  bool number_unsigned(number_unsigned_t aValue) { return Put(TJSONValue(aValue)); }
  bool number_float(number_float_t aValue, const string_t&) { return Put(TJSONValue(aValue)); }
  bool string(string_t& aValue) { return Put(TJSONValue(std::move(aValue))); }
  bool binary(binary_t&) { return Fail(CurrentPath(), "binary values are not JSON"); }

  bool start_object(std::size_t) { return Open(TJSONValue::object()); }
  bool key(string_t& aKey) {
    TLevel& level = FLevels.back();
    // A member is stored only when its value arrives, so a key already present here belongs to an
    // earlier member. For {"users":[{"id":1,"id":2}]} the fault is at "/users/0/id".
    if (level.Value->contains(aKey))
      return Fail(JsonPathChild(LevelPath(FLevels.size() - 1), aKey), "the member is named twice");
    level.Key = aKey;
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(TJSONValue::array()); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t aPosition, const std::string&, const TJSONValue::exception& aError) {
    // The library's message repeats the position; keep only its reason.
    std::string what = aError.what();
    if (auto colon = what.rfind(": "); colon != std::string::npos) what = what.substr(colon + 2);
    return Fail(CurrentPath(), "not valid JSON at byte " + std::to_string(aPosition) + ": " + what);
  }

  TJSONValue Take() { return std::move(FRoot); }
  const std::optional<ESeedError>& Error() const { return FError; }

 private:
  // Value points into the tree under construction. A container gets no new child while a deeper
  // level is open, so growing an array can't move an element that a level still points at.
  struct TLevel {
    TJSONValue* Value;
    std::string Key;  // of the member being read (objects)
  };

  // The path of the value that the level at aDepth is reading.
  std::string LevelPath(std::size_t aDepth) const {
    std::string path;
    for (std::size_t i = 0; i < aDepth; ++i) {
      const TLevel& level = FLevels[i];
      // A container on a deeper level was already added to its parent array when it opened, so its
      // index is size() - 1.
      path = level.Value->is_array() ? JsonPathChild(path, level.Value->size() - 1)
                                     : JsonPathChild(path, level.Key);
    }
    return path;
  }
  std::string CurrentPath() const {
    if (FLevels.empty()) return {};
    const TLevel& top = FLevels.back();
    std::string path = LevelPath(FLevels.size() - 1);
    // The value being read in the innermost array is not stored yet, so its index is size(): after
    // two elements a fault is reported at index 2.
    return top.Value->is_array() ? JsonPathChild(path, top.Value->size())
                                 : JsonPathChild(path, top.Key);
  }

  // Stores a value where the stack says and returns its place in the tree, which Open needs for
  // the new level. The unnamed bool carries no meaning; it only selects this overload over the one
  // that returns true to the parser.
  TJSONValue* Put(TJSONValue&& aValue, bool) {
    if (FLevels.empty()) {
      FRoot = std::move(aValue);
      return &FRoot;
    }
    TLevel& top = FLevels.back();
    if (top.Value->is_array()) {
      top.Value->push_back(std::move(aValue));
      return &top.Value->back();
    }
    TJSONValue& slot = (*top.Value)[top.Key];
    slot = std::move(aValue);
    return &slot;
  }
  bool Put(TJSONValue&& aValue) {
    Put(std::move(aValue), true);
    return true;
  }
  bool Open(TJSONValue&& aValue) {
    // Checked before the container is stored: exactly kJsonMaxDepth nested containers pass, and
    // one more is refused.
    if (FLevels.size() >= static_cast<std::size_t>(vostra::kJsonMaxDepth))
      return Fail(CurrentPath(),
                  "nested deeper than " + std::to_string(vostra::kJsonMaxDepth) + " levels");
    // The container goes into its parent while still empty and is filled in place through the
    // returned pointer.
    TJSONValue* value = Put(std::move(aValue), true);
    FLevels.push_back({value, {}});
    return true;
  }
  bool Close() {
    FLevels.pop_back();
    return true;
  }
  bool Fail(std::string aPath, const std::string& aProblem) {
    // Keeps the first fault, so a later report can't replace the one that stopped the parse.
    if (!FError) FError.emplace(FFile, std::move(aPath), aProblem);
    return false;
  }

  const std::string& FFile;
  TJSONValue FRoot;
  std::vector<TLevel> FLevels;
  std::optional<ESeedError> FError;
};

}  // namespace

// The base class is initialized first and copies aFile and aPath into the message; only then are
// they moved into the fields. An empty path shows as "/" in the message, while Path() stays empty.
ESeedError::ESeedError(std::string aFile, std::string aPath, const std::string& aProblem)
    : EStandinError(aFile + ": " + (aPath.empty() ? std::string("/") : aPath) + ": " + aProblem,
                    "ESeedError"),
      FFile(std::move(aFile)),
      FPath(std::move(aPath)) {}

// One pass over the key, so the "~" of an inserted escape isn't escaped again: key "a/b~c" under
// "/x" gives "/x/a~1b~0c".
std::string JsonPathChild(std::string_view aPath, std::string_view aKey) {
  std::string path(aPath);
  path += '/';
  for (char c : aKey) {
    if (c == '~')
      path += "~0";
    else if (c == '/')
      path += "~1";
    else
      path += c;
  }
  return path;
}

std::string JsonPathChild(std::string_view aPath, std::size_t aIndex) {
  return std::string(aPath) + '/' + std::to_string(aIndex);
}

TJSONValue ParseSeedJson(std::string_view aText, const std::string& aFile) {
  TSeedBuilder builder(aFile);
  bool ok = TJSONValue::sax_parse(aText.begin(), aText.end(), &builder);
  // Comes before the plain check of ok because the builder's error knows the path of the fault;
  // the message below is the fallback without one.
  if (builder.Error()) throw *builder.Error();
  if (!ok) throw ESeedError(aFile, "", "not valid JSON");
  return builder.Take();
}

// Size and read faults concern the whole file, so they carry an empty path. failure is consulted
// only when no text came back.
TJSONValue ReadSeedFile(const std::filesystem::path& aFile) {
  const std::string name = vostra::platform::PathToUtf8(aFile);
  TReadFailure failure;
  auto text = ReadFileBounded(aFile, kMaxSeedBytes, &failure);
  if (!text)
    throw ESeedError(name, "",
                     failure == TReadFailure::TooLarge
                         ? "larger than " + std::to_string(kMaxSeedBytes) + " bytes"
                         : std::string("cannot be read"));
  return ParseSeedJson(*text, name);
}

// Takes addresses, so neither aValue nor aFile may be a temporary that ends before the node.
TSeedNode::TSeedNode(const TJSONValue& aValue, const std::string& aFile, std::string aPath)
    : FValue(&aValue), FFile(&aFile), FPath(std::move(aPath)) {}

void TSeedNode::Fail(const std::string& aProblem) const {
  throw ESeedError(*FFile, FPath, aProblem);
}

const TSeedNode& TSeedNode::ExpectObject() const {
  if (!FValue->is_object()) Fail("must be an object, not " + KindName(*FValue));
  return *this;
}

// Gives false for a value that is no object, where Member and OptionalMember throw.
bool TSeedNode::Has(std::string_view aKey) const {
  return FValue->is_object() && FValue->contains(aKey);
}

TSeedNode TSeedNode::Member(std::string_view aKey) const {
  ExpectObject();
  auto found = FValue->find(aKey);
  if (found == FValue->end())
    TSeedNode(*FValue, *FFile, JsonPathChild(FPath, aKey)).Fail("is missing");
  return TSeedNode(*found, *FFile, JsonPathChild(FPath, aKey));
}

// Only an absent member gives nothing. A member set to null is present, so the reads with a
// default then fail on its kind instead of using the default.
std::optional<TSeedNode> TSeedNode::OptionalMember(std::string_view aKey) const {
  ExpectObject();
  auto found = FValue->find(aKey);
  if (found == FValue->end()) return std::nullopt;
  return TSeedNode(*found, *FFile, JsonPathChild(FPath, aKey));
}

std::string TSeedNode::Text(std::string_view aKey) const {
  TSeedNode member = Member(aKey);
  if (!member.Value().is_string()) member.Fail("must be a string, not " + KindName(member.Value()));
  return member.Value().get<std::string>();
}

// The default covers absence alone: a number under aKey is still a fault, raised by the strict
// read.
std::string TSeedNode::Text(std::string_view aKey, std::string_view aDefault) const {
  if (!OptionalMember(aKey)) return std::string(aDefault);
  return Text(aKey);
}

std::string TSeedNode::Id(std::string_view aKey) const {
  std::string id = Text(aKey);
  // Fetches the member again so that the fault names its path and not that of the enclosing
  // object.
  if (id.empty()) Member(aKey).Fail("must not be empty");
  return id;
}

std::int64_t TSeedNode::Integer(std::string_view aKey) const {
  TSeedNode member = Member(aKey);
  const TJSONValue& v = member.Value();
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= INT64_MAX)
    return static_cast<std::int64_t>(v.get<std::uint64_t>());
  // A number written as 2.0 arrives as a floating-point value and is refused here too, although
  // its value is whole.
  member.Fail("must be a whole number, not " + KindName(v));
}

std::int64_t TSeedNode::Integer(std::string_view aKey, std::int64_t aDefault) const {
  if (!OptionalMember(aKey)) return aDefault;
  return Integer(aKey);
}

bool TSeedNode::Boolean(std::string_view aKey, bool aDefault) const {
  auto member = OptionalMember(aKey);
  if (!member) return aDefault;
  if (!member->Value().is_boolean())
    member->Fail("must be true or false, not " + KindName(member->Value()));
  return member->Value().get<bool>();
}

// The nodes refer to elements of the parsed document, not to the local member, so they stay valid
// after the return.
std::vector<TSeedNode> TSeedNode::Elements(std::string_view aKey) const {
  std::vector<TSeedNode> out;
  auto member = OptionalMember(aKey);
  if (!member) return out;
  if (!member->Value().is_array())
    member->Fail("must be an array, not " + KindName(member->Value()));
  // Each element's path ends in its index from 0, so the second of "/users" is "/users/1".
  for (std::size_t i = 0; i < member->Value().size(); ++i)
    out.emplace_back(member->Value()[i], *FFile, JsonPathChild(member->Path(), i));
  return out;
}

// One element of the wrong kind fails the whole read; no partial list is returned.
std::vector<std::string> TSeedNode::Texts(std::string_view aKey) const {
  std::vector<std::string> out;
  for (const TSeedNode& element : Elements(aKey)) {
    if (!element.Value().is_string())
      element.Fail("must be a string, not " + KindName(element.Value()));
    out.push_back(element.Value().get<std::string>());
  }
  return out;
}

}  // namespace standin
