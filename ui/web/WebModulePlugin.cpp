#include "ui/web/WebModulePlugin.h"
