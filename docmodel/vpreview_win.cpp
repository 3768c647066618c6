// The form preview bitmap: the fast way scales through the mapping mode, the slow way
// draws the page at full size and samples it down.
#include "vpreview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "owlgdi.h"
#include "vdraw_win.h"
#include "vform.h"

namespace {

// Page background, decorations, then the fields (with their backgrounds when asked).
void DrawPage(TDC& dc, VFormPage& page, COLORREF colour, bool fieldBackgrounds) {
  {
    // A null pen makes Rectangle stop one unit short on the right and at the bottom, hence the + 1
    // on both sizes. The brush is declared before the selections, so they end before it is
    // destroyed.
    TBrush brush{TColor(colour)};
    vdraw::Selected sp(dc, ::GetStockObject(NULL_PEN));
    vdraw::Selected sb(dc, brush.GetHandle());
    dc.Rectangle(0, 0, page.Size.x + 1, page.Size.y + 1);
  }
  for (int i = 0; i < page.DecorCount(); ++i) page.Decor(i)->Draw(dc, nullptr);
  for (int i = 0; i < page.ElemCount(); ++i) {
    VDocElemInfo* field = page.Elem(i);
    if (fieldBackgrounds) {
      // The background has to go on before Print, or it would cover the field's own output.
      TBrush brush{TColor(field->BkColor)};
      const VElemAttr& a = field->Attr;
      dc.FillRect(TRect(a.X, a.Y, a.X + a.W, a.Y + a.H), brush);
    }
    TRect scratch;
    field->Print(dc, 0, scratch);
  }
}

// Stretches the window extent along one axis until it has the bitmap's proportions, then shifts
// the origin to centre the page. A 600 by 800 page in a 200 by 100 bitmap gets a window 1600 wide
// with its origin at -500, so the page covers 75 of the 200 pixels. The products are formed in 64
// bits.
void Fast(TDC& dc, VFormPage& page, int bw, int bh, int mode) {
  const int64_t pw = page.Size.x, ph = page.Size.y;
  const int saved = dc.SaveDC();
  dc.SetMapMode(MM_ANISOTROPIC);
  if (bw * ph < bh * pw) {
    const int64_t high = pw * bh / bw;
    dc.SetWindowExt(TSize(static_cast<int>(pw), static_cast<int>(high)));
    dc.SetWindowOrg(TPoint(0, static_cast<int>((ph - high) / 2)));
  } else {
    const int64_t wide = ph * bw / bh;
    dc.SetWindowExt(TSize(static_cast<int>(wide), static_cast<int>(ph)));
    dc.SetWindowOrg(TPoint(static_cast<int>((pw - wide) / 2), 0));
  }
  dc.SetViewportExt(TSize(bw, bh));
  DrawPage(dc, page, mode == 0 ? page.Color : vdraw::kWhite, mode == 0);
  dc.RestoreDC(saved);
}

// Rows of a 24-bit image are padded to four bytes.
int Stride(int width) { return (width * 3 + 3) & ~3; }

BITMAPINFO Header24(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void Slow(TDC& target, VFormPage& page, int bw, int bh) {
  const int pw = page.Size.x, ph = page.Size.y;
  // The larger of the two ratios, rounded up, makes the page fit both ways. For a 600 by 800 page
  // in a 200 by 100 bitmap the ratios are 3 and 8, so k is 8 and the miniature 75 by 100. With k
  // at least 1, a small page is never enlarged; a very narrow one can shrink to no width and is
  // then not drawn.
  const int k = std::max(
      1,
      static_cast<int>(std::ceil(std::max(static_cast<double>(pw) / bw, static_cast<double>(ph) / bh))));
  const int mw = pw / k, mh = ph / k;
  if (mw <= 0 || mh <= 0) return;
  TMemoryDC full;
  TBitmap fullBitmap(TScreenDC(), pw, ph);
  std::vector<uint8_t> pixels(static_cast<size_t>(Stride(pw)) * ph);
  BITMAPINFO info = Header24(pw, ph);
  {
    // GetDIBits requires that the bitmap is not selected into a device context, so the selection
    // lives in this block alone.
    vdraw::Selected sb(full, fullBitmap.GetHandle());
    DrawPage(full, page, page.Color, true);
  }
  if (!::GetDIBits(full.GetHDC(), static_cast<HBITMAP>(fullBitmap.GetHandle()), 0, ph, pixels.data(),
                   &info, DIB_RGB_COLORS))
    return;
  std::vector<uint8_t> mini(static_cast<size_t>(Stride(mw)) * mh);
  for (int e = 0; e < mw; ++e) {
    for (int m = 0; m < mh; ++m) {
      uint32_t sum[3] = {0, 0, 0};
      for (int j = 0; j < k; ++j) {
        // Pixel j of the block's diagonal. The image is stored bottom-up, so page row y lies at ph
        // - 1 - y; columns and rows left over after division by k are not sampled.
        const uint8_t* p =
            &pixels[static_cast<size_t>(ph - 1 - (m * k + j)) * Stride(pw) + (e * k + j) * 3];
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
      }
      uint8_t* q = &mini[static_cast<size_t>(mh - 1 - m) * Stride(mw) + e * 3];
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(sum[c] / k);
    }
  }
  BITMAPINFO miniInfo = Header24(mw, mh);
  ::SetDIBitsToDevice(target.GetHDC(), (bw - mw) / 2, (bh - mh) / 2, mw, mh, 0, 0, 0, mh, mini.data(),
                      &miniInfo, DIB_RGB_COLORS);
}

}  // namespace

extern "C" void FILLPREVIEWBMP(VFormInfo* form, TBitmap& bitmap, TDC* background,
                               TPoint* backgroundOrigin, int mode) {
  VFormPage* page = form ? form->Current() : nullptr;
  const int bw = bitmap.Width(), bh = bitmap.Height();
  // Both drawing ways divide by these sizes, so zero must not get past here.
  if (!page || bw <= 0 || bh <= 0 || page->Size.x <= 0 || page->Size.y <= 0) return;
  TMemoryDC dc;
  vdraw::Selected selected(dc, bitmap.GetHandle());
  // Copied before the page is drawn, so it stays visible in the margins around it.
  if (background) {
    const int x = backgroundOrigin ? backgroundOrigin->x : 0,
              y = backgroundOrigin ? backgroundOrigin->y : 0;
    ::BitBlt(dc.GetHDC(), 0, 0, bw, bh, background->GetHDC(), x, y, SRCCOPY);
  }
  if (mode == 0 || mode == 2)
    Fast(dc, *page, bw, bh, mode);
  else
    Slow(dc, *page, bw, bh);
}
