// Loading and drawing of the picture decoration.
#include <memory>
#include <string>
#include <vector>

#include "dmbitmap.h"
#include "owlapp.h"
#include "owlgdi.h"
#include "platform.h"
#include "vbitmap.h"
#include "vdraw_win.h"
#include "vglobal.h"
#include "vlink.h"
#include "vtool.h"

namespace {

const char kWarningCaption[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";
// "Данная версия программы не поддерживает TRUEColor Bitmap, извините."
const char kNoDeviceBitmap[] =
    "\xC4\xE0\xED\xED\xE0\xFF \xE2\xE5\xF0\xF1\xE8\xFF \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB "
    "\xED\xE5 \xEF\xEE\xE4\xE4\xE5\xF0\xE6\xE8\xE2\xE0\xE5\xF2 TRUEColor Bitmap, "
    "\xE8\xE7\xE2\xE8\xED\xE8\xF2\xE5.";

// The picture of a bitmap file whose headers pass the checks, else null.
TDib* ReadPicture(const std::string& name) {
  // The header check runs before TDib opens the file. The width is then compared again, so a
  // picture that TDib read differently from the checked layout is dropped and the placeholder
  // takes its place.
  dm::BitmapFileLayout layout;
  if (!dm::CheckBitmapFile(name.c_str(), layout)) return nullptr;
  auto picture = std::make_unique<TDib>(name.c_str());
  if (!picture->IsOK() || picture->Width() != layout.width) return nullptr;
  return picture.release();
}

// Null without settings, without a resource module or when the resource does not load. Picture can
// therefore be null even after LoadBitmap, and the size methods and Draw test for it.
TDib* Placeholder() {
  VGlobal* settings = GETGLOBAL();
  if (!settings || !settings->ResModule) return nullptr;
  auto picture = std::make_unique<TDib>(settings->ResModule->GetInstance(), kPlaceholderBitmap);
  return picture->IsOK() ? picture.release() : nullptr;
}

}  // namespace

void VBitmapDecoration::DeletePicture() {
  delete Picture;
  // Cleared because LoadBitmap tests the pointer after a load that may have been skipped, and a
  // stale one would be drawn and deleted again.
  Picture = nullptr;
}

int VBitmapDecoration::PictureWidth() const { return Picture ? Picture->Width() : 0; }
int VBitmapDecoration::PictureHeight() const { return Picture ? Picture->Height() : 0; }

int VBitmapDecoration::LoadBitmap() {
  DeletePicture();
  if (Path.Len() > 0) {
    VGlobal* settings = GETGLOBAL();
    std::string name = Path.Val();
    // The two strings are joined with no separator between them, so PicturePath has to end in one:
    // "C:\PICS\" and "A.BMP" give "C:\PICS\A.BMP".
    if (ISRESOURCE(Path.Val())) name = std::string(settings ? settings->PicturePath.Val() : "") + name;
    Picture = ReadPicture(name);
  }
  if (!Picture) Picture = Placeholder();
  return 1;
}

int VBitmapDecoration::Contains(TPoint& point) {
  return Bounds.Contains(VPoint(point.x, point.y)) ? 1 : 0;
}

VDrawTool* VBitmapDecoration::CreateDrawTool(TWindow* window) {
  VRect copy = Bounds;
  return new VBoxTool(window, copy, 1, 1);
}

void VBitmapDecoration::Draw(TDC& dc, VPoint*) {
  const int l = Bounds.left, t = Bounds.top, r = Bounds.right, b = Bounds.bottom;
  TMemoryDC memory;  // compatible with the screen
  std::unique_ptr<TBitmap> device;
  if (Picture) {
    device = std::make_unique<TBitmap>(*Picture);
    if (!device->IsOK()) device.reset();
  }
  if (!device) {
    // One box per picture object: every paint of the page would open it again.
    if (!failureShown_) {
      // Set before the box opens, so that a repaint arriving while it is on screen finds the flag
      // set and does not open a second one.
      failureShown_ = true;
      APlatform::Current().ShowMessage(kNoDeviceBitmap, kWarningCaption);
    }
    // The hollow brush leaves the page visible inside the frame; the two diagonals mark the
    // rectangle as a picture that could not be shown.
    vdraw::Selected sb(dc, ::GetStockObject(NULL_BRUSH));
    dc.Rectangle(l, t, r, b);
    dc.MoveTo(l, t);
    dc.LineTo(r, b);
    dc.MoveTo(l, b);
    dc.LineTo(r, t);
    return;
  }
  // Both stretches below read from this selection. The bitmap for scaling is also made compatible
  // with this context, and a memory context without a colour bitmap selected would yield a
  // monochrome one.
  vdraw::Selected sm(memory, device->GetHandle());
  const int W = Picture->Width(), H = Picture->Height();
  if (vdraw::BlackWhite(dc) != 1) {
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(l, t, r - l, b - t, memory, 0, 0, W, H, SRCCOPY);
    return;
  }
  const int w = r - l, h = b - t;
  // A bitmap and a pixel buffer need a positive size. The colour branch above has no such test
  // because StretchBlt takes negative extents as mirroring.
  if (w <= 0 || h <= 0) return;
  // Scaled on the screen, read back as 24 bits, diffused into a monochrome bitmap.
  TBitmap scaled(memory, w, h);
  TMemoryDC target;
  {
    // The inner block ends the selection before GetDIBits runs, which requires that the bitmap is
    // not selected into a device context.
    vdraw::Selected ss(target, scaled.GetHandle());
    target.SetStretchBltMode(COLORONCOLOR);
    target.StretchBlt(0, 0, w, h, memory, 0, 0, W, H, SRCCOPY);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of (15 + 3)
  // / 4 * 4 = 16.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> bits(stride * h);
  ::GetDIBits(target.GetHDC(), static_cast<HBITMAP>(scaled.GetHandle()), 0, h, bits.data(), &info,
              DIB_RGB_COLORS);
  const std::vector<uint8_t> white = dm::DiffuseToBlackWhite(bits.data(), w, h);
  TMemoryDC print(dc);  // compatible with the printer
  TBitmap mono(w, h, 1, 1);
  vdraw::Selected sp(print, mono.GetHandle());
  // The diffused result holds one entry per pixel with no row padding, so pixel (x, y) is entry y
  // * w + x.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      print.SetPixel(x, y, white[static_cast<size_t>(y) * w + x] ? vdraw::kWhite : vdraw::kBlack);
  dc.BitBlt(l, t, w, h, print, 0, 0, SRCCOPY);
}
