// Keeps to its floor: the log and the helpers share one.
#include "framework/platform/Paths.h"
#include "framework/util/IniFile.h"
