/*
 * Hosts gadgets in one real window: it tiles them in a row or column, paints them and passes on
 * mouse, timer, colour and idle events. The gadgets form a singly linked list which the window
 * owns together with its font. LayoutSession settles the window's size, or leaves it to a
 * decorated frame, and LayoutGadgets then places the gadgets; Insert and Remove place nothing
 * themselves, so a layout must follow them. Mouse events go to Capture if it is set and otherwise
 * to the gadget under the pointer, while AtMouse remembers which gadget was last entered. The
 * status bar uses its first text gadget for passing hints.
 */
#include "owlapp.h"
#include "owldecframe.h"
#include "owlgadgetwin.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 0x4F57;  // far from the small ids derived bars use

LOGFONTW GadgetLogFont(int pointSize, bool bold, bool italic) {
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  LOGFONTW lf = ncm.lfMessageFont;
  HDC screen = ::GetDC(nullptr);
  // Points become pixels, and the negative sign asks for character height without internal
  // leading: 10 points at 96 dpi give 10 * 96 / 72, rounded to 13, so -13.
  lf.lfHeight = -::MulDiv(pointSize, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
  ::ReleaseDC(nullptr, screen);
  lf.lfWidth = 0;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic;
  lf.lfCharSet = RUSSIAN_CHARSET;
  return lf;
}

// Lets a temporary's address reach a base constructor.
const LOGFONTW& Keep(const LOGFONTW& lf) { return lf; }

}  // namespace

// The temporary LOGFONTW lives until the base constructor returns, which is long enough to create
// the font.
TGadgetWindowFont::TGadgetWindowFont(int pointSize, bool bold, bool italic)
    : TFont(&Keep(GadgetLogFont(pointSize, bold, italic))) {}

// ---- gadget window ----

DEFINE_RESPONSE_TABLE1(TGadgetWindow, TWindow)
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_SIZE,
  EV_WM_SYSCOLORCHANGE,
  EV_WM_TIMER,
  EV_WM_CAPTURECHANGED,
  EV_MESSAGE(WM_MOUSELEAVE, EvMouseLeave),
END_RESPONSE_TABLE;

TGadgetWindow::TGadgetWindow(TWindow* parent, TTileDirection direction, TFont* font, TModule* module)
    : TWindow(parent, nullptr, module), Font(font ? font : new TGadgetWindowFont), Direction(direction) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  Margins = TMargins(TMargins::Pixels, 2, 2, 2, 2);
  TScreenDC screen;
  // There is no window handle yet, so the font is measured on a screen DC and the results are kept
  // for layout. Selected through the plain API, it is unknown to the DC object and has to be put
  // back by hand.
  HGDIOBJ old = ::SelectObject(screen, *Font);
  TEXTMETRICW tm{};
  screen.GetTextMetrics(tm);
  ::SelectObject(screen, old);
  FontHeight = tm.tmHeight;
  FontAveWidth = tm.tmAveCharWidth;
}

TGadgetWindow::~TGadgetWindow() {
  while (TGadget* g = Gadgets) {
    Gadgets = g->Next;
    // Clearing Window keeps the gadget's destructor from calling Remove on a list that is being
    // torn down.
    g->Window = nullptr;
    g->Next = nullptr;
    delete g;
  }
  delete Font;
}

void TGadgetWindow::GetWindowClass(WNDCLASSW& wc) {
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
}

void TGadgetWindow::Insert(TGadget& gadget, TPlacement placement, TGadget* sibling) {
  // This comes before the sibling test, so a gadget named as its own sibling has just lost its
  // Window and counts as having none.
  if (gadget.Window) gadget.Window->Remove(gadget);
  if (sibling && sibling->Window != this) sibling = nullptr;
  // link points at the pointer to be changed, so the head of the list needs no special case.
  // Without a sibling, After appends and the other placement inserts at the front.
  TGadget** link = &Gadgets;
  if (placement == After) {
    // After the sibling, or at the end.
    while (*link && (!sibling || *link != sibling)) link = &(*link)->Next;
    if (*link) link = &(*link)->Next;
  } else if (sibling) {
    while (*link != sibling) link = &(*link)->Next;
  }
  gadget.Next = *link;
  *link = &gadget;
  gadget.Window = this;
  // Called with Window and the list already set, because a button loads its glyph through them.
  gadget.Inserted();
}

// Returns null if the gadget is not in this window; otherwise the window gives up ownership and
// the caller must delete or reinsert it.
TGadget* TGadgetWindow::Remove(TGadget& gadget) {
  if (gadget.Window != this) return nullptr;
  for (TGadget** link = &Gadgets; *link; link = &(*link)->Next)
    if (*link == &gadget) {
      *link = gadget.Next;
      break;
    }
  if (Capture == &gadget) GadgetReleaseCapture(gadget);
  if (AtMouse == &gadget) AtMouse = nullptr;
  // Has to run while Window is still set, or the vacated area would not be repainted.
  gadget.Invalidate();
  gadget.Window = nullptr;
  gadget.Next = nullptr;
  gadget.Removed();
  return &gadget;
}

TGadget* TGadgetWindow::GadgetWithId(int id) const {
  for (TGadget* g = Gadgets; g; g = g->Next)
    if (g->GetId() == id) return g;
  return nullptr;
}

TGadget* TGadgetWindow::GadgetFromPoint(const TPoint& point) const {
  for (TGadget* g = Gadgets; g; g = g->Next)
    if (g->GetBounds().Contains(point)) return g;
  return nullptr;
}

uint TGadgetWindow::NumGadgets() const {
  uint n = 0;
  for (TGadget* g = Gadgets; g; g = g->Next) ++n;
  return n;
}

void TGadgetWindow::SetShrinkWrap(bool shrinkWrapWidth, bool shrinkWrapHeight) {
  ShrinkWrapWidth = shrinkWrapWidth;
  ShrinkWrapHeight = shrinkWrapHeight;
}

void TGadgetWindow::SetMargins(const TMargins& margins) { Margins = margins; }

void TGadgetWindow::SetDirection(TTileDirection direction) {
  if (Direction == direction) return;
  Direction = direction;
  if (HWindow) LayoutSession();
}

// Adds up lengths along the direction and takes the largest size across it. Two buttons of 24 by
// 22 and a separator of 6 in a row give 54 by 22, and margins of 2 make it 58 by 26.
void TGadgetWindow::GetDesiredSize(TSize& size) {
  int ml, mr, mt, mb;
  Margins.GetPixels(ml, mr, mt, mb, FontHeight);
  bool horizontal = Direction == Horizontal;
  int along = 0, across = 0;
  for (TGadget* g = Gadgets; g; g = g->Next) {
    TSize s;
    g->GetDesiredSize(s);
    along += horizontal ? s.cx : s.cy;
    across = std::max(across, int(horizontal ? s.cy : s.cx));
  }
  size = horizontal ? TSize(along, across) : TSize(across, along);
  size += TSize(ml + mr, mt + mb);
  if (HWindow) size += GetWindowRect().Size() - GetClientRect().Size();  // the window's own border
}

void TGadgetWindow::LayoutGadgets() {
  // Before the window exists, the sizes in Attr stand in for the client area.
  TRect client = HWindow ? GetClientRect() : TRect(0, 0, Attr.W, Attr.H);
  int ml, mr, mt, mb;
  Margins.GetPixels(ml, mr, mt, mb, FontHeight);
  bool horizontal = Direction == Horizontal;
  int room = horizontal ? client.Width() - ml - mr : client.Height() - mt - mb;
  int across = horizontal ? client.Height() - mt - mb : client.Width() - ml - mr;
  int wide = 0;
  for (TGadget* g = Gadgets; g; g = g->Next) {
    TSize s;
    g->GetDesiredSize(s);
    room -= horizontal ? s.cx : s.cy;
    if (g->WideAsPossible) ++wide;
  }
  // Leftover room is shared among the WideAsPossible gadgets: 100 pixels among three give 33 each,
  // and one pixel stays unused. With no room left the gadgets keep their size and run past the
  // edge.
  int extra = wide && room > 0 ? room / wide : 0;
  int pos = horizontal ? ml : mt;
  for (TGadget* g = Gadgets; g; g = g->Next) {
    TSize s;
    g->GetDesiredSize(s);
    int length = (horizontal ? s.cx : s.cy) + (g->WideAsPossible ? extra : 0);
    // Across the window a gadget keeps its size, centred; one of size 0 spans it.
    int thick = horizontal ? s.cy : s.cx;
    if (thick == 0) thick = across;
    // A gadget thicker than the row starts at the margin instead of before it.
    int offset = std::max(0, (across - thick) / 2);
    TRect b = horizontal ? TRect(pos, mt + offset, pos + length, mt + offset + thick)
                         : TRect(ml + offset, pos, ml + offset + thick, pos + length);
    g->SetBounds(b);
    pos += length;
  }
}

void TGadgetWindow::LayoutSession() {
  if (HWindow) {
    auto* frame = dynamic_cast<TDecoratedFrame*>(Parent);
    if (frame && frame->GetLocation(*this) != TDecoratedFrame::None) {
      frame->Layout();  // the frame gives a decoration its size
    } else if (ShrinkWrapWidth || ShrinkWrapHeight) {
      TSize want;
      GetDesiredSize(want);
      TSize now = GetWindowRect().Size();
      TSize size(ShrinkWrapWidth ? want.cx : now.cx, ShrinkWrapHeight ? want.cy : now.cy);
      // Resizing only on a real difference avoids needless size messages.
      if (size != now) {
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A frame that shrinks to this client follows it.
        auto* owner = dynamic_cast<TFrameWindow*>(Parent);
        if (owner && owner->GetClientWindow() == this && owner->IsFlagSet(wfShrinkToClient))
          owner->SetClientWindow(this);
      }
    }
  }
  // Needed even after a resize was considered, since an unchanged window size brings no EvSize
  // although the gadgets may have changed.
  LayoutGadgets();
  if (HWindow) {
    Invalidate(true);
    UpdateWindow();
  }
}

void TGadgetWindow::SetupWindow() {
  TWindow::SetupWindow();
  LayoutSession();
}

void TGadgetWindow::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  LayoutGadgets();
  // Gadgets may have moved, so the whole window is repainted and not just the newly exposed strip.
  Invalidate(true);
}

void TGadgetWindow::Paint(TDC& dc, bool erase, TRect& rect) { PaintGadgets(dc, erase, rect); }

void TGadgetWindow::PaintGadgets(TDC& dc, bool, TRect& rect) {
  HGDIOBJ oldFont = ::SelectObject(dc, *Font);
  for (TGadget* g = Gadgets; g; g = g->Next) {
    const TRect& b = g->GetBounds();
    if (!b.Touches(rect)) continue;
    // Each gadget draws from (0, 0) inside its own clip. Saving and restoring undoes the origin,
    // the clip and whatever the gadget selected, so nothing leaks into the next one.
    int saved = dc.SaveDC();
    dc.OffsetViewportOrg(b.TopLeft());
    dc.IntersectClipRect(TRect(0, 0, b.Width(), b.Height()));
    g->Paint(dc);
    dc.RestoreDC(saved);
  }
  ::SelectObject(dc, oldFont);
}

// ---- the mouse ----

namespace {
// A point (45, 10) over a gadget at (40, 2) becomes (5, 8).
TPoint Relative(const TGadget& g, const TPoint& p) {
  return TPoint(p.x - g.GetBounds().left, p.y - g.GetBounds().top);
}
}  // namespace

void TGadgetWindow::SetAtMouse(TGadget* gadget, uint modKeys, const TPoint& point) {
  if (gadget == AtMouse) return;
  TGadget* old = AtMouse;
  // Updated before the handlers run, so they already see the new state. Leave comes before enter,
  // so a hint the old gadget withdraws cannot wipe the new one's.
  AtMouse = gadget;
  if (old) {
    TPoint p = Relative(*old, point);
    old->MouseLeave(modKeys, p);
  }
  if (gadget) {
    TPoint p = Relative(*gadget, point);
    gadget->MouseEnter(modKeys, p);
    // Windows sends WM_MOUSELEAVE once per request, so it is asked for again on each enter.
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, HWindow, 0};
    ::TrackMouseEvent(&tme);
  }
}

void TGadgetWindow::EvMouseMove(uint modKeys, TPoint& point) {
  // During a capture AtMouse stays as it is; EvLButtonUp brings it up to date afterwards.
  if (Capture) {
    TPoint p = Relative(*Capture, point);
    Capture->MouseMove(modKeys, p);
    return;
  }
  TGadget* g = GadgetFromPoint(point);
  SetAtMouse(g, modKeys, point);
  if (g) {
    TPoint p = Relative(*g, point);
    g->MouseMove(modKeys, p);
  }
}

LRESULT TGadgetWindow::EvMouseLeave(WPARAM, LPARAM) {
  if (!Capture) {
    // WM_MOUSELEAVE carries no position, so the cursor is asked for one.
    TPoint p;
    ::GetCursorPos(&p);
    ScreenToClient(p);
    SetAtMouse(nullptr, 0, p);
  }
  return 0;
}

void TGadgetWindow::EvLButtonDown(uint modKeys, TPoint& point) {
  TGadget* g = GadgetFromPoint(point);
  // A click may arrive without a move before it. Disabled gadgets still get enter and leave, but
  // no button press.
  SetAtMouse(g, modKeys, point);
  if (g && g->GetEnabled()) {
    TPoint p = Relative(*g, point);
    g->LButtonDown(modKeys, p);
  }
}

void TGadgetWindow::EvLButtonUp(uint modKeys, TPoint& point) {
  TGadget* g = Capture ? Capture : GadgetFromPoint(point);
  // The captor gets its release even if it was disabled meanwhile, so that a press can end.
  if (g && (g == Capture || g->GetEnabled())) {
    TPoint p = Relative(*g, point);
    g->LButtonUp(modKeys, p);
  }
  if (!Capture && HWindow) SetAtMouse(GetClientRect().Contains(point) ? GadgetFromPoint(point) : nullptr, modKeys, point);
}

void TGadgetWindow::EvCaptureChanged(HWND newCapture) {
  // The capture is taken away: the gadget holding it sees a release outside itself.
  if (TGadget* g = Capture; g && newCapture != HWindow) {
    TPoint outside(-1, -1);
    g->LButtonUp(0, outside);
    // Covers a gadget whose LButtonUp did not release the capture itself.
    if (Capture == g) GadgetReleaseCapture(*g);
  }
  DefaultProcessing();
}

// One gadget holds the capture at a time: a second one gets false, while the holder may ask again.
bool TGadgetWindow::GadgetSetCapture(TGadget& gadget) {
  if (Capture && Capture != &gadget) return false;
  Capture = &gadget;
  if (HWindow && GetCapture() != HWindow) SetCapture();
  return true;
}

void TGadgetWindow::GadgetReleaseCapture(TGadget& gadget) {
  if (Capture != &gadget) return;
  // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with Capture still set
  // the gadget would get a second release.
  Capture = nullptr;
  if (HWindow) {
    KillTimer(kRepeatTimer);
    if (GetCapture() == HWindow) ReleaseCapture();
  }
}

// Setting the same timer id again replaces its interval, which is how 400 ms turns into 100 ms
// after the first tick.
void TGadgetWindow::StartRepeat(uint delay) {
  if (HWindow) SetTimer(kRepeatTimer, delay);
}

void TGadgetWindow::EvTimer(uint timerId) {
  if (timerId != kRepeatTimer) {
    DefaultProcessing();
    return;
  }
  auto* button = dynamic_cast<TButtonGadget*>(Capture);
  // Dragging off the button clears Pressed and so stops the timer here; BeginPressed starts it
  // again when the pointer returns.
  if (!button || !button->Pressed || !button->Repeat) {
    KillTimer(kRepeatTimer);
    return;
  }
  button->PostCommand();
  StartRepeat(100);
}

void TGadgetWindow::EvSysColorChange() {
  for (TGadget* g = Gadgets; g; g = g->Next) g->SysColorChange();
  DefaultProcessing();
}

// ---- hints and command enabling ----

void TGadgetWindow::SetHintCommand(int id) {
  // Only the nearest decorated frame up the parent chain gets the hint.
  for (TWindow* w = Parent; w; w = w->Parent)
    if (auto* frame = dynamic_cast<TDecoratedFrame*>(w)) {
      frame->SetHintCommand(id);
      return;
    }
}

// Finds the nearest frame above; with null, buttons neither post commands nor ask for enabling.
TFrameWindow* TGadgetWindow::GetCommandFrame() const {
  for (TWindow* w = Parent; w; w = w->Parent)
    if (auto* frame = dynamic_cast<TFrameWindow*>(w)) return frame;
  return nullptr;
}

bool TGadgetWindow::IdleAction(long idleCount) {
  // Enabling runs once per idle period, on its first pass.
  if (idleCount == 0) {
    for (TGadget* g = Gadgets; g;) {
      TGadget* next = g->Next;  // an enabler's handler may not remove gadgets, but be safe
      g->CommandEnable();
      g = next;
    }
  }
  return TWindow::IdleAction(idleCount);
}

// ---- control bar and status bar ----

TControlBar::TControlBar(TWindow* parent, TTileDirection direction, TFont* font, TModule* module)
    : TGadgetWindow(parent, direction, font, module) {}

TStatusBar::TStatusBar(TWindow* parent, TFont* font, TModule* module)
    : TGadgetWindow(parent, Horizontal, font, module) {}

TTextGadget* TStatusBar::GetHintGadget() const {
  for (TGadget* g = FirstGadget(); g; g = g->NextGadget())
    if (auto* t = dynamic_cast<TTextGadget*>(g)) return t;
  return nullptr;
}

// Null ends the hint. The former text is saved only when no hint is showing: with "Ready", then
// hints "Open" and "Save", then null, the field returns to "Ready" and not to "Open".
void TStatusBar::SetHintText(const char* text) {
  TTextGadget* g = GetHintGadget();
  if (!g) return;
  if (text) {
    if (!ShowingHint) SavedText = g->GetText();
    ShowingHint = true;
    HintShown = text;
    g->SetText(text);
  } else if (ShowingHint) {
    ShowingHint = false;
    // A text set while the hint showed stays.
    if (HintShown == g->GetText()) g->SetText(SavedText.c_str());
  }
  if (HWindow) UpdateWindow();
}
