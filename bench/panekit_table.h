#pragma once
// The table field's figure of panekit_bench; false when a side missed its result.
#include "winbench.h"

bool RunTableFigure(WinBench& bench);
