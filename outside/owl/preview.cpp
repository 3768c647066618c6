/*
 * Shows one printed page on the screen by running a printout against a context that draws into a
 * paper rectangle but answers coordinate questions as the printer would. The printout's mapping is
 * kept in Map in printer terms; each change is tried on the printer's context, read back into Map
 * and then mirrored onto the target at page scale. The page window's Paint lays out the paper,
 * builds such a context and drives the printout through its calls for a single page.
 */
#include "owlpreview.h"

#include <cstdlib>
#include <numeric>

namespace {

// Puts a mapping on a context: for the fixed modes the mode alone sets the extents.
void ApplyMapping(HDC dc, int mode, const TPoint& windowOrg, const TSize& windowExt, const TPoint& viewportOrg,
                  const TSize& viewportExt) {
  ::SetMapMode(dc, mode);
  // The window extent goes first: in MM_ISOTROPIC GDI trims the viewport extent to keep units
  // square, using the window extent already set.
  if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
    ::SetWindowExtEx(dc, windowExt.cx, windowExt.cy, nullptr);
    ::SetViewportExtEx(dc, viewportExt.cx, viewportExt.cy, nullptr);
  }
  ::SetWindowOrgEx(dc, windowOrg.x, windowOrg.y, nullptr);
  ::SetViewportOrgEx(dc, viewportOrg.x, viewportOrg.y, nullptr);
}

// One axis of the target's extents: printer logical units -> printer pixels (viewport /
// window) -> page pixels (page / printer page), as a reduced fraction within GDI's range.
void ScaledExtents(long window, long viewport, long printerPage, long page, long& outWindow, long& outViewport) {
  // Window 100, viewport 600, printer page 4800 and page 400 give 480000 : 240000, reduced to 2 :
  // 1, so 100 logical units cover 50 page pixels. The products need 64 bits.
  int64_t w = int64_t(window) * printerPage, v = int64_t(viewport) * page;
  // The gcd is never negative, so an axis that runs upwards keeps its sign; it is 0 only when both
  // products are.
  if (int64_t g = std::gcd(w, v)) {
    w /= g;
    v /= g;
  }
  constexpr int64_t kLimit = int64_t(1) << 26;
  while (std::llabs(w) > kLimit || std::llabs(v) > kLimit) {
    w /= 2;
    v /= 2;
  }
  // GDI refuses a zero extent, which a zero input or the halving can leave.
  outWindow = w ? long(w) : 1;
  outViewport = v ? long(v) : 1;
}

}  // namespace

// ---- preview context ----

TPrintPreviewDC::TPrintPreviewDC(TDC& target, const TDC& printerInfo, const TRect& pageRect)
    : TDC(target.GetHDC()), Printer(printerInfo), PageRect(pageRect),
      PrinterPage(std::max(printerInfo.GetDeviceCaps(HORZRES), 1), std::max(printerInfo.GetDeviceCaps(VERTRES), 1)) {
  // This level is also the floor below which RestoreDC refuses to go.
  TargetSaved = ::SaveDC(Handle);
  PageClip = ::CreateRectRgnIndirect(&PageRect);
  HRGN own = ::CreateRectRgn(0, 0, 0, 0);
  // A result of 1 means the target already had a clip region; the page must stay inside that one
  // too.
  if (::GetClipRgn(Handle, own) == 1) ::CombineRgn(PageClip, PageClip, own, RGN_AND);
  ::DeleteObject(own);
  ::SelectClipRgn(Handle, PageClip);
  Mirror();
}

// Restoring the constructor's level also drops any levels the printout saved and left open.
TPrintPreviewDC::~TPrintPreviewDC() {
  RestoreObjects();
  ::RestoreDC(Handle, TargetSaved);
  ::DeleteObject(PageClip);
}

// The target is always anisotropic, since a fixed mode would measure by the screen's resolution.
// The window origin is logical and passes unchanged; a viewport origin of 1200 on a 4800 wide
// printer page lands 100 pixels into a 400 wide paper.
void TPrintPreviewDC::Mirror() {
  long wx, vx, wy, vy;
  ScaledExtents(Map.WindowExt.cx, Map.ViewportExt.cx, PrinterPage.cx, std::max<long>(PageRect.Width(), 1), wx, vx);
  ScaledExtents(Map.WindowExt.cy, Map.ViewportExt.cy, PrinterPage.cy, std::max<long>(PageRect.Height(), 1), wy, vy);
  TPoint org(PageRect.left + ::MulDiv(Map.ViewportOrg.x, PageRect.Width(), PrinterPage.cx),
             PageRect.top + ::MulDiv(Map.ViewportOrg.y, PageRect.Height(), PrinterPage.cy));
  ApplyMapping(Handle, MM_ANISOTROPIC, Map.WindowOrg, TSize(wx, wy), org, TSize(vx, vy));
}

// Runs the call on the printer's context under the current Map, then puts that context back as it
// was. The result is filled only when the call succeeds.
bool TPrintPreviewDC::OnPrinter(const std::function<bool(HDC)>& call, TMapping* result) const {
  HDC p = Printer.GetHDC();
  int saved = ::SaveDC(p);
  if (!saved) return false;
  ApplyMapping(p, Map.Mode, Map.WindowOrg, Map.WindowExt, Map.ViewportOrg, Map.ViewportExt);
  bool ok = call(p);
  // Read back rather than computed, because GDI itself sets or adjusts extents in some modes.
  if (ok && result) {
    result->Mode = ::GetMapMode(p);
    ::GetWindowOrgEx(p, &result->WindowOrg);
    ::GetWindowExtEx(p, &result->WindowExt);
    ::GetViewportOrgEx(p, &result->ViewportOrg);
    ::GetViewportExtEx(p, &result->ViewportExt);
  }
  ::RestoreDC(p, saved);
  return ok;
}

bool TPrintPreviewDC::Change(const std::function<bool(HDC)>& call) {
  TMapping next;
  if (!OnPrinter(call, &next)) return false;
  Map = next;
  Mirror();
  return true;
}

int TPrintPreviewDC::SaveDC() const {
  int level = ::SaveDC(Handle);
  // GDI's own stack holds only the mirrored mapping, so the printer-side Map is kept beside its
  // level.
  if (level) SavedMaps.emplace_back(level, Map);
  return level;
}

bool TPrintPreviewDC::RestoreDC(int savedIndex) {
  if (SavedMaps.empty()) return false;  // nothing saved through this context
  // Negative indexes count back from the latest save: with levels 3, 4 and 5 saved, -1 is 5 and -2
  // is 4.
  int level = savedIndex < 0 ? SavedMaps.back().first + 1 + savedIndex : savedIndex;
  if (level <= TargetSaved || !::RestoreDC(Handle, level)) return false;
  // The last entry popped is that of the restored level, so Map ends as it was at that save;
  // restoring 4 pops 5, then 4, and leaves 3.
  while (!SavedMaps.empty() && SavedMaps.back().first >= level) {
    Map = SavedMaps.back().second;
    SavedMaps.pop_back();
  }
  return true;
}

int TPrintPreviewDC::SetMapMode(int mode) {
  int old = Map.Mode;
  return Change([mode](HDC p) { return ::SetMapMode(p, mode) != 0; }) ? old : 0;
}

bool TPrintPreviewDC::SetViewportOrg(const TPoint& o, TPoint* old) {
  // The old value comes from Map, in printer pixels, and is given even when the change fails.
  if (old) *old = Map.ViewportOrg;
  return Change([&](HDC p) { return ::SetViewportOrgEx(p, o.x, o.y, nullptr) != 0; });
}

bool TPrintPreviewDC::OffsetViewportOrg(const TPoint& d, TPoint* old) {
  if (old) *old = Map.ViewportOrg;
  return Change([&](HDC p) { return ::OffsetViewportOrgEx(p, d.x, d.y, nullptr) != 0; });
}

bool TPrintPreviewDC::SetViewportExt(const TSize& e, TSize* old) {
  if (old) *old = Map.ViewportExt;
  return Change([&](HDC p) { return ::SetViewportExtEx(p, e.cx, e.cy, nullptr) != 0; });
}

bool TPrintPreviewDC::SetWindowOrg(const TPoint& o, TPoint* old) {
  if (old) *old = Map.WindowOrg;
  return Change([&](HDC p) { return ::SetWindowOrgEx(p, o.x, o.y, nullptr) != 0; });
}

bool TPrintPreviewDC::OffsetWindowOrg(const TPoint& d, TPoint* old) {
  if (old) *old = Map.WindowOrg;
  return Change([&](HDC p) { return ::OffsetWindowOrgEx(p, d.x, d.y, nullptr) != 0; });
}

bool TPrintPreviewDC::SetWindowExt(const TSize& e, TSize* old) {
  if (old) *old = Map.WindowExt;
  return Change([&](HDC p) { return ::SetWindowExtEx(p, e.cx, e.cy, nullptr) != 0; });
}

// Converted on the printer's context, so device points are printer pixels, not screen ones, and
// layout comes out as on paper.
bool TPrintPreviewDC::DPtoLP(TPoint* points, int count) const {
  return OnPrinter([&](HDC p) { return ::DPtoLP(p, points, count) != 0; }, nullptr);
}

bool TPrintPreviewDC::LPtoDP(TPoint* points, int count) const {
  return OnPrinter([&](HDC p) { return ::LPtoDP(p, points, count) != 0; }, nullptr);
}

// The region is in printer pixels. A null region goes back to the page's clip instead of lifting
// clipping, so drawing stays on the paper.
int TPrintPreviewDC::SelectClipRgn(HRGN region) {
  if (!region) return ::SelectClipRgn(Handle, PageClip);
  DWORD size = ::GetRegionData(region, 0, nullptr);
  if (!size) return ERROR;
  std::vector<char> data(size);
  auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
  if (!::GetRegionData(region, size, rgn)) return ERROR;
  // Printer pixels onto the page's pixels.
  XFORM scale{float(PageRect.Width()) / float(PrinterPage.cx), 0, 0, float(PageRect.Height()) / float(PrinterPage.cy),
              float(PageRect.left), float(PageRect.top)};
  HRGN scaled = ::ExtCreateRegion(&scale, size, rgn);
  if (!scaled) return ERROR;
  ::CombineRgn(scaled, scaled, PageClip, RGN_AND);
  // GDI selects a copy, so the scaled region is still ours to delete.
  int r = ::SelectClipRgn(Handle, scaled);
  ::DeleteObject(scaled);
  return r;
}

// ---- preview page ----

namespace {

constexpr int kShadow = 3;  // the paper's shadow, right and below, in pixels

}  // namespace

DEFINE_RESPONSE_TABLE1(TPreviewPage, TWindow)
  EV_WM_SIZE,
END_RESPONSE_TABLE;

TPreviewPage::TPreviewPage(TWindow* parent, TPrintout& printout, const TDC& printerInfo, const TSize& printExtent,
                           int pageNum)
    : TWindow(parent), PageNum(pageNum), Printout(printout), PrnDC(printerInfo), PrintExtent(printExtent) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  SetBkgndColor(TColor::SysAppWorkspace);
}

void TPreviewPage::SetPageNumber(int pageNum) {
  PageNum = pageNum;
  // Without a window the number is only stored; InvalidateRect with a null handle would redraw
  // every window on the desktop.
  if (HWindow) Invalidate();
}

// Leaves one pixel for the frame and room for the shadow: a 200 by 300 client gives paper from 1,1
// to 196,296, its frame ends at 197,297 and the shadow at 200,300. The minimum of 2 keeps the
// paper from being empty.
TRect TPreviewPage::GetPaperRect() const {
  TRect c = GetClientRect();
  return TRect(1, 1, std::max<int>(c.right - kShadow - 1, 2), std::max<int>(c.bottom - kShadow - 1, 2));
}

void TPreviewPage::Paint(TDC& dc, bool, TRect&) {
  const TRect paper = GetPaperRect();
  const TRect sheet = paper.InflatedBy(1, 1);
  TBrush shadow(TColor(64, 64, 64));
  dc.FillRect(TRect(sheet.left + kShadow, sheet.bottom, sheet.right + kShadow, sheet.bottom + kShadow), shadow);
  dc.FillRect(TRect(sheet.right, sheet.top + kShadow, sheet.right + kShadow, sheet.bottom), shadow);
  dc.FrameRect(sheet, TBrush(TColor::Black));
  dc.FillRect(paper, TBrush(TColor::White));

  TPrintPreviewDC preview(dc, PrnDC, paper);
  // Declared after the context so that it is destroyed first: the printout forgets the pointer
  // before the context goes, also when a call below throws.
  TPrintout::TRun run{Printout};
  Printout.SetPrintParams(&preview, PrintExtent);
  Printout.BeginPrinting();
  Printout.BeginDocument(PageNum, PageNum, pfBoth);
  // The band is the whole printable area in printer pixels, whether or not the printout wants
  // banding.
  TRect band(0, 0, PrintExtent.cx, PrintExtent.cy);
  Printout.PrintPage(PageNum, band, pfBoth);
  Printout.EndDocument();
  Printout.EndPrinting();
}

void TPreviewPage::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  // The scale follows the client size, so the whole page is redrawn, not just the uncovered part.
  Invalidate();
}
