/*
 * Looks up the parts of a received request by exact, case-sensitive name. Each lookup is a linear
 * scan in stored order, so repeated names stay readable and the first one wins.
 */
#include "tools/standin/Request.h"

namespace standin {

// A field sent empty and a missing one both give ""; HasField tells them apart.
std::string TRequest::Field(std::string_view aName) const {
  for (const auto& [name, value] : Fields)
    if (name == aName) return value;
  return {};
}

bool TRequest::HasField(std::string_view aName) const {
  for (const auto& field : Fields)
    if (field.first == aName) return true;
  return false;
}

std::vector<std::string> TRequest::FieldValues(std::string_view aName) const {
  std::vector<std::string> values;
  for (const auto& [name, value] : Fields)
    if (name == aName) values.push_back(value);
  return values;
}

std::string TRequest::QueryValue(std::string_view aName) const {
  for (const auto& [name, value] : Query)
    if (name == aName) return value;
  return {};
}

// The pointer leads into Files, so it holds only while the request lives and Files is unchanged.
const TRequestFile* TRequest::File(std::string_view aField) const {
  for (const TRequestFile& file : Files)
    if (file.Field == aField) return &file;
  return nullptr;
}

}  // namespace standin
