#pragma once
// The resting figure of panekit_bench: false when the fields' share of CPU time misses it.

bool RunRestFigure();
