#pragma once

// Keeps to its floor.
#include "framework/core/Ref.h"
