#pragma once

#include "ui/kit/WebModule.h"

namespace ui {

// The program's host of the web code (ui/kit/WebModule.h). Until one is set
// the web code logs nothing, admits no local file, opens no link and
// writes no file. Main
// thread only.
IWebHost& WebHost();
void SetWebHost(IWebHost* aHost);

}  // namespace ui
