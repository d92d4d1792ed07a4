#pragma once

namespace orvane::test {

// Every in-process server on the HTTP library calls this once, so that a test
// program that starts one also links the ThreadSanitizer suppression below it.
void UseHttpLibSanitizerSettings();

}  // namespace orvane::test
