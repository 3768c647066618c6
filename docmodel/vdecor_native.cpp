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

// The tools draw on windows: there are none natively.
VDrawTool* VFrameDecoration::CreateDrawTool(TWindow*) { return nullptr; }

VDrawTool* VLineDecoration::CreateDrawTool(TWindow*) { return nullptr; }

// Texts are measured and drawn with fonts of the Windows build.
#include "vtext.h"

TFont* VTextDecoration::GetFont() { return nullptr; }

void VTextDecoration::CreateNewFont(VLogFont&) {
  LogFont.lfOutPrecision = 1;
  CachedFont = nullptr;
}

VLogFont VTextDecoration::ActualLogFont() { return LogFont; }

VPoint VTextDecoration::CountMaxSize() { return VPoint(0, 0); }

VDrawTool* VTextDecoration::CreateDrawTool(TWindow*) { return nullptr; }

void VTextDecoration::Draw(TDC&, VPoint*) {}

void VTextDecoration::SubDraw(TDC&, int, int) {}

// Pictures are loaded and drawn by the Windows build: natively there is none.
#include "vbitmap.h"

void VBitmapDecoration::DeletePicture() { Picture = nullptr; }

int VBitmapDecoration::PictureWidth() const { return 0; }

int VBitmapDecoration::PictureHeight() const { return 0; }

int VBitmapDecoration::LoadBitmap() { return 1; }

int VBitmapDecoration::Contains(TPoint&) { return 0; }

VDrawTool* VBitmapDecoration::CreateDrawTool(TWindow*) { return nullptr; }

void VBitmapDecoration::Draw(TDC&, VPoint*) {}
