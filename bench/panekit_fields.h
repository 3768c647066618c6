#pragma once
// The edit field's figures of panekit_bench; false when a side missed its result.
#include "winbench.h"

bool RunFieldFigures(WinBench& bench);
