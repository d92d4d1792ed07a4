#pragma once

#include <string>

#include "framework/core/Exception.h"

namespace orvane::test {

// The message of the vostra::Exception that aCall raises, or
// "(nothing raised)", so that a table of refusals compares texts in one line.
template <class F>
std::string RaisedText(F&& aCall) {
  try {
    aCall();
  } catch (const vostra::Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

}  // namespace orvane::test
