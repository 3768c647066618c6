/*
 * Arranges toolbars, status bars and similar windows along the edges of a frame and gives the
 * client window the space left over. Insert records each decoration with its edge, and Layout
 * works through that list whenever the frame is set up, resized or changed. Menu selection also
 * passes through here, to show a hint in the status bar. The MDI variant joins the same layout to
 * an MDI client.
 */
#include "owlapp.h"
#include "owldecframe.h"

#include <algorithm>

// ---- decorated frame ----

DEFINE_RESPONSE_TABLE1(TDecoratedFrame, TFrameWindow)
  EV_WM_SIZE,
  EV_WM_MENUSELECT,
END_RESPONSE_TABLE;

TDecoratedFrame::TDecoratedFrame() = default;

TDecoratedFrame::TDecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd,
                                 bool trackMenuSelection, TModule* module) {
  // The base parts are set up by explicit Init calls, with the window part first because the frame
  // part builds on it.
  TWindow::Init(parent, title, module);
  Attr.Style = WS_OVERLAPPEDWINDOW;
  Attr.X = Attr.Y = Attr.W = Attr.H = int(CW_USEDEFAULT);
  TFrameWindow::Init(clientWnd, false);
  Init(trackMenuSelection);
}

void TDecoratedFrame::Init(bool trackMenuSelection) { TrackMenuSelection = trackMenuSelection; }

// Inserting a window again moves it to the end of the list, and order matters: the earlier of two
// bars on one edge lies further out. Location None changes nothing. The window is created at once
// only if the frame already exists.
void TDecoratedFrame::Insert(TWindow& decoration, TLocation location) {
  if (location == None) return;
  auto it = std::find_if(Decorations.begin(), Decorations.end(),
                         [&](const TDecoration& d) { return d.Window == &decoration; });
  if (it != Decorations.end()) Decorations.erase(it);
  Decorations.push_back(TDecoration{&decoration, location});
  if (decoration.Parent != this) decoration.SetParent(this);
  decoration.Attr.Style |= WS_CLIPSIBLINGS;
  if (auto* bar = dynamic_cast<TGadgetWindow*>(&decoration))
    bar->SetDirection(location == Top || location == Bottom ? TGadgetWindow::Horizontal : TGadgetWindow::Vertical);
  if (HWindow && !decoration.HWindow) decoration.Create();
  Layout();
}

TDecoratedFrame::TLocation TDecoratedFrame::GetLocation(TWindow& decoration) const {
  for (const TDecoration& d : Decorations)
    if (d.Window == &decoration) return d.Location;
  return None;
}

// Returns the first status bar in insertion order, or null when there is none.
TStatusBar* TDecoratedFrame::GetStatusBar() const {
  for (const TDecoration& d : Decorations)
    if (auto* bar = dynamic_cast<TStatusBar*>(d.Window)) return bar;
  return nullptr;
}

namespace {
// A gadget window asks for the size of its gadgets; other decorations keep theirs.
TSize DecorationSize(TWindow& w) {
  if (auto* bar = dynamic_cast<TGadgetWindow*>(&w)) {
    TSize s;
    bar->GetDesiredSize(s);
    return s;
  }
  return w.GetWindowRect().Size();
}
}  // namespace

// Each decoration takes its strip off the remaining rectangle. In a 400 by 300 area with a top bar
// of 30, a bottom bar of 20 and a left bar of 50, the left bar runs from 30 to 280 and the client
// gets 50,30 to 400,280.
void TDecoratedFrame::Layout() {
  if (!HWindow) return;
  // Decorations gone from the children (deleted by their owner) are forgotten.
  Decorations.erase(std::remove_if(Decorations.begin(), Decorations.end(),
                                   [&](const TDecoration& d) {
                                     // Only the pointers are compared, since a deleted window must
                                     // not be touched. This has to come before the loops that use
                                     // them.
                                     return std::find(Children.begin(), Children.end(), d.Window) == Children.end();
                                   }),
                    Decorations.end());
  TRect r = GetClientRect();
  // Top and bottom span the width; the sides fill the height between them.
  for (TLocation place : {Top, Bottom, Left, Right})
    for (const TDecoration& d : Decorations) {
      TWindow& w = *d.Window;
      // A decoration hidden by itself takes no room; a frame not shown yet places them all.
      if (d.Location != place || !w.HWindow || !(w.GetStyle() & WS_VISIBLE)) continue;
      TSize s = DecorationSize(w);
      TRect b;
      switch (place) {
        // The strip is computed before the edge moves, as b needs the old value of r.
        case Top: b = TRect(r.left, r.top, r.right, r.top + s.cy), r.top = b.bottom; break;
        case Bottom: b = TRect(r.left, r.bottom - s.cy, r.right, r.bottom), r.bottom = b.top; break;
        case Left: b = TRect(r.left, r.top, r.left + s.cx, r.bottom), r.left = b.right; break;
        default: b = TRect(r.right - s.cx, r.top, r.right, r.bottom), r.right = b.left; break;
      }
      w.MoveWindow(b, true);
    }
  if (ClientWnd && ClientWnd->HWindow)
    ClientWnd->MoveWindow(TRect(r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)), true);
}

// A negative id clears the hint. The loaded string lasts only until the end of the statement that
// passes it.
void TDecoratedFrame::SetHintCommand(int id) {
  TStatusBar* bar = GetStatusBar();
  if (!bar) return;
  if (id < 0) {
    bar->SetHintText(nullptr);
    return;
  }
  TModule* module = GetModule();
  bar->SetHintText(module ? module->LoadString(uint(id)).c_str() : "");
}

// Returns the previous client window; a null argument leaves the frame without one.
TWindow* TDecoratedFrame::SetClientWindow(TWindow* clientWnd) {
  TWindow* old = TFrameWindow::SetClientWindow(clientWnd);
  if (clientWnd) clientWnd->Attr.Style |= WS_CLIPSIBLINGS;
  Layout();
  return old;
}

void TDecoratedFrame::SetupWindow() {
  TFrameWindow::SetupWindow();
  // Decorations inserted before the frame had a window get their first placement here, as Layout
  // returned early until now.
  Layout();
}

void TDecoratedFrame::EvSize(uint sizeType, TSize& size) {
  TFrameWindow::EvSize(sizeType, size);
  // A minimized frame has no useful client area, so the old placement is kept.
  if (sizeType != SIZE_MINIMIZED) Layout();
}

// Flags of 0xFFFF with no menu mean that the menu was closed. For a popup the id is a position and
// not a command, so the hint is cleared, as it is for separators and the system menu.
void TDecoratedFrame::EvMenuSelect(uint menuItemId, uint flags, HMENU menu) {
  if (TrackMenuSelection) {
    bool closed = flags == 0xFFFF && !menu;
    bool command = !(flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU));
    SetHintCommand(!closed && command ? int(menuItemId) : -1);
  }
  DefaultProcessing();
}

// ---- decorated MDI frame ----

TDecoratedMDIFrame::TDecoratedMDIFrame(const char* title, TResId menuResId, TMDIClient& clientWnd,
                                       bool trackMenuSelection, TModule* module) {
  // Repeats the setup steps of the plain decorated frame, with the menu step added once the client
  // is known.
  TWindow::Init(nullptr, title, module);
  Attr.Style = WS_OVERLAPPEDWINDOW;
  Attr.X = Attr.Y = Attr.W = Attr.H = int(CW_USEDEFAULT);
  TFrameWindow::Init(&clientWnd, false);
  TMDIFrame::Init(menuResId);
  TDecoratedFrame::Init(trackMenuSelection);
}

// Goes through the decorated setup so that Layout places the bars around the MDI client.
void TDecoratedMDIFrame::SetupWindow() { TDecoratedFrame::SetupWindow(); }
