// Painting of the canvas: background, the designer's grid dots, decorations, the marks
// of fields the user can fill, field frames, windowless edit texts, the drawing tool and
// the stamp of a document copy. Every step tests its objects against the area it is
// given and works in 32-bit arithmetic, whatever the sizes the form holds.
#include <algorithm>

#include "vbaseformview.h"
#include "vdecor.h"
#include "vfields.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vroute.h"
#include "vtool.h"

namespace {

constexpr uint32_t kMultiLine = 0x0004;  // ES_MULTILINE
constexpr uint32_t kPassword = 0x0020;   // ES_PASSWORD
constexpr uint32_t kReadOnly = 0x0800;   // ES_READONLY
constexpr int kLightCorner = 2;
const TColor kLightColor(129, 0, 0);
const TColor kGridColor = TColor::Black;
// One fixed row stands for every password, so the painted field does not give away the length of
// its text.
constexpr char kPasswordRow[] =
    "*******************************************************************************";  // 79

// Left and top inclusive, right and bottom exclusive, in 64 bits so no edge can wrap.
struct Box {
  long long left, top, right, bottom;
  // Edges that only touch do not overlap: a box ending at 20 misses an area starting at 20.
  bool Overlaps(const TRect& a) const {
    return left < a.right && a.left < right && top < a.bottom && a.top < bottom;
  }
  TRect ToRect() const {
    // Half the 32-bit range on each side keeps the width and height of the result within an int as
    // well.
    auto c = [](long long v) { return int(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    return TRect(c(left), c(top), c(right), c(bottom));
  }
};

// The field's inclusive rectangle (x, y)-(x + w - 1, y + h - 1).
Box FieldBox(const VDocElemInfo* info, int extraBottom) {
  const VElemAttr& a = info->Attr;
  // The cast comes before the sum, so large values cannot overflow. X 10 and W 100 give a right
  // edge of 109.
  return Box{a.X, a.Y, (long long)a.X + a.W - 1, (long long)a.Y + a.H - 1 + extraBottom};
}

}  // namespace

void VFormWindow::Paint(TDC& dc, bool, TRect& rect) {
  const int w = GetPaperW(), h = GetPaperH();
  // Extents of 0 would fail: an empty page paints in plain device units.
  const bool mapped = w > 0 && h > 0;
  int oldMode = 0;
  TSize oldWindow, oldViewport;
  if (mapped) {
    // The mode has to be set before the extents, because fixed mapping modes ignore them. Drawing
    // below then uses page units, whatever the zoom.
    oldMode = dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(TSize(w, h), &oldWindow);
    const double zoom = Zoom > 0 ? Zoom : 1.0;
    // A page width of 800 at zoom 1.5 gives 1200. The limits keep a tiny zoom from producing an
    // extent of 0 and a huge one from overflowing.
    const auto scaled = [zoom](int v) { return int(std::clamp(v * zoom, 1.0, double(INT32_MAX / 2))); };
    dc.SetViewportExt(TSize(scaled(w), scaled(h)), &oldViewport);
  }
  // The order is the stacking order: each step paints over the ones before it, with the drawing
  // tool and the stamp on top.
  dc.FillRect(rect, *BkBrush);
  PaintGrid(dc, rect);
  PaintDecoration(dc, rect);
  PaintFieldLight(dc, rect);
  PaintFieldFrames(dc, rect);
  if (DrawTool) DrawTool->DrawObject(dc);
  if (ViewKind() == kViewDocument && (Form->State & kStateCopy)) {
    TRect stamp(0, 0, 115, 115);
    PaintStamp(dc, stamp);
  }
  if (mapped) {
    // Undone in reverse: once a fixed mode is back, the old extents could no longer be set.
    dc.SetViewportExt(oldViewport);
    dc.SetWindowExt(oldWindow);
    dc.SetMapMode(oldMode);
  }
}

void VFormWindow::PaintGrid(TDC& dc, TRect& rect) {
  VGlobal* settings = GETGLOBAL();
  if (!settings || settings->SnapToGrid != 1 || ViewKind() != kViewDesigner) return;
  const int gx = settings->GridX, gy = settings->GridY;
  // Both steps are divisors below, so zero must not get past this line.
  if (gx <= 0 || gy <= 0) return;
  const TRect client = HWindow ? GetClientRect() : TRect(0, 0, GetPaperW(), GetPaperH());
  const int lastI = client.right / gx - 1, lastJ = client.bottom / gy - 1;
  // Only the dots inside the area: i from the first multiple of gx at or right of its left.
  const int firstI = std::max(1, (std::max<int>(rect.left, 0) + gx - 1) / gx);
  // Rounded up to a whole step: with a step of 8, a top of 20 gives index 3, the dot at 24. Index
  // 0, on the very edge, is left out.
  const int firstJ = std::max(1, (std::max<int>(rect.top, 0) + gy - 1) / gy);
  // The right edge is exclusive: at 80 with a step of 8 the last index is 9, the dot at 72.
  const int endI = std::min<int>(lastI, (rect.right - 1) / gx);
  const int endJ = std::min<int>(lastJ, (rect.bottom - 1) / gy);
  for (int j = firstJ; j <= endJ; ++j)
    for (int i = firstI; i <= endI; ++i) dc.SetPixel(gx * i, gy * j, kGridColor);
}

void VFormWindow::PaintDecoration(TDC& dc, TRect& rect) {
  VFormPage* page = Form->Current();
  if (!page) return;
  for (int i = 0; i < page->DecorCount(); ++i) {
    VDecoration* d = page->Decor(i);
    // The decoration open in the text editor is not drawn, or its text would show under the
    // editor.
    if (TextEditor && d == reinterpret_cast<VDecoration*>(EditedDecor)) continue;
    const VRect r = d->GetDecorationRect();
    if (Box{r.left, r.top, r.right, r.bottom}.Overlaps(rect)) d->Draw(dc, nullptr);
  }
}

void VFormWindow::PaintFieldLight(TDC& dc, TRect& rect) {
  VGlobal* settings = GETGLOBAL();
  VFormPage* page = Form->Current();
  if (!settings || !settings->FieldLight || !page) return;
  const bool designer = ViewKind() == kViewDesigner;
  TBrush light(kLightColor);
  const auto mark = [&](VDocElemInfo* info) {
    if (!info || info->Kind != kElemEdit || (info->Attr.Style & kReadOnly)) return;
    if (!designer && !VMaySee(info)) return;
    Box b = FieldBox(info, 0);
    if (!b.Overlaps(rect)) return;
    // Each corner square is 3 * s, that is 6 units wide. For X 10 and W 100 the left squares span
    // 8 to 14 and the right ones 106 to 112.
    const long long L = b.left - 1, T = b.top - 1, R = b.right + 1, B = b.bottom + 1, s = kLightCorner;
    const Box squares[] = {{L - s + 1, T - s + 1, L + 2 * s + 1, T + 2 * s + 1},
                           {R - 2 * s, T - s + 1, R + s, T + 2 * s + 1},
                           {L - s + 1, B - 2 * s, L + 2 * s + 1, B + s},
                           {R - 2 * s, B - 2 * s, R + s, B + s}};
    for (const Box& q : squares) dc.FillRect(q.ToRect(), light);
  };
  // With this flag the whole page is considered; otherwise only the fields that OpenElems lists
  // for the current page. A listed name that is no longer found is passed on as null, which mark
  // ignores.
  if (Form->Flags & kFormPU) {
    for (int i = 0; i < page->ElemCount(); ++i) mark(page->Elem(i));
    return;
  }
  for (int i = 0; i < Form->OpenElems.Count(); ++i) {
    auto* ref = static_cast<VElemReference*>(Form->OpenElems[short(i)]);
    if (ref && ref->Page == Form->CurrentPage) mark(page->FindElem(ref->Name.Val()));
  }
}

void VFormWindow::PaintFieldFrames(TDC& dc, TRect& rect) {
  VFormPage* page = Form->Current();
  if (!page) return;
  VGlobal* settings = GETGLOBAL();
  const bool smart = settings && settings->SmartEditor;
  const bool designer = ViewKind() == kViewDesigner;
  for (int i = 0; i < page->ElemCount(); ++i) {
    VDocElemInfo* info = page->Elem(i);
    const bool visible = info->Flags & kElemVisible;
    if (visible && info->Frame.Style != kFrameNone) {
      Box b = FieldBox(info, info->Kind == kElemList ? 2 : 0);
      if (b.Overlaps(rect)) {
        VRect frame(int(b.left - 1), int(b.top - 1), int(b.right + 1), int(b.bottom + 1));
        // The frame's place is derived from the field at each paint, so a field moved through its
        // attributes, as in MoveSelected, takes its frame along.
        info->Frame.SetBoundRect(frame);
        info->Frame.Draw(dc, nullptr);
      }
    }
    // The same single-line edits that SelectSmartEditor opens under a click are painted here,
    // since they may have no window to show their text.
    if (!smart || !visible || info->Kind != kElemEdit || (info->Attr.Style & kMultiLine) ||
        !(info->Attr.Style & WS_VISIBLE) || (!designer && !VMaySee(info)))
      continue;
    const VElemAttr& a = info->Attr;
    const Box b{a.X, a.Y, (long long)a.X + a.W, (long long)a.Y + a.H};
    if (!b.Overlaps(rect)) continue;
    info->SetupInfo();
    const TRect r = b.ToRect();
    // The background is filled before the text test, so an empty field still shows its colour.
    if (info->BkBrush) dc.FillRect(r, *info->BkBrush);
    auto* edit = dynamic_cast<VEditElemInfo*>(info);
    if (!edit || !edit->Text.Len()) continue;
    // The font is selected anew for each field and restored after its text, so it does not leak
    // into the next one.
    if (TFont* font = info->GetFont()) dc.SelectObject(*font);
    dc.SetBkColor(TColor(info->BkColor));
    dc.SetTextColor(TColor(info->TextColor));
    dc.DrawText(a.Style & kPassword ? kPasswordRow : edit->Text.Val(), -1, r, 0);
    dc.RestoreFont();
  }
}

void VFormWindow::PaintStamp(TDC& dc, TRect& rect) {
  VGlobal* settings = GETGLOBAL();
  if (!settings || !settings->ResModule) return;
  const bool held = Form->State & kStateHistory;
  HINSTANCE module = settings->ResModule->GetInstance();
  TBitmap mask(module, TResId(held ? 2 : 120)), image(module, TResId(held ? 3 : 121));
  if (!mask.GetHandle() || !image.GetHandle()) return;  // a missing picture draws nothing
  // Only the mask is measured and its size serves both pictures, so the two in a pair must have
  // equal dimensions.
  BITMAP size{};
  ::GetObjectW(HBITMAP(mask), sizeof size, &size);
  TMemoryDC memory(dc);
  memory.SelectObject(mask);
  // SRCAND with the mask blacks out the stamp's shape and keeps the page where the mask is white;
  // SRCPAINT then adds the image, so the page shows through around it.
  dc.StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), memory, 0, 0, size.bmWidth,
                size.bmHeight, SRCAND);
  memory.SelectObject(image);
  dc.StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), memory, 0, 0, size.bmWidth,
                size.bmHeight, SRCPAINT);
  // A bitmap cannot be deleted while it is selected into a device context, so it is taken out
  // before the objects go.
  memory.RestoreBitmap();
}
