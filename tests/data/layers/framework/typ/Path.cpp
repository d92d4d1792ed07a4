// Points up: the data worker stands above the paths.
#include "framework/data/Worker.h"
