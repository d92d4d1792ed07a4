#pragma once

// The helpers of the progress queues, with what ProgressHud's callers need:
// the overlays and the targets they cover.
#include "ui/core/ProgressUtils.h"
#include "ui/kit/ProgressHud.h"
