/*
 * Implements the windowless controls that a gadget window hosts: separators, text fields and
 * bitmap buttons, with their margins and borders. A gadget reaches fonts, screen and mouse capture
 * through its Window pointer, which is null until it is inserted. Bounds is in the window's client
 * coordinates, while painting and mouse points are relative to the gadget's own corner. The window
 * asks for the desired size, sets the bounds and then has the gadget paint itself. A button press
 * runs from LButtonDown through BeginPressed to Activate or CancelPressed and ends as a WM_COMMAND
 * posted to the frame, whose enabling answer comes back through TButtonGadgetEnabler.
 */
#include "owlapp.h"
#include "owlframe.h"
#include "owlgadgetwin.h"

#include <vector>

// ---- margins ----

void TMargins::GetPixels(int& left, int& right, int& top, int& bottom, int fontHeight) const {
  int sx = 1, sy = 1, div = 1;
  // Layout units are eighths of the font height: a margin of 4 with a font height of 16 gives 4 *
  // 16 / 8 = 8 pixels. The multiplication comes first so that small margins do not round to 0.
  if (Units == LayoutUnits) sx = sy = fontHeight, div = 8;
  if (Units == BorderUnits) sx = ::GetSystemMetrics(SM_CXBORDER), sy = ::GetSystemMetrics(SM_CYBORDER);
  left = Left * sx / div;
  right = Right * sx / div;
  top = Top * sy / div;
  bottom = Bottom * sy / div;
}

// ---- gadget ----

TGadget::TGadget(int id, TBorderStyle borderStyle) : Id(id) { SetBorderStyle(borderStyle); }

// Unlinks the gadget, so that the window's list, Capture and AtMouse do not keep a deleted
// pointer. The window's own destructor clears Window first and so skips this call.
TGadget::~TGadget() {
  if (Window) Window->Remove(*this);
}

void TGadget::SetBounds(const TRect& rect) { Bounds = rect; }

// Overwrites the border widths as well, so custom SetBorders values must be set after the style.
// Embossed needs 2 because its bump edge is drawn as two lines.
void TGadget::SetBorderStyle(TBorderStyle style) {
  BorderStyle = style;
  uint width = style == None ? 0 : style == Embossed ? 2 : 1;
  Borders.Left = Borders.Top = Borders.Right = Borders.Bottom = width;
}

void TGadget::SetBorders(const TBorders& borders) { Borders = borders; }
void TGadget::SetMargins(const TMargins& margins) { Margins = margins; }

void TGadget::SetShrinkWrap(bool shrinkWrapWidth, bool shrinkWrapHeight) {
  ShrinkWrapWidth = shrinkWrapWidth;
  ShrinkWrapHeight = shrinkWrapHeight;
}

void TGadget::SetEnabled(bool enabled) {
  // The idle-time enabler calls this repeatedly; returning on an unchanged value avoids a repaint
  // each time.
  if (Enabled == enabled) return;
  Enabled = enabled;
  Invalidate();
}

// Margin plus border on each side. Without a window the font height counts as 0, so margins in
// layout units vanish until the gadget is inserted.
void TGadget::GetOuterSizes(int& left, int& right, int& top, int& bottom) {
  Margins.GetPixels(left, right, top, bottom, Window ? Window->GetFontHeight() : 0);
  left += int(Borders.Left);
  right += int(Borders.Right);
  top += int(Borders.Top);
  bottom += int(Borders.Bottom);
}

// A shrink-wrapped dimension yields only the frame, to which derived classes add their content.
// The other dimension keeps its present bounds, so it has to be given through SetBounds
// beforehand.
void TGadget::GetDesiredSize(TSize& size) {
  int left, right, top, bottom;
  GetOuterSizes(left, right, top, bottom);
  size.cx = ShrinkWrapWidth ? left + right : Bounds.Width();
  size.cy = ShrinkWrapHeight ? top + bottom : Bounds.Height();
}

void TGadget::GetInnerRect(TRect& rect) {
  int left, right, top, bottom;
  GetOuterSizes(left, right, top, bottom);
  rect.Set(left, top, Bounds.Width() - right, Bounds.Height() - bottom);
}

// The point is relative to the gadget and the far edges are outside: a width of 10 accepts x from
// 0 to 9.
bool TGadget::PtIn(const TPoint& p) const {
  return p.x >= 0 && p.y >= 0 && p.x < Bounds.Width() && p.y < Bounds.Height();
}

void TGadget::Paint(TDC& dc) { PaintBorder(dc); }

void TGadget::PaintBorder(TDC& dc) {
  TRect r(0, 0, Bounds.Width(), Bounds.Height());
  switch (BorderStyle) {
    case None: break;
    case Plain: dc.FrameRect(r, ::GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case Raised: dc.DrawEdge(r, BDR_RAISEDINNER, BF_RECT); break;
    case Recessed: dc.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT); break;
    case Embossed: dc.DrawEdge(r, EDGE_BUMP, BF_RECT); break;
  }
}

void TGadget::Invalidate(bool erase) { InvalidateRect(TRect(0, 0, Bounds.Width(), Bounds.Height()), erase); }

// Shifts the rectangle from gadget to window coordinates. Without a window handle it does nothing,
// so setters may be called before the window is created.
void TGadget::InvalidateRect(const TRect& rect, bool erase) {
  if (Window && Window->HWindow) Window->InvalidateRect(rect.OffsetBy(Bounds.left, Bounds.top), erase);
}

void TGadget::Update() {
  if (Window && Window->HWindow) Window->UpdateWindow();
}

void TGadget::MouseEnter(uint, TPoint&) {}
void TGadget::MouseMove(uint, TPoint&) {}
void TGadget::MouseLeave(uint, TPoint&) {}

// With the capture held, the window keeps sending moves and the release here even when the pointer
// is outside the gadget.
void TGadget::LButtonDown(uint, TPoint&) {
  if (TrackMouse && Window) Window->GadgetSetCapture(*this);
}

void TGadget::LButtonUp(uint, TPoint&) {
  if (TrackMouse && Window) Window->GadgetReleaseCapture(*this);
}

// ---- separator ----

TSeparatorGadget::TSeparatorGadget(int size) : Size(size) {}

void TSeparatorGadget::GetDesiredSize(TSize& size) {
  // Only the length along the window counts; across it the separator spans the row.
  bool vertical = Window && Window->GetDirection() == TGadgetWindow::Vertical;
  // LayoutGadgets reads the 0 as a request for the full thickness of the row.
  size = vertical ? TSize(0, Size) : TSize(Size, 0);
}

// ---- text ----

TTextGadget::TTextGadget(int id, TBorderStyle borderStyle, TAlign align, uint numChars, const char* text)
    : TGadget(id, borderStyle), Text(text ? text : ""), Align(align), NumChars(numChars) {
  SetShrinkWrap(true, true);
}

// Null counts as empty text. The size comes from NumChars and not from the text, so a repaint is
// enough and no new layout is needed.
void TTextGadget::SetText(const char* text) {
  std::string t = text ? text : "";
  if (t == Text) return;
  Text = t;
  Invalidate();
}

void TTextGadget::SetAlign(TAlign align) {
  Align = align;
  Invalidate();
}

void TTextGadget::GetDesiredSize(TSize& size) {
  TGadget::GetDesiredSize(size);
  if (!Window) return;
  // Room for NumChars characters of average width: 20 characters at 7 pixels add 140. Longer text
  // is clipped when painted.
  if (ShrinkWrapWidth) size.cx += int(NumChars) * Window->GetFontAveWidth();
  if (ShrinkWrapHeight) size.cy += Window->GetFontHeight();
}

void TTextGadget::Paint(TDC& dc) {
  PaintBorder(dc);
  TRect inner;
  GetInnerRect(inner);
  dc.SetBkColor(TColor::SysBtnFace);
  dc.SetTextColor(GetEnabled() ? TColor::SysBtnText : TColor::SysGrayText);
  TSize extent = dc.GetTextExtent(Text.c_str(), int(Text.size()));
  int x = inner.left;
  // In an inner width of 100, a text 60 wide starts 20 pixels in. A text wider than the field gets
  // a negative offset and loses both ends.
  if (Align == Center) x += (inner.Width() - extent.cx) / 2;
  if (Align == Right) x = inner.right - extent.cx;
  int y = inner.top + (inner.Height() - extent.cy) / 2;
  // ETO_OPAQUE fills the whole inner rectangle, which wipes the former text without a separate
  // erase.
  dc.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &inner, Text.c_str(), int(Text.size()));
}

// ---- cel array ----

TCelArray::TCelArray(TBitmap* bitmap, int numCels) : Bitmap(bitmap), Count(numCels > 0 ? numCels : 1) {
  // The cels lie side by side, so a bitmap 64 wide with 4 cels has cels of 16. Count was raised to
  // at least 1, which keeps this division valid.
  if (IsOK()) Size = TSize(Bitmap->Width() / Count, Bitmap->Height());
}

// The array owns the bitmap passed to its constructor.
TCelArray::~TCelArray() { delete Bitmap; }

// Copies one cel; cel 2 of width 16 starts at source column 32. Returns false without drawing for
// a bad index or when there is no usable bitmap.
bool TCelArray::BitBlt(int cel, TDC& dc, int x, int y, uint32 rop) const {
  if (!IsOK() || cel < 0 || cel >= Count) return false;
  TMemoryDC mem(*Bitmap);
  return dc.BitBlt(x, y, Size.cx, Size.cy, mem, Size.cx * cel, 0, rop);
}

// ---- button ----

namespace {

// The glyph's pixels as 32-bit 0x00RRGGBB values, rows from the top.
std::vector<uint32> GlyphPixels(HBITMAP glyph, int w, int h) {
  std::vector<uint32> px(size_t(w) * size_t(h));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height asks for rows from the top, so pixel (x, y) is at y * w + x.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, glyph, 0, uint(h), px.data(), &bi, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  return px;
}

// COLORREF keeps red in the low byte and a 32-bit DIB pixel keeps blue there, so the two change
// places: RGB(255, 0, 0) becomes 0xFF0000.
uint32 Dib(COLORREF c) { return (uint32(GetRValue(c)) << 16) | (uint32(GetGValue(c)) << 8) | GetBValue(c); }

// Glyph pixels of exactly this colour count as background and are replaced by the button face.
constexpr uint32 kGlyphBackground = 0xC0C0C0;

// The four cels of a glyph side by side, on a 32-bit section.
HBITMAP MakeCels(const std::vector<uint32>& glyph, int w, int h) {
  // The system colours are baked into the result, so it must be built again when they change. The
  // caller owns the returned bitmap, which is null if the section cannot be created.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w * TButtonGadget::CelsTotal;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP cels = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!cels) return nullptr;
  uint32 face = Dib(::GetSysColor(COLOR_BTNFACE));
  uint32 light = Dib(::GetSysColor(COLOR_BTNHIGHLIGHT));
  uint32 shadow = Dib(::GetSysColor(COLOR_BTNSHADOW));
  int stride = w * TButtonGadget::CelsTotal;
  // Rows run across the whole strip: with w = 16, pixel x = 3 of cel 2 is column 35 in a stride of
  // 64.
  auto at = [&](int cel, int x, int y) -> uint32& { return static_cast<uint32*>(bits)[y * stride + cel * w + x]; };
  // Positions outside the glyph count as background, which lets the disabled cel ask for (x - 1, y
  // - 1) in the first row and column.
  auto fore = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && glyph[size_t(y * w + x)] != kGlyphBackground; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32 p = glyph[size_t(y * w + x)];
      bool f = fore(x, y);
      bool odd = (x + y) % 2 != 0;
      at(TButtonGadget::CelNormal, x, y) = f ? p : face;
      // Disabled: the glyph's shape embossed in the shadow colour over a highlight copy.
      at(TButtonGadget::CelDisabled, x, y) = f ? shadow : fore(x - 1, y - 1) ? light : face;
      // Both this cel and the next use a checkerboard: here alternate glyph pixels turn to
      // highlight, there alternate background pixels do.
      at(TButtonGadget::CelIndeterm, x, y) = f ? (odd ? light : p) : face;
      at(TButtonGadget::CelDown, x, y) = f ? p : (odd ? light : face);
    }
  return cels;
}

}  // namespace

// Shows the frame's answer for a button: enabled or not, and checked as down.
class TButtonGadgetEnabler : public TCommandEnabler {
 public:
  TButtonGadgetEnabler(TButtonGadget& gadget, HWND receiver)
      : TCommandEnabler(uint(gadget.GetId()), receiver), Gadget(gadget) {}
  void Enable(bool enable) override {
    TCommandEnabler::Enable(enable);
    Gadget.SetEnabled(enable);
  }
  // The button shows only a glyph, so a command text has nowhere to go.
  void SetText(const char*) override {}
  // Goes through SetButtonState, so checking an exclusive button also pops up its neighbours.
  void SetCheck(int state) override {
    Gadget.SetButtonState(state == Checked ? TButtonGadget::Down
                          : state == Indeterminate ? TButtonGadget::Indeterminate
                                                   : TButtonGadget::Up);
  }

 private:
  TButtonGadget& Gadget;
};

// The starting state is stored directly, without popping up a group. The cels wait for Inserted,
// because the glyph is loaded through the window's module.
TButtonGadget::TButtonGadget(TResId glyphResId, int id, TType type, bool enabled, TState state, bool repeat)
    : TGadget(id, Plain), ResId(glyphResId), Type(type), State(state), Repeat(repeat) {
  SetEnabled(enabled);
  SetShrinkWrap(true, true);
  // Makes TGadget::LButtonDown take the capture, which MouseMove and the repeat timer depend on.
  TrackMouse = true;
}

TButtonGadget::~TButtonGadget() { delete CelArray; }

void TButtonGadget::Inserted() {
  if (!CelArray) BuildCelArray();
}

// Leaves a cel array even when the glyph cannot be loaded; its bitmap is then null, and users must
// test IsOK.
void TButtonGadget::BuildCelArray() {
  delete CelArray;
  TModule* module = Window ? Window->GetModule() : nullptr;
  HBITMAP glyph = module ? module->LoadBitmap(ResId) : nullptr;
  HBITMAP cels = nullptr;
  if (glyph) {
    BITMAP bm{};
    ::GetObjectW(glyph, sizeof bm, &bm);
    cels = MakeCels(GlyphPixels(glyph, bm.bmWidth, bm.bmHeight), bm.bmWidth, bm.bmHeight);
    ::DeleteObject(glyph);
  }
  CelArray = new TCelArray(cels ? new TBitmap(cels, true) : nullptr, CelsTotal);
}

void TButtonGadget::SysColorChange() {
  if (Window) BuildCelArray();
  Invalidate();
}

void TButtonGadget::GetDesiredSize(TSize& size) {
  TGadget::GetDesiredSize(size);
  // A missing glyph is sized as 16 by 15. With a plain border and no margins that gives 16 + 6 + 2
  // = 24 by 15 + 5 + 2 = 22.
  TSize cel = CelArray && CelArray->IsOK() ? CelArray->CelSize() : TSize(16, 15);
  // Room for the highlight, the shadow and the sunk glyph around the cel.
  size += TSize(cel.cx + 6, cel.cy + 5);
}

void TButtonGadget::SetBounds(const TRect& rect) {
  TGadget::SetBounds(rect);
  TSize cel = CelArray && CelArray->IsOK() ? CelArray->CelSize() : TSize();
  // Centres the cel and must follow each change of bounds: a cel 16 wide in a button 24 wide
  // starts at 4.
  BitmapOrigin = TPoint((rect.Width() - cel.cx) / 2, (rect.Height() - cel.cy) / 2);
}

void TButtonGadget::Paint(TDC& dc) {
  PaintBorder(dc);
  int w = Bounds.Width(), h = Bounds.Height();
  TRect inner(1, 1, w - 1, h - 1);
  bool sunk = Pressed || State == Down;
  // Bevel thickness, and also how far the glyph shifts when sunk. Buttons that keep a state get 2
  // while held, which sets the press apart from a resting Down.
  int n = Pressed && Type != Command ? 2 : 1;
  dc.FillRect(inner, ::GetSysColorBrush(COLOR_BTNFACE));
  HBRUSH light = ::GetSysColorBrush(sunk ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
  dc.FillRect(TRect(inner.left, inner.top, inner.right, inner.top + n), light);
  dc.FillRect(TRect(inner.left, inner.top, inner.left + n, inner.bottom), light);
  if (!sunk) {
    HBRUSH shadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
    // The numeric value of ShadowStyle is the number of shadow lines at the bottom and right.
    for (int i = 0; i < int(ShadowStyle); ++i) {
      dc.FillRect(TRect(inner.left, inner.bottom - 1 - i, inner.right, inner.bottom - i), shadow);
      dc.FillRect(TRect(inner.right - 1 - i, inner.top, inner.right - i, inner.bottom), shadow);
    }
  }
  HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
  if (NotchCorners)
    for (TPoint c : {TPoint(0, 0), TPoint(w - 1, 0), TPoint(0, h - 1), TPoint(w - 1, h - 1)})
      dc.FillRect(TRect(c, TSize(1, 1)), face);
  if (AntialiasEdges && !sunk) {
    dc.FillRect(TRect(TPoint(w - 2, 1), TSize(1, 1)), face);
    dc.FillRect(TRect(TPoint(1, h - 2), TSize(1, 1)), face);
  }
  if (!CelArray || !CelArray->IsOK()) return;
  // Disabled wins over the other states. A Down button that is being pressed shows the normal cel,
  // without the dithered background.
  int cel = !GetEnabled() ? CelDisabled : State == Indeterminate ? CelIndeterm
            : State == Down && !Pressed ? CelDown : CelNormal;
  TPoint origin = sunk ? BitmapOrigin.OffsetBy(n, n) : BitmapOrigin;
  CelArray->BitBlt(cel, dc, origin.x, origin.y);
}

void TButtonGadget::SetButtonState(TState state) {
  if (State == state) return;
  State = state;
  // State is already Down here; PopUpGroup writes the others' State directly, so the calls do not
  // recurse.
  if (Type == Exclusive && state == Down) PopUpGroup();
  Invalidate();
}

void TButtonGadget::SetShadowStyle(TShadowStyle style) {
  ShadowStyle = style;
  Invalidate();
}

void TButtonGadget::PopUpGroup() {
  if (!Window) return;
  // The group is the run of exclusive buttons that holds this one.
  std::vector<TButtonGadget*> run;
  bool mine = false;
  for (TGadget* g = Window->FirstGadget();; g = g->NextGadget()) {
    auto* b = dynamic_cast<TButtonGadget*>(g);
    if (b && b->Type == Exclusive) {
      run.push_back(b);
      mine = mine || b == this;
      continue;
    }
    // A gadget of another kind, or the end of the list, closes a run. For A, B, separator, C, D
    // with C pressed, A and B are dropped at the separator and C and D form the group.
    if (mine || !g) break;
    run.clear();
  }
  for (TButtonGadget* b : run)
    if (b != this && b->State == Down) {
      b->State = Up;
      b->Invalidate();
    }
}

void TButtonGadget::MouseEnter(uint modKeys, TPoint& point) {
  TGadget::MouseEnter(modKeys, point);
  if (Window && Window->GetHintMode() == TGadgetWindow::EnterHints) Window->SetHintCommand(Id);
}

void TButtonGadget::MouseLeave(uint modKeys, TPoint& point) {
  TGadget::MouseLeave(modKeys, point);
  if (Window && Window->GetHintMode() == TGadgetWindow::EnterHints) Window->SetHintCommand(-1);
}

void TButtonGadget::MouseMove(uint modKeys, TPoint& point) {
  TGadget::MouseMove(modKeys, point);
  // Only a captured drag changes the pressed look: leaving the button pops it up and coming back
  // presses it again.
  if (!Window || Window->GetCapturedGadget() != this) return;
  bool in = PtIn(point);
  if (in && !Pressed) BeginPressed(point);
  else if (!in && Pressed) CancelPressed(point);
}

void TButtonGadget::LButtonDown(uint modKeys, TPoint& point) {
  // The capture must be taken before BeginPressed starts the repeat timer, since the timer looks
  // for the button in Capture.
  TGadget::LButtonDown(modKeys, point);
  BeginPressed(point);
}

void TButtonGadget::LButtonUp(uint modKeys, TPoint& point) {
  TGadget::LButtonUp(modKeys, point);
  // Already popped up by dragging out, so the release has no command to send.
  if (!Pressed) return;
  if (PtIn(point)) Activate(point);
  else CancelPressed(point);
}

void TButtonGadget::BeginPressed(TPoint&) {
  Pressed = true;
  if (Window && Window->GetHintMode() == TGadgetWindow::PressHints) Window->SetHintCommand(Id);
  Invalidate();
  // Paints at once, so the sunk button shows before any command is handled.
  Update();
  // A repeating button sends its first command on the press, waits 400 ms and then repeats from
  // the window's timer.
  if (Repeat && Window) {
    PostCommand();
    Window->StartRepeat(400);
  }
}

void TButtonGadget::CancelPressed(TPoint&) {
  Pressed = false;
  if (Window && Window->GetHintMode() == TGadgetWindow::PressHints) Window->SetHintCommand(-1);
  Invalidate();
  Update();
}

void TButtonGadget::Activate(TPoint& point) {
  CancelPressed(point);
  // A second click leaves an exclusive button Down, while a non-exclusive one toggles and goes
  // from Indeterminate to Down.
  if (Type == Exclusive) SetButtonState(Down);
  if (Type == NonExclusive) SetButtonState(State == Down ? Up : Down);
  Update();
  // A repeating button has already sent its commands while held.
  if (!Repeat) PostCommand();
}

void TButtonGadget::PostCommand() {
  // Posted, so that a handler may rebuild the bar this button belongs to.
  TFrameWindow* frame = Window ? Window->GetCommandFrame() : nullptr;
  if (frame && frame->HWindow) frame->PostMessage(WM_COMMAND, WPARAM(Id), 0);
}

void TButtonGadget::CommandEnable() {
  TFrameWindow* frame = Window ? Window->GetCommandFrame() : nullptr;
  if (!frame || !frame->HWindow) return;
  // The enabler lives only for this call; the frame's handler answers through it straight into
  // this button.
  TButtonGadgetEnabler enabler(*this, Window->HWindow);
  frame->EvCommandEnable(enabler);
}
