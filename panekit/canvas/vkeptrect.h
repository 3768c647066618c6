#pragma once
// The rectangle a decoration keeps: a line's two ends, the bounds of the others. Given
// back through SetNewSize it leaves the decoration as it was, which GetDecorationRect,
// with a line's width and a frame's shadow around it, would not.
#include "vdecor.h"

VRect KeptRect(VDecoration* decoration);
// r moved by (dx, dy), each coordinate kept within 16 bits.
VRect Shifted(const VRect& r, int dx, int dy);
