#pragma once
// The designer's undo figure of panekit_bench: false when a ratio misses its target.
class WinBench;

bool RunUndoFigures(WinBench& bench);
