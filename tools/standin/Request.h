#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/server/FormEncoder.h"

namespace standin {

// A file part of a multipart request.
struct TRequestFile {
  std::string Field;
  std::string FileName;
  std::string ContentType;
  std::string Content;
};

// A request as the routes read it: the fields of a form body (or the plain
// parts of a multipart one) in order with repeated names kept, and the files.
struct TRequest {
  std::string Method;
  std::string Path;
  // The decoded query of the address ("?do=d&id=..."), in no particular order.
  vostra::TFormFields Query;
  vostra::TFormFields Fields;
  std::vector<TRequestFile> Files;

  // The first value of a field; empty when it is missing.
  std::string Field(std::string_view aName) const;
  bool HasField(std::string_view aName) const;
  // Every value of a field, in order.
  std::vector<std::string> FieldValues(std::string_view aName) const;
  // The first value of a query parameter; empty when it is missing.
  std::string QueryValue(std::string_view aName) const;
  // The first file part of that field name; null when there is none.
  const TRequestFile* File(std::string_view aField) const;
};

}  // namespace standin
