/*
 * Implements frame windows and the MDI frame, client and child. A command starts at the window
 * GetCommandTarget names and climbs to the frame, then the application; menu items are enabled
 * along the same path when a popup opens. Activating an MDI child merges its menu descriptor into
 * the frame's bar, and the frame's own bar returns when no child is active. MergedMenu records a
 * bar with shared popups, which must be freed with OwlFreeSharedBar and not DestroyMenu.
 */
#include "owlapp.h"
#include "owlframe.h"
#include "owlinternal.h"

#include "wintext.h"

// ---- frame window ----

DEFINE_RESPONSE_TABLE1(TFrameWindow, TWindow)
  EV_WM_INITMENUPOPUP,
  EV_WM_SIZE,
  EV_WM_SETFOCUS,
END_RESPONSE_TABLE;

TFrameWindow::TFrameWindow() = default;

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd,
                           bool shrinkToClient, TModule* module) {
  TWindow::Init(parent, title, module);
  Attr.Style = WS_OVERLAPPEDWINDOW;
  Attr.X = Attr.Y = Attr.W = Attr.H = int(CW_USEDEFAULT);
  Init(clientWnd, shrinkToClient);
}

// Adds to Attr.Style, so a constructor assigns its style first. TMDIChild assigns afterwards and
// therefore names WS_CLIPCHILDREN itself.
void TFrameWindow::Init(TWindow* clientWnd, bool shrinkToClient) {
  Attr.Style |= WS_CLIPCHILDREN;
  if (shrinkToClient) SetFlag(wfShrinkToClient);
  if (clientWnd) SetClientWindow(clientWnd);
}

TFrameWindow::~TFrameWindow() {
  if (MergedMenu) {
    // Taken off the window first, since a window destroys the menu still attached to it and this
    // one is freed here.
    if (HWindow && ::GetMenu(HWindow) == MergedMenu) ::SetMenu(HWindow, nullptr);
    OwlFreeSharedBar(MergedMenu);
  }
  delete MenuDescr;
}

void TFrameWindow::RemoveChild(TWindow* child) {
  if (child && child == ClientWnd) ClientWnd = nullptr;
  TWindow::RemoveChild(child);
}

// Returns the former client, neither destroyed nor hidden; dealing with it is up to the caller.
// Null just detaches.
TWindow* TFrameWindow::SetClientWindow(TWindow* clientWnd) {
  TWindow* old = ClientWnd;
  ClientWnd = clientWnd;
  if (!clientWnd) return old;
  if (clientWnd->Parent != this) clientWnd->SetParent(this);
  if (!clientWnd->HWindow) {
    // A client is a child filling the frame, whatever it was made as.
    uint32 style = clientWnd->Attr.Style;
    uint32 keep = style & (WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    // WS_CAPTION is two bits, one of them WS_BORDER, so only a match on both means a caption. A
    // plain border has just the one and is kept.
    if ((style & WS_CAPTION) != WS_CAPTION) keep |= style & WS_BORDER;  // a border asked for, not a caption's
    clientWnd->Attr.Style = WS_CHILD | WS_VISIBLE | keep;
    if (clientWnd->Attr.X == int(CW_USEDEFAULT)) clientWnd->Attr.X = clientWnd->Attr.Y = 0;
    if (clientWnd->Attr.W == int(CW_USEDEFAULT)) clientWnd->Attr.W = clientWnd->Attr.H = 0;
    if (HWindow) clientWnd->Create();
  }
  if (HWindow && clientWnd->HWindow) {
    TRect r = GetClientRect();
    // The new size is the client's plus what the frame's edges and menu take. A 400-wide window
    // with 384 of client area spends 16, so a 200-wide client makes it 216.
    if (IsFlagSet(wfShrinkToClient)) {
      TRect c = clientWnd->GetWindowRect();
      TRect w = GetWindowRect();
      ::SetWindowPos(HWindow, nullptr, 0, 0, w.Width() - r.Width() + c.Width(),
                     w.Height() - r.Height() + c.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      r = GetClientRect();
    }
    clientWnd->MoveWindow(r, true);
  }
  return old;
}

void TFrameWindow::SetupWindow() {
  // This first bar is not put in MergedMenu; MergeMenu and RestoreMenu find it through GetMenu.
  if (MenuDescr && !::GetMenu(HWindow)) SetMenu(MenuDescr->MakeMenuBar());
  TWindow::SetupWindow();
  if (ClientWnd && ClientWnd->HWindow) {
    if (IsFlagSet(wfShrinkToClient)) {
      TRect c = ClientWnd->GetWindowRect();
      TRect r = GetClientRect();
      TRect w = GetWindowRect();
      ::SetWindowPos(HWindow, nullptr, 0, 0, w.Width() - r.Width() + c.Width(),
                     w.Height() - r.Height() + c.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ClientWnd->MoveWindow(GetClientRect(), true);
  }
}

// The menu is loaded even without a window, to prove that the id is good; then only the id is
// kept.
bool TFrameWindow::AssignMenu(TResId menuResId) {
  TModule* m = GetModule();
  HMENU menu = m ? m->LoadMenu(menuResId) : nullptr;
  if (!menu) return false;
  Attr.Menu = menuResId;
  if (HWindow) {
    HMENU old = ::GetMenu(HWindow);
    SetMenu(menu);
    // A bar held in MergedMenu shares its popups and is left for OwlFreeSharedBar.
    if (old && old != MergedMenu) ::DestroyMenu(old);
  } else {
    ::DestroyMenu(menu);
  }
  return true;
}

bool TFrameWindow::SetMenu(HMENU newMenu) {
  if (!HWindow) return false;
  bool ok = ::SetMenu(HWindow, newMenu);
  ::DrawMenuBar(HWindow);
  return ok;
}

void TFrameWindow::SetMenuDescr(const TMenuDescr& menuDescr) {
  delete MenuDescr;
  MenuDescr = new TMenuDescr(menuDescr);
  if (HWindow) RestoreMenu();
}

bool TFrameWindow::MergeMenu(const TMenuDescr& childMenuDescr) {
  if (!MenuDescr || !HWindow) return false;
  HMENU bar = MenuDescr->Merge(childMenuDescr);
  HMENU old = MergedMenu;
  HMENU current = ::GetMenu(HWindow);
  SetMenu(bar);
  MergedMenu = bar;
  // Freed only after the new bar is on the window, which would otherwise hold a dead menu for a
  // moment. With MergedMenu empty, the bar found on the window beforehand is freed instead.
  if (old) OwlFreeSharedBar(old);
  else if (current && current != bar) OwlFreeSharedBar(current);
  return true;
}

bool TFrameWindow::RestoreMenu() {
  if (!HWindow) return false;
  HMENU current = ::GetMenu(HWindow);
  HMENU bar = nullptr;
  if (MenuDescr)
    bar = MenuDescr->MakeMenuBar();
  else if (!Attr.Menu.IsNull() && GetModule())
    bar = GetModule()->LoadMenu(Attr.Menu);
  if (!bar) return false;
  SetMenu(bar);
  HMENU old = MergedMenu;
  // A bar made from the descriptor shares its popups: free it the same way later.
  MergedMenu = MenuDescr ? bar : nullptr;
  if (old) OwlFreeSharedBar(old);
  else if (current && current != bar) {
    if (MenuDescr) OwlFreeSharedBar(current);
    else ::DestroyMenu(current);
  }
  return true;
}

bool TFrameWindow::SetIcon(TModule* module, TResId resId) {
  HICON icon = module ? module->LoadIcon(resId) : ::LoadIconW(nullptr, resId);
  if (!icon) return false;
  IconHandle = icon;
  if (HWindow) {
    SendMessage(WM_SETICON, ICON_BIG, LPARAM(icon));
    SendMessage(WM_SETICON, ICON_SMALL, LPARAM(icon));
  }
  return true;
}

// Focus inside this frame wins. With the focus elsewhere, commands begin at the client, so they
// still reach it.
HWND TFrameWindow::GetCommandTarget() {
  HWND focus = ::GetFocus();
  if (focus && (focus == HWindow || ::IsChild(HWindow, focus))) return focus;
  return ClientWnd && ClientWnd->HWindow ? ClientWnd->HWindow : HWindow;
}

LRESULT TFrameWindow::EvCommand(uint id, HWND hWndCtl, uint notifyCode) {
  if (hWndCtl) return TWindow::EvCommand(id, hWndCtl, notifyCode);
  // From the command target up through its parents to this frame, then the application.
  HWND target = GetCommandTarget();
  // Windows without a TWindow object are stepped over, but their parents are still asked. The loop
  // stops short of the frame, which the next call asks once.
  for (HWND h = target; h && h != HWindow; h = ::GetParent(h))
    if (TWindow* w = GetWindowPtr(h))
      if (w->RouteCommand(id)) return 0;
  if (RouteCommand(id)) return 0;
  if (TApplication* app = GetApplication())
    if (app->RouteCommand(id)) return 0;
  // Exit that nobody took closes the frame as its close box does.
  if (id == CM_EXIT) {
    PostMessage(WM_CLOSE);
    return 0;
  }
  return DefaultProcessing();
}

// Must keep the same order as EvCommand, or a menu could offer an item that nobody would carry
// out. CM_EXIT counts as claimed because EvCommand closes the frame for it.
bool TFrameWindow::RouteEnable(TCommandEnabler& enabler) {
  HWND target = GetCommandTarget();
  for (HWND h = target; h && h != HWindow; h = ::GetParent(h))
    if (TWindow* w = GetWindowPtr(h))
      if (w->RouteCommandEnable(enabler)) return true;
  if (RouteCommandEnable(enabler)) return true;
  if (TApplication* app = GetApplication())
    if (app->RouteCommandEnable(enabler)) return true;
  return enabler.GetId() == CM_EXIT;  // the frame's own, enabled
}

void TFrameWindow::EvCommandEnable(TCommandEnabler& enabler) {
  if (!RouteEnable(enabler)) enabler.Enable(false);
}

void TFrameWindow::EvInitMenuPopup(HMENU popupMenu, uint index, bool sysMenu) {
  if (!sysMenu && popupMenu) {
    int count = ::GetMenuItemCount(popupMenu);
    for (int i = 0; i < count; ++i) {
      uint id = ::GetMenuItemID(popupMenu, i);
      // Past these tests an unclaimed id is disabled by EvCommandEnable, which would grey the MDI
      // window list if its ids were let through.
      if (id == 0 || id == uint(-1) || id >= kFirstMDIChild) continue;  // separators, popups, MDI list
      TMenuItemEnabler enabler(popupMenu, id, HWindow, i);
      EvCommandEnable(enabler);
    }
  }
  (void)index;
  DefaultProcessing();
}

void TFrameWindow::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  // A minimized frame has no useful client area, and an MDI client is sized by DefFrameProcW.
  if (sizeType != SIZE_MINIMIZED && ClientWnd && ClientWnd->HWindow && !dynamic_cast<TMDIClient*>(ClientWnd))
    ClientWnd->MoveWindow(GetClientRect(), true);
}

void TFrameWindow::EvSetFocus(HWND) {
  DefaultProcessing();
  if (ClientWnd && ClientWnd->HWindow && !IsIconic() && !dynamic_cast<TMDIClient*>(ClientWnd))
    ClientWnd->SetFocus();
}

bool TFrameWindow::PreProcessMsg(MSG& msg) {
  if (TWindow::PreProcessMsg(msg)) return true;
  return KeyboardHandling && ::IsDialogMessageW(HWindow, &msg);
}

bool TFrameWindow::IdleAction(long idleCount) { return TWindow::IdleAction(idleCount); }

// ---- MDI client ----

DEFINE_RESPONSE_TABLE1(TMDIClient, TWindow)
  EV_COMMAND(CM_CASCADECHILDREN, CmCascadeChildren),
  EV_COMMAND(CM_TILECHILDREN, CmTileChildren),
  EV_COMMAND(CM_TILECHILDRENHORIZ, CmTileChildrenHoriz),
  EV_COMMAND(CM_ARRANGEICONS, CmArrangeIcons),
  EV_COMMAND(CM_CLOSECHILDREN, CmCloseChildren),
  EV_COMMAND(CM_CREATECHILD, CmCreateChild),
  EV_COMMAND_ENABLE(CM_CASCADECHILDREN, CmChildActionEnable),
  EV_COMMAND_ENABLE(CM_TILECHILDREN, CmChildActionEnable),
  EV_COMMAND_ENABLE(CM_TILECHILDRENHORIZ, CmChildActionEnable),
  EV_COMMAND_ENABLE(CM_ARRANGEICONS, CmChildActionEnable),
  EV_COMMAND_ENABLE(CM_CLOSECHILDREN, CmChildActionEnable),
END_RESPONSE_TABLE;

// The system reads ClientAttr through Attr.Param while creating the MDI client, so it is a member
// and not a local. Window-list ids count up from kFirstMDIChild.
TMDIClient::TMDIClient(TModule* module) : TWindow(nullptr, nullptr, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
  Attr.X = Attr.Y = Attr.W = Attr.H = 0;
  ClientAttr.hWindowMenu = nullptr;
  ClientAttr.idFirstChild = kFirstMDIChild;
  Attr.Param = &ClientAttr;
}

TMDIClient::~TMDIClient() = default;

bool TMDIClient::PerformCreate(int menuOrId) {
  // Looked up here and not in the constructor, because the frame needs a window before its menu
  // can be asked for.
  if (auto* frame = dynamic_cast<TMDIFrame*>(Parent))
    ClientAttr.hWindowMenu = frame->FindChildMenu(::GetMenu(frame->HWindow));
  Attr.Param = &ClientAttr;
  if (!TWindow::PerformCreate(menuOrId)) return false;
  // It paints through this object (Paint), though its class is the system's.
  ClearFlag(wfPredefinedClass);
  return true;
}

TMDIChild* TMDIClient::GetActiveMDIChild() const {
  if (!HWindow) return nullptr;
  HWND h = HWND(SendMessage(WM_MDIGETACTIVE));
  return dynamic_cast<TMDIChild*>(GetWindowPtr(h));
}

// Works in two passes: the children are asked before the first is closed, so if the third of three
// refuses, the other two stay open. The list is copied since shutting a child down can change
// Children.
bool TMDIClient::CloseChildren() {
  std::vector<TMDIChild*> children;
  for (TWindow* c : Children)
    if (auto* child = dynamic_cast<TMDIChild*>(c)) children.push_back(child);
  for (TMDIChild* c : children)
    if (c->HWindow && !c->CanClose()) return false;
  for (TMDIChild* c : children) c->ShutDownWindow();
  return true;
}

TMDIChild* TMDIClient::InitChild() { return new TMDIChild(*this); }

TMDIChild* TMDIClient::CreateChild() {
  TMDIChild* child = InitChild();
  if (!child) return nullptr;
  if (!child->Create()) {
    delete child;
    return nullptr;
  }
  return child;
}

void TMDIClient::CascadeChildren() { SendMessage(WM_MDICASCADE); }
void TMDIClient::TileChildren(int tile) { SendMessage(WM_MDITILE, WPARAM(tile)); }
void TMDIClient::ArrangeIcons() { SendMessage(WM_MDIICONARRANGE); }

void TMDIClient::CmChildActionEnable(TCommandEnabler& enabler) {
  bool any = false;
  for (TWindow* c : Children)
    if (dynamic_cast<TMDIChild*>(c) && c->HWindow) any = true;
  enabler.Enable(any);
}

// ---- MDI frame ----

TMDIFrame::TMDIFrame() = default;

TMDIFrame::TMDIFrame(const char* title, TResId menuResId, TMDIClient& clientWnd, TModule* module) {
  TWindow::Init(nullptr, title, module);
  Attr.Style = WS_OVERLAPPEDWINDOW;
  Attr.X = Attr.Y = Attr.W = Attr.H = int(CW_USEDEFAULT);
  TFrameWindow::Init(&clientWnd, false);
  Init(menuResId);
}

TMDIFrame::TMDIFrame(const char* title, TResId menuResId, TModule* module) {
  TWindow::Init(nullptr, title, module);
  Attr.Style = WS_OVERLAPPEDWINDOW;
  Attr.X = Attr.Y = Attr.W = Attr.H = int(CW_USEDEFAULT);
  TFrameWindow::Init(new TMDIClient(module), false);
  Init(menuResId);
}

void TMDIFrame::Init(TResId menuResId) {
  Attr.Menu = menuResId;
  Attr.Style |= WS_CLIPCHILDREN;
}

void TMDIFrame::SetupWindow() { TFrameWindow::SetupWindow(); }

// DefFrameProcW must replace the ordinary default: it sizes the client, handles the window-list
// ids and MDI system commands, and needs the client's handle for that.
LRESULT TMDIFrame::DefWindowProc(uint msg, WPARAM wParam, LPARAM lParam) {
  HWND client = ClientWnd ? ClientWnd->HWindow : nullptr;
  return ::DefFrameProcW(HWindow, client, msg, wParam, lParam);
}

HWND TMDIFrame::GetCommandTarget() {
  HWND focus = ::GetFocus();
  // IsChild is false for the frame itself, so with the focus on the frame, commands still start at
  // the active child, unlike in TFrameWindow.
  if (focus && ::IsChild(HWindow, focus)) return focus;
  if (TMDIClient* client = GetClientWindow()) {
    if (TMDIChild* child = client->GetActiveMDIChild()) return child->HWindow;
    return client->HWindow;
  }
  return HWindow;
}

// Finds the popup that gets the list of open children. It first looks, from the right, for one
// holding an MDI window command. Failing that, it counts the popups ahead of the window group:
// counts of 2, 1 and 0 give position 3, and a negative count adds nothing.
HMENU TMDIFrame::FindChildMenu(HMENU menuBar) const {
  if (!menuBar) return nullptr;
  int count = ::GetMenuItemCount(menuBar);
  for (int i = count - 1; i >= 0; --i) {
    HMENU popup = ::GetSubMenu(menuBar, i);
    if (!popup) continue;
    int n = ::GetMenuItemCount(popup);
    for (int j = 0; j < n; ++j) {
      uint id = ::GetMenuItemID(popup, j);
      if (id >= CM_CASCADECHILDREN && id <= CM_CREATECHILD) return popup;
    }
  }
  if (MenuDescr) {  // the first popup of the window group
    int pos = 0;
    for (int g = 0; g < TMenuDescr::WindowGroup; ++g) pos += std::max(0, MenuDescr->GetGroupCount(g));
    if (MenuDescr->GetGroupCount(TMenuDescr::WindowGroup) > 0 && pos < count)
      return ::GetSubMenu(menuBar, pos);
  }
  return nullptr;
}

bool TMDIFrame::SetMenu(HMENU newMenu) {
  if (!HWindow) return false;
  TMDIClient* client = GetClientWindow();
  // WM_MDISETMENU also tells the client which popup now holds the window list, which plain SetMenu
  // does not. Until the client has a window, the base version does the job.
  if (client && client->HWindow) {
    client->SendMessage(WM_MDISETMENU, WPARAM(newMenu), LPARAM(FindChildMenu(newMenu)));
    ::DrawMenuBar(HWindow);
    return true;
  }
  return TFrameWindow::SetMenu(newMenu);
}

bool TMDIFrame::PreProcessMsg(MSG& msg) {
  TMDIClient* client = GetClientWindow();
  if (client && client->HWindow && ::TranslateMDISysAccel(client->HWindow, &msg)) return true;
  return TFrameWindow::PreProcessMsg(msg);
}

// ---- MDI child ----

DEFINE_RESPONSE_TABLE1(TMDIChild, TFrameWindow)
  EV_WM_MDIACTIVATE,
END_RESPONSE_TABLE;

TMDIChild::TMDIChild() = default;

TMDIChild::TMDIChild(TMDIClient& parent, const char* title, TWindow* clientWnd, bool shrinkToClient,
                     TModule* module) {
  TWindow::Init(&parent, title, module);
  TFrameWindow::Init(clientWnd, shrinkToClient);
  Init(parent);
}

void TMDIChild::Init(TMDIClient&) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Attr.X = Attr.Y = Attr.W = Attr.H = int(CW_USEDEFAULT);
  SetFlag(wfMDIChild);
}

TMDIChild::~TMDIChild() {
  // Done here while the object is still a TMDIChild; from a base destructor the call would miss
  // this class's Destroy and its WM_MDIDESTROY.
  if (HWindow) Destroy();
}

bool TMDIChild::PerformCreate(int) {
  if (!Parent || !Parent->HWindow) return false;
  std::wstring cls = win::Wide(GetClassName());
  std::wstring title = win::Wide(Title ? Title : "");
  MDICREATESTRUCTW mcs{};
  mcs.szClass = cls.c_str();
  mcs.szTitle = title.c_str();
  mcs.hOwner = OwlInstance();
  mcs.x = Attr.X;
  mcs.y = Attr.Y;
  mcs.cx = Attr.W;
  mcs.cy = Attr.H;
  mcs.style = Attr.Style & ~WS_VISIBLE;
  mcs.lParam = LPARAM(Attr.Param);
  // Names this object for the messages that arrive before SendMessageW returns. Afterwards the
  // entry is cleared only if it is still this one, so another window's is not wiped.
  OwlSetCreatingWindow(this);
  HWND h = HWND(::SendMessageW(Parent->HWindow, WM_MDICREATE, 0, LPARAM(&mcs)));
  if (OwlCreatingWindow() == this) OwlSetCreatingWindow(nullptr);
  if (!h) return false;
  if (!HWindow) AttachHandle(h);
  if (Attr.Style & WS_VISIBLE) ::ShowWindow(h, SW_SHOW);
  return true;
}

void TMDIChild::Destroy(int retVal) {
  if (!HWindow) return;
  // The client has to remove an MDI child itself, so that it can activate another and update its
  // window list. retVal is not used on that path.
  if (Parent && Parent->HWindow && !IsFlagSet(wfAlias))
    ::SendMessageW(Parent->HWindow, WM_MDIDESTROY, WPARAM(HWindow), 0);
  else
    TWindow::Destroy(retVal);
}

LRESULT TMDIChild::DefWindowProc(uint msg, WPARAM wParam, LPARAM lParam) {
  if (PrevProc) return ::CallWindowProcW(PrevProc, HWindow, msg, wParam, lParam);
  return ::DefMDIChildProcW(HWindow, msg, wParam, lParam);
}

// Passes over TFrameWindow's version, so KeyboardHandling has no effect in an MDI child.
bool TMDIChild::PreProcessMsg(MSG& msg) { return TWindow::PreProcessMsg(msg); }

void TMDIChild::EvMDIActivate(HWND hWndActivated, HWND hWndDeactivated) {
  DefaultProcessing();
  if (!MenuDescr || !Parent) return;
  auto* frame = dynamic_cast<TFrameWindow*>(Parent->Parent);
  if (!frame) return;
  // On a switch between children only the one activated acts. The frame's own bar comes back when
  // hWndActivated is null, with no child left active.
  if (hWndActivated == HWindow)
    frame->MergeMenu(*MenuDescr);
  else if (hWndDeactivated == HWindow && !hWndActivated)
    frame->RestoreMenu();
}
