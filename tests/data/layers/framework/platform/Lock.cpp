// Points up: the log stands above the OS layer.
#include "framework/log/Log.h"
