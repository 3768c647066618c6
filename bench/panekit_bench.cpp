// A full repaint of an 800 x 1100 designer page by the form canvas (grid dots, 100 frames,
// 100 lines, 100 windowless single-line edit fields with texts and marks) into a 32-bit
// memory context, beside the same GDI calls issued directly from prepared arrays; then
// the edit field's figures (panekit_fields.cpp), the table field's (panekit_table.cpp), the
// resting fields' (panekit_rest.cpp) and the designer's undo (panekit_undo.cpp).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "owl.h"
#include "panekit_fields.h"
#include "panekit_rest.h"
#include "panekit_table.h"
#include "panekit_undo.h"
#include "platform_capture.h"
#include "wintext.h"
#include "vbaseformview.h"
#include "vfields.h"
#include "vform.h"
#include "vformwindow.h"
#include "vframe.h"
#include "vglobal.h"
#include "vline.h"
#include "winbench.h"

namespace {

constexpr int kPageW = 800, kPageH = 1100, kGrid = 8, kObjects = 100;
const COLORREF kPage = RGB(255, 255, 240), kInk = RGB(0, 0, 128), kLight = RGB(129, 0, 0);

// The least view a VFormWindow can be given here: it reports the designer kind and ignores
// captions. main never calls Create() on it, since the canvas paints straight into a memory
// context.
class TDesignerView : public VBaseFormView {
 public:
  TDesignerView() : VBaseFormView(nullptr, 0, nullptr) {}
  int ViewKind() override { return kViewDesigner; }
  void SetFormCaption(const char*) override {}
};

// r holds the first and last pixel of each edge, both drawn, unlike the usual RECT whose right and
// bottom lie outside.
struct Frame { RECT r; };
struct Line { POINT a, b; };
struct Field { RECT r; std::wstring text; };

// The page's objects, once as a form and once as plain arrays.
struct Page {
  std::vector<Frame> frames;
  std::vector<Line> lines;
  std::vector<Field> fields;
  // Each call builds a new form on the heap and hands the bare pointer to the caller; the Page
  // keeps none. Coordinates, colours and texts must stay in step with DirectPaint, because main
  // compares the ink of both pictures.
  VFormInfo* Form() const {
    auto* form = new VFormInfo;
    form->Page(0)->Size = VPoint(kPageW, kPageH);
    form->Page(0)->Color = kPage;
    form->Flags |= kFormPU;
    // The + 1 turns inclusive corners into a size: a frame from x 10 to x 80 is 71 pixels wide.
    for (const Frame& f : frames)
      form->AddDecor(new VFrameDecoration(f.r.left, f.r.top, f.r.right - f.r.left + 1,
                                          f.r.bottom - f.r.top + 1, kFrameRect, 1, kInk));
    for (const Line& l : lines) {
      auto* line = new VLineDecoration(l.a.x, l.a.y, l.b.x, l.b.y, 1, 0);
      line->Color = kInk;
      form->AddDecor(line);
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      const RECT& r = fields[i].r;
      auto* e = new VEditElemInfo(VPoint(r.left, r.top), VPoint(r.right, r.bottom));
      e->Name = ("f" + std::to_string(i)).c_str();
      e->Attr.Style |= WS_VISIBLE;
      e->Flags |= kElemVisible;
      e->Frame.Style = kFrameRect;
      e->Frame.LineWidth = 1;
      e->Frame.Color = kInk;
      e->BkColor = RGB(255, 255, 255);
      e->TextColor = RGB(0, 0, 0);
      e->Text = win::Narrow(fields[i].text).c_str();
      form->AddElem(e);
    }
    return form;
  }
};

// Ten columns 78 apart and ten rows 105 apart. Object 37 has column 7 and row 3, so x = 556 and y
// = 325: its frame ends at (626, 365), its line lies at y 375 and its field spans (558, 385) to
// (628, 403). The last object ends at (784, 1033), still inside the page.
Page MakePage() {
  Page p;
  for (int i = 0; i < kObjects; ++i) {
    const int x = 10 + (i % 10) * 78, y = 10 + (i / 10) * 105;
    p.frames.push_back({{x, y, x + 70, y + 40}});
    p.lines.push_back({{x, y + 50}, {x + 70, y + 50}});
    p.fields.push_back({{x + 2, y + 60, x + 72, y + 78}, L"Field " + std::to_wstring(i)});
  }
  return p;
}

HBITMAP Bits32() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kPageW;
  // A negative height makes the bitmap top-down, its first row in memory being the top one.
  info.bmiHeader.biHeight = -kPageH;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  // CreateDIBSection needs a place for the pixel address; the pixels are later read through the
  // context, so the address is dropped.
  void* bits = nullptr;
  return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Draws an open run of points, of which there must be at least one. LineTo leaves out its end
// point, so the last pixel stays unpainted unless the run returns to its start. The pen is
// selected out before it is deleted, as GDI requires.
void Stroke(HDC dc, const POINT* points, int count, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, points[0].x, points[0].y, nullptr);
  for (int i = 1; i < count; ++i) ::LineTo(dc, points[i].x, points[i].y);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void FrameRect(HDC dc, const RECT& r) {
  // The fifth point closes the outline; the pixel LineTo omits there was already drawn by the
  // first side.
  const POINT p[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  Stroke(dc, p, 5, kInk);
}

// What the canvas draws, issued directly.
void DirectPaint(HDC dc, const Page& page, HBRUSH back, HBRUSH white, HBRUSH light, HFONT font) {
  const RECT all{0, 0, kPageW, kPageH};
  ::FillRect(dc, &all, back);
  // Dots start one step in from the edges: i runs from 1 to 99 and j from 1 to 136, which makes
  // 13,464 SetPixel calls.
  for (int j = 1; j < kPageH / kGrid; ++j)
    for (int i = 1; i < kPageW / kGrid; ++i) ::SetPixel(dc, i * kGrid, j * kGrid, RGB(0, 0, 0));
  for (const Frame& f : page.frames) FrameRect(dc, f.r);
  for (const Line& l : page.lines) {
    // Drawn from b to a, so the pixel left out is the one at a, the left end.
    const POINT p[] = {l.b, l.a};
    Stroke(dc, p, 2, kInk);
  }
  for (const Field& f : page.fields) {
    const RECT& r = f.r;
    // The field's frame lies one pixel outside the white area: left and top step out by one, while
    // right and bottom already lie outside a RECT. For field 0, (12, 70) to (82, 88), this gives L
    // 11, T 69, R 82, B 88, and the first mark fills (10, 68) to (16, 74), six pixels square.
    const int L = r.left - 1, T = r.top - 1, R = r.right, B = r.bottom;
    const RECT marks[] = {{L - 1, T - 1, L + 5, T + 5}, {R - 4, T - 1, R + 2, T + 5},
                          {L - 1, B - 4, L + 5, B + 2}, {R - 4, B - 4, R + 2, B + 2}};
    for (const RECT& m : marks) ::FillRect(dc, &m, light);
  }
  // A second pass after all the marks: the frame and the white fill cover the inner part of each
  // mark. In the other order the marks would lie over the fields.
  for (const Field& f : page.fields) {
    FrameRect(dc, RECT{f.r.left - 1, f.r.top - 1, f.r.right, f.r.bottom});
    const RECT& r = f.r;
    ::FillRect(dc, &r, white);
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::SetTextColor(dc, RGB(0, 0, 0));
    // A copy, because DrawTextW takes a writable RECT and the page is const.
    RECT text = r;
    ::DrawTextW(dc, f.text.c_str(), -1, &text, 0);
    ::SelectObject(dc, old);
  }
}

// Pixels that are not the page's colour: both sides must draw the same page.
long Inked(HDC dc) {
  long n = 0;
  // GetPixel is slow, so two rows of three are skipped: 367 rows of 800 pixels are read. Grid dots
  // are still met, at every 24th row.
  for (int y = 0; y < kPageH; y += 3)
    for (int x = 0; x < kPageW; ++x) n += ::GetPixel(dc, x, y) != kPage;
  return n;
}

}  // namespace

int main() {
  TApplication app("panekit_bench");
  ACapturePlatform quiet;  // the settings record's box that no mail session runs
  // The settings must stand before the canvas is made, and until the last figure has run, since
  // the other figures fetch them with GETGLOBAL() and change them.
  SETGLOBAL(new VGlobal("kd.exe"));
  VGlobal* settings = GETGLOBAL();
  settings->SnapToGrid = 1;
  settings->GridX = settings->GridY = kGrid;
  settings->SmartEditor = 1;
  settings->FieldLight = 1;
  WinBench bench;
  const Page page = MakePage();

  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  HBITMAP bits = Bits32();
  // Kept so that the bitmap can be selected out before it is deleted. Until a bitmap is selected,
  // a new memory context has a single monochrome pixel.
  HGDIOBJ oldBits = ::SelectObject(dc, bits);
  TDC canvasDc(dc);
  {
    TDesignerView view;
    VFormInfo* form = page.Form();
    VFormWindow canvas(&view, form, 0, 3, 1);
    TRect all(0, 0, kPageW, kPageH);
    bench.Run("repaint 800 x 1100/canvas", [&] {
      // GDI may batch calls; the GdiFlush after the paint brings the drawing itself into the
      // measured time. The direct side does the same.
      canvas.Paint(canvasDc, true, all);
      ::GdiFlush();
    }, 1, 1500);
  }
  // Counted now, because the direct side paints over the same bitmap.
  const long canvasInk = Inked(dc);
  {
    HBRUSH back = ::CreateSolidBrush(kPage), white = ::CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH light = ::CreateSolidBrush(kLight);
    // Supplies the font an edit field gets by default, so both sides draw the same glyphs. It
    // stays in scope for as long as the font is in use.
    VEditElemInfo probe;
    probe.SetupInfo();
    HFONT font = HFONT(*probe.GetFont());
    bench.Run("repaint 800 x 1100/direct GDI", [&] {
      DirectPaint(dc, page, back, white, light, font);
      ::GdiFlush();
    }, 1, 1500);
    ::DeleteObject(back);
    ::DeleteObject(white);
    ::DeleteObject(light);
  }
  const long directInk = Inked(dc);
  std::printf("inked pixels of every third row: canvas %ld, direct %ld\n", canvasInk, directInk);
  // Equal within 1%, in whole numbers: for a direct count of 200,000 the canvas may have 198,000
  // to 202,000. At most 293,600 pixels are counted, so the products fit a 32-bit long.
  const bool same = canvasInk * 100 >= directInk * 99 && canvasInk * 100 <= directInk * 101;
  ::SelectObject(dc, oldBits);
  ::DeleteObject(bits);
  ::DeleteDC(dc);
  bench.Ratio("repaint 800 x 1100/canvas", "repaint 800 x 1100/direct GDI", 1.5);
  // Each result goes into its own variable first; calling these inside the && below would skip the
  // later figures after a miss.
  const bool fields = RunFieldFigures(bench);
  const bool table = RunTableFigure(bench);
  const bool rest = RunRestFigure();
  const bool undo = RunUndoFigures(bench);
  DELETEGLOBAL();
  if (!same) std::printf("the two sides drew different pages\n");
  return bench.AllMet() && same && fields && table && rest && undo ? 0 : 1;
}
