// The native build draws nothing: it carries the records for the sanitizer and fuzz runs.
// The pixel hit test needs a device context and lives in the Windows build.
#include "vdecor.h"

int HitTestDecoration(VDecoration&, int, int) { return 0; }

int VDecoration::Contains(TPoint&) { return 0; }

// The frame and line kinds keep their records natively; drawing is the Windows build's.
#include "vframe.h"
#include "vline.h"

void VFrameDecoration::Draw(TDC&, VPoint*) {}

void VLineDecoration::Draw(TDC&, VPoint*) {}
