/*
 * Ties window objects to Win32 windows and carries each window from creation through messages to
 * destruction. OwlStdWndProc finds the object for a handle and calls its WindowProc, which
 * searches the response tables through Find and runs the handler by Dispatch; what has no handler
 * goes to DefaultProcessing. That works on CurrentEvent, a per-thread stack of the messages being
 * handled. Create makes the window, binds it to its object and runs SetupWindow once, which
 * creates the children. Handlers' exceptions are parked in PendingException until
 * OwlRethrowPending is called outside the window procedure. TScroller keeps a position in units
 * and moves the window's contents and scroll bars to match.
 */
#include "owlapp.h"
#include "owlcontrol.h"
#include "owlframe.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "owlinternal.h"
#include "wintext.h"

namespace {

const wchar_t kObjectProp[] = L"OwlWindowObject";

// The window objects by handle, kept beside the window property that names them: every
// message looks its object up, and reading a property can be a trip to the window server.
std::mutex boundLock;
// Guarded by boundLock. GetWindowPtr reads HWindow through these pointers, so an object must leave
// the map before its memory is freed.
std::unordered_map<HWND, TWindow*> bound;

void Bind(HWND hwnd, TWindow* w) {
  ::SetPropW(hwnd, kObjectProp, w);
  std::lock_guard<std::mutex> hold(boundLock);
  bound[hwnd] = w;
}

void Unbind(HWND hwnd) {
  ::RemovePropW(hwnd, kObjectProp);
  std::lock_guard<std::mutex> hold(boundLock);
  bound.erase(hwnd);
}

// An object that goes is named by no handle, whatever became of its window.
void Forget(const TWindow* w) {
  std::lock_guard<std::mutex> hold(boundLock);
  // Searches by object and not by handle, because HWindow may already be null when the destructor
  // gets here.
  std::erase_if(bound, [w](const auto& entry) { return entry.second == w; });
}

// The message being handled, innermost first; DefaultProcessing works on it.
struct TCurrentEvent {
  TWindow* Win;
  uint Msg;
  WPARAM W;
  LPARAM L;
  // Result of the last default processing of this message, which OwlDefaultResult hands out.
  LRESULT DefResult = 0;
  uint CtlType = 0;
  // Messages nest when a handler sends another one; this link leads back to the outer message.
  TCurrentEvent* Prev;
};

thread_local TCurrentEvent* CurrentEvent = nullptr;
// The object whose window is being created. PerformCreate sets it, and the first message for the
// unknown handle claims it.
thread_local TWindow* CreatingWindow = nullptr;
// An exception must not unwind through the system code that called the window procedure, so it
// waits here.
thread_local std::exception_ptr PendingException;

// Pushes the event for the length of a scope. The destructor pops it also when a handler throws,
// so CurrentEvent never points to a dead stack frame.
struct TEventScope {
  TCurrentEvent Event;
  TEventScope(TWindow* w, uint msg, WPARAM wp, LPARAM lp) : Event{w, msg, wp, lp, 0, 0, CurrentEvent} {
    CurrentEvent = &Event;
  }
  ~TEventScope() { CurrentEvent = Event.Prev; }
};

// Null stays null; otherwise the copy belongs to the caller, who frees it with delete[].
char* CopyText(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  char* p = new char[n + 1];
  std::memcpy(p, text, n + 1);
  return p;
}

bool IsSystemClass(const std::wstring& name) {
  WNDCLASSW wc;
  // Asking with a null instance finds the classes that the system itself registers, such as the
  // standard controls.
  return ::GetClassInfoW(nullptr, name.c_str(), &wc) != 0;
}

}  // namespace

HINSTANCE OwlInstance() { return GetOwlModule().GetInstance(); }
void OwlSetCreatingWindow(TWindow* window) { CreatingWindow = window; }
TWindow* OwlCreatingWindow() { return CreatingWindow; }

void OwlRethrowPending() {
  if (!PendingException) return;
  std::exception_ptr e = PendingException;
  // Cleared before the throw, so that the same exception is not raised a second time.
  PendingException = nullptr;
  std::rethrow_exception(e);
}

LRESULT OwlDefaultResult() { return CurrentEvent ? CurrentEvent->DefResult : 0; }
uint OwlCtlColorType() { return CurrentEvent ? CurrentEvent->CtlType : 0; }

uint OwlRegisterMessage(const char* name) {
  return ::RegisterWindowMessageW(win::Wide(name ? name : "").c_str());
}

// ---- response tables ----

bool TEventHandler::Find(TEventInfo&, TEqualOperator) { return false; }

bool TEventHandler::SearchEntries(const TResponseTableEntry* entries, TEventInfo& info,
                                  TEqualOperator equal) {
  // The table ends at the entry without a dispatcher. The first match wins, and info.Entry is left
  // alone when there is none.
  for (const TResponseTableEntry* e = entries; e->Dispatcher; ++e) {
    bool match = equal ? equal(*e, info)
                       : e->Msg == info.Msg && e->Id == info.Id && e->Code == info.Code;
    if (match) {
      info.Entry = e;
      return true;
    }
  }
  return false;
}

LRESULT TEventHandler::Dispatch(TEventInfo& info, WPARAM wParam, LPARAM lParam) {
  // Needs an info that Find has filled in; without an entry the result is 0.
  return info.Entry ? info.Entry->Dispatcher(info.Object, wParam, lParam) : 0;
}

bool TEventHandler::RouteCommand(uint id) {
  TEventInfo info(WM_COMMAND, id);
  if (!Find(info)) return false;
  Dispatch(info, id, 0);
  return true;
}

bool TEventHandler::RouteCommandEnable(TCommandEnabler& enabler) {
  TEventInfo info(WM_OWL_COMMAND_ENABLE, enabler.GetId());
  if (Find(info)) {
    Dispatch(info, 0, reinterpret_cast<LPARAM>(&enabler));
    return true;
  }
  // With no enable handler, a command that has a handler counts as enabled. If neither is found
  // the enabler isn't touched.
  TEventInfo command(WM_COMMAND, enabler.GetId());
  if (Find(command)) {
    enabler.Enable(true);
    return true;
  }
  return false;
}

// ---- command enablers ----

void TMenuItemEnabler::Enable(bool enable) {
  TCommandEnabler::Enable(enable);
  ::EnableMenuItem(Menu, Position, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
}

void TMenuItemEnabler::SetText(const char* text) {
  std::wstring w = win::Wide(text ? text : "");
  // ModifyMenuW replaces all the item's flags, so the greyed and checked state is read first and
  // passed on with the new text.
  uint state = ::GetMenuState(Menu, Position, MF_BYPOSITION);
  ::ModifyMenuW(Menu, Position, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                Id, w.c_str());
}

void TMenuItemEnabler::SetCheck(int state) {
  ::CheckMenuItem(Menu, Position, MF_BYPOSITION | (state == Checked ? MF_CHECKED : MF_UNCHECKED));
}

// ---- dropped files ----

uint TDropInfo::DragQueryFileCount() const { return ::DragQueryFileW(Handle, 0xFFFFFFFF, nullptr, 0); }

std::string TDropInfo::DragQueryFile(uint index) const {
  uint n = ::DragQueryFileW(Handle, index, nullptr, 0);
  // The length from the first call leaves out the terminating null, so one more character is
  // reserved for it and cut off afterwards.
  std::wstring name(n + 1, L'\0');
  ::DragQueryFileW(Handle, index, name.data(), n + 1);
  name.resize(n);
  return win::Narrow(name);
}

uint TDropInfo::DragQueryFile(uint index, char* name, uint nameSize) const {
  std::string s = DragQueryFile(index);
  // Without a buffer the full length is returned; with one, the count copied. Eight characters
  // into a buffer of five give four and a null, and the result is 4.
  if (!name || !nameSize) return uint(s.size());
  size_t n = std::min<size_t>(s.size(), nameSize - 1);
  std::memcpy(name, s.data(), n);
  name[n] = 0;
  return uint(n);
}

bool TDropInfo::DragQueryPoint(TPoint& point) const { return ::DragQueryPoint(Handle, &point); }

// ---- the window procedure ----

LRESULT CALLBACK OwlStdWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = TWindow::GetWindowPtr(hwnd);
  if (!w) {
    // Messages arrive before CreateWindowExW returns, when the handle is not bound yet. The first
    // of them binds it to the object that PerformCreate announced.
    if (!CreatingWindow) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    w = CreatingWindow;
    // Cleared at once, or another window created by a handler would be bound to the same object.
    CreatingWindow = nullptr;
    w->HWindow = hwnd;
    Bind(hwnd, w);
  }
  LRESULT result = 0;
  {
    TEventScope scope(w, msg, wParam, lParam);
    try {
      result = w->WindowProc(msg, wParam, lParam);
    } catch (...) {
      // The first exception is kept; later ones raised before it is rethrown are dropped.
      if (!PendingException) PendingException = std::current_exception();
    }
  }
  // The last message a window gets. The object is looked up afresh because w may be gone by now,
  // and clearing HWindow tells the rest of the code that the window no longer exists.
  if (msg == WM_NCDESTROY) {
    // The object may have been deleted by its handler; only a live binding is undone.
    if (TWindow* still = TWindow::GetWindowPtr(hwnd)) {
      Unbind(hwnd);
      still->HWindow = nullptr;
      still->PrevProc = nullptr;
      // A window made again runs its set-up again.
      if (!still->IsFlagSet(wfAlias)) still->ClearFlag(wfFullyCreated);
    }
  }
  return result;
}

TWindow* TWindow::GetWindowPtr(HWND hwnd) {
  if (!hwnd) return nullptr;
  {
    std::lock_guard<std::mutex> hold(boundLock);
    // An entry counts only while its object still names the same handle; otherwise the window
    // property decides.
    if (auto it = bound.find(hwnd); it != bound.end() && it->second->HWindow == hwnd) return it->second;
  }
  return static_cast<TWindow*>(::GetPropW(hwnd, kObjectProp));
}

// ---- construction ----

DEFINE_RESPONSE_TABLE(TWindow)
  EV_WM_CREATE,
  EV_WM_CLOSE,
  EV_WM_DESTROY,
  EV_WM_PAINT,
  EV_WM_ERASEBKGND,
  EV_WM_SIZE,
  EV_WM_HSCROLL,
  EV_WM_VSCROLL,
  EV_WM_LBUTTONDOWN,
  EV_WM_SETCURSOR,
  EV_WM_QUERYENDSESSION,
  EV_WM_DRAWITEM,
  EV_WM_MEASUREITEM,
  EV_WM_COMPAREITEM,
  EV_WM_DELETEITEM,
  EV_WM_CTLCOLOR,
END_RESPONSE_TABLE;

TWindow::TWindow() = default;

TWindow::TWindow(TWindow* parent, const char* title, TModule* module) { Init(parent, title, module); }

TWindow::TWindow(HWND handle, TModule* module) {
  Init(nullptr, nullptr, module);
  // An alias wraps a window made elsewhere, so it is marked as set up already, and the destructor
  // will detach it rather than destroy it. Init sets wfAutoCreate, so clearing that flag has to
  // come after it.
  SetFlag(wfAlias | wfFullyCreated);
  ClearFlag(wfAutoCreate);
  AttachHandle(handle);
}

void TWindow::Init(TWindow* parent, const char* title, TModule* module) {
  // The parent of a second call is ignored; title and module fill in only what is still unset.
  if (InitDone) {  // a second Init through another path of a virtual base
    if (title && !Title) Title = CopyText(title);
    if (module && !Module) Module = module;
    return;
  }
  InitDone = true;
  Title = CopyText(title);
  Module = module;
  Flags |= wfAutoCreate;
  if (parent) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
  } else {
    Attr.Style = WS_OVERLAPPEDWINDOW;
    Attr.X = Attr.Y = Attr.W = Attr.H = int(CW_USEDEFAULT);
  }
  if (parent) parent->AddChild(this);
}

TWindow::~TWindow() {
  SetFlag(wfInDestructor);
  if (HWindow) {
    // Destruction of the window runs while the object is already only a TWindow, so handlers
    // overridden in derived classes are no longer reached.
    if (IsFlagSet(wfAlias))
      DetachHandle();
    else {
      HWND h = HWindow;
      // An MDI child has to be destroyed by its MDI client window, which keeps track of its
      // children.
      if (IsFlagSet(wfMDIChild) && ::GetParent(h))
        ::SendMessageW(::GetParent(h), WM_MDIDESTROY, WPARAM(h), 0);
      else
        ::DestroyWindow(h);
      // WM_NCDESTROY normally clears HWindow during the call above; this covers a handle that is
      // still set.
      if (HWindow) DetachHandle();
    }
  }
  while (!Children.empty()) delete Children.back();  // each removes itself
  // Takes this window out of the parent's list, which is also what lets the loop above end when
  // children are deleted.
  if (Parent) Parent->RemoveChild(this);
  Forget(this);
  delete Scroller;
  delete[] Title;
  if (IsFlagSet(wfMainWindow))
    if (TApplication* app = GetApplicationObject()) app->ForgetMainWindow(this);
}

void TWindow::AddChild(TWindow* child) {
  // Adding the same child twice keeps one entry. The child isn't removed from an earlier parent
  // here; SetParent does that first.
  if (child && std::find(Children.begin(), Children.end(), child) == Children.end())
    Children.push_back(child);
  if (child) child->Parent = this;
}

void TWindow::RemoveChild(TWindow* child) {
  auto it = std::find(Children.begin(), Children.end(), child);
  if (it != Children.end()) Children.erase(it);
}

void TWindow::SetParent(TWindow* newParent) {
  if (Parent) Parent->RemoveChild(this);
  Parent = nullptr;
  if (newParent) newParent->AddChild(this);
  if (HWindow) ::SetParent(HWindow, newParent ? newParent->HWindow : nullptr);
}

TModule* TWindow::GetModule() const {
  // The window's own module comes first, then the nearest one up the parent chain, and at the top
  // the application object.
  if (Module) return Module;
  if (Parent) return Parent->GetModule();
  return GetApplicationObject();
}

TApplication* TWindow::GetApplication() const { return GetApplicationObject(); }

int TWindow::GetId() const {
  // A live child window is asked for its id, which may differ from the one in Attr.
  if (HWindow && (GetStyle() & WS_CHILD)) return ::GetDlgCtrlID(HWindow);
  return Attr.Id;
}

TWindow* TWindow::Next() const {
  if (!Parent) return nullptr;
  const auto& c = Parent->Children;
  auto it = std::find(c.begin(), c.end(), this);
  if (it == c.end()) return nullptr;
  ++it;
  // The list is treated as a ring: after the last child comes the first, and an only child is its
  // own neighbour.
  return it == c.end() ? c.front() : *it;
}

TWindow* TWindow::Previous() const {
  if (!Parent) return nullptr;
  const auto& c = Parent->Children;
  auto it = std::find(c.begin(), c.end(), this);
  if (it == c.end()) return nullptr;
  return it == c.begin() ? c.back() : *(it - 1);
}

TWindow* TWindow::ChildWithId(int id) const {
  for (TWindow* c : Children)
    if (c->GetId() == id) return c;
  return nullptr;
}

void TWindow::ForEach(void (*action)(TWindow*, void*), void* args) {
  // Works on a copy, so the action may remove the child it is given. It must not delete a sibling
  // still to come, since the copy would keep the dead pointer.
  std::vector<TWindow*> copy = Children;
  for (TWindow* c : copy) action(c, args);
}

TWindow* TWindow::FirstThat(bool (*test)(TWindow*, void*), void* args) {
  // Walks the live list, so the test must not add or remove children.
  for (TWindow* c : Children)
    if (test(c, args)) return c;
  return nullptr;
}

void TWindow::ForEachChild(const std::function<void(TWindow*)>& action) {
  std::vector<TWindow*> copy = Children;
  for (TWindow* c : copy) action(c);
}

TWindow* TWindow::FirstChildThat(const std::function<bool(TWindow*)>& test) {
  for (TWindow* c : Children)
    if (test(c)) return c;
  return nullptr;
}

// ---- creation ----

const char* TWindow::GetClassName() { return "OwlWindow"; }

void TWindow::GetWindowClass(WNDCLASSW& wc) {
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = OwlStdWndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = OwlInstance();
  wc.hIcon = nullptr;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = nullptr;
}

bool TWindow::Register() {
  std::wstring name = win::Wide(GetClassName());
  WNDCLASSW wc{};
  // A class that exists already, here or in the system, needs no registration and counts as
  // success.
  if (::GetClassInfoW(OwlInstance(), name.c_str(), &wc) || IsSystemClass(name)) return true;
  GetWindowClass(wc);
  wc.lpszClassName = name.c_str();
  // Set again after GetWindowClass, because an override may have changed them and binding during
  // creation depends on OwlStdWndProc being the class's procedure.
  wc.lpfnWndProc = OwlStdWndProc;
  wc.hInstance = OwlInstance();
  return ::RegisterClassW(&wc) != 0;
}

bool TWindow::PerformCreate(int menuOrId) {
  std::wstring cls = win::Wide(GetClassName());
  std::wstring title = win::Wide(Title ? Title : "");
  HWND parent = Parent ? Parent->HWindow : nullptr;
  bool system = IsSystemClass(cls);
  // A system class has its own procedure, so its messages don't pass through OwlStdWndProc during
  // creation. Such a window is not announced and is attached below once its handle is known.
  CreatingWindow = system ? nullptr : this;
  HWND h = ::CreateWindowExW(Attr.ExStyle, cls.c_str(), title.c_str(), Attr.Style, Attr.X, Attr.Y,
                             Attr.W, Attr.H, parent, reinterpret_cast<HMENU>(INT_PTR(menuOrId)),
                             OwlInstance(), Attr.Param);
  if (CreatingWindow == this) CreatingWindow = nullptr;
  if (!h) {
    // The first message may have bound a handle although creation then failed; the object must not
    // keep it.
    if (HWindow) DetachHandle();
    return false;
  }
  if (!HWindow) AttachHandle(h);
  return true;
}

bool TWindow::Create() {
  if (HWindow) return true;
  if (IsFlagSet(wfFromResource)) {
    // For a window from a dialog resource the control exists already; it is looked up by id in the
    // parent and attached instead of created.
    HWND item = Parent && Parent->HWindow ? ::GetDlgItem(Parent->HWindow, Attr.Id) : nullptr;
    if (!item) return false;
    AttachHandle(item);
    PerformSetupAndTransfer();
    return true;
  }
  // A child can't be made before its parent's window. CreateChildren makes it later, when the
  // parent is set up.
  if (Parent && !Parent->HWindow && (Attr.Style & WS_CHILD)) return false;
  if (!Register()) return false;
  INT_PTR menuOrId = 0;
  HMENU menu = nullptr;
  // CreateWindowExW has one parameter for both purposes: the id for a child, the menu handle for
  // other windows.
  if (Attr.Style & WS_CHILD) {
    menuOrId = Attr.Id;
  } else if (!Attr.Menu.IsNull()) {
    TModule* m = GetModule();
    menu = m ? m->LoadMenu(Attr.Menu) : nullptr;
    if (!menu) return false;  // a missing menu resource
    menuOrId = reinterpret_cast<INT_PTR>(menu);
  }
  if (!Attr.AccelTable.IsNull() && !HAccel) {
    TModule* m = GetModule();
    HAccel = m ? m->LoadAccelerators(Attr.AccelTable) : nullptr;
  }
  if (!PerformCreate(int(menuOrId))) {
    // A window destroys its own menu, but here there is no window to take it over.
    if (menu) ::DestroyMenu(menu);
    return false;
  }
  // EvCreate normally did this during WM_CREATE. It is still due for system classes, which were
  // attached after that message had passed.
  if (!IsFlagSet(wfFullyCreated)) PerformSetupAndTransfer();
  // The handle may be gone again if the window was destroyed during its set-up.
  return HWindow != nullptr;
}

void TWindow::AttachHandle(HWND handle) {
  HWindow = handle;
  Bind(handle, this);
  WNDPROC current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(handle, GWLP_WNDPROC));
  // A foreign procedure is kept in PrevProc, and DefWindowProc passes messages on to it. If the
  // class already uses OwlStdWndProc, saving it would make the procedure call itself.
  if (current != OwlStdWndProc) {
    PrevProc = current;
    ::SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwlStdWndProc));
  }
  std::wstring cls(64, L'\0');
  cls.resize(::GetClassNameW(handle, cls.data(), 64));
  // "#32770" is the system's dialog class. It is left out so that EvPaint and EvEraseBkgnd don't
  // hand dialogs over as they do the standard controls.
  if (IsSystemClass(cls) && cls != L"#32770") SetFlag(wfPredefinedClass);
}

void TWindow::DetachHandle() {
  if (!HWindow) return;
  Unbind(HWindow);
  // The old procedure is restored only while ours is still the outermost. If other code has
  // subclassed the window since, writing here would cut that code out of the chain.
  if (PrevProc &&
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(HWindow, GWLP_WNDPROC)) == OwlStdWndProc)
    ::SetWindowLongPtrW(HWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PrevProc));
  PrevProc = nullptr;
  HWindow = nullptr;
}

void TWindow::PerformSetupAndTransfer() {
  // Set before the work, so that Create and EvCreate don't both run the set-up. The transfer comes
  // last because it fills children that SetupWindow creates.
  SetFlag(wfFullyCreated);
  SetupWindow();
  if (TransferBuffer) TransferData(tdSetData);
}

void TWindow::SetupWindow() {
  if (Scroller) {
    Scroller->SetPageSize();
    Scroller->SetSBarRange();
  }
  CreateChildren();
}

void TWindow::CleanupWindow() {}

bool TWindow::CreateChildren() {
  bool ok = true;
  std::vector<TWindow*> copy = Children;
  for (TWindow* c : copy) {
    // Children that have a window already or are not meant for automatic creation are skipped. A
    // failure is remembered, but the remaining children are still created.
    if (c->HWindow || !c->IsFlagSet(wfAutoCreate)) continue;
    if (!c->Create()) ok = false;
    else if (c->IsIconic() && !(c->Attr.Style & WS_CHILD)) {}
  }
  return ok;
}

void TWindow::Destroy(int) {
  if (!HWindow) return;
  // An alias only lets go of the window. In either case the object itself survives this call.
  if (IsFlagSet(wfAlias)) {
    DetachHandle();
    return;
  }
  ::DestroyWindow(HWindow);
}

bool TWindow::CanClose() {
  for (TWindow* c : Children)
    if (c->HWindow && !c->CanClose()) return false;
  return true;
}

void TWindow::CloseWindow(int retVal) {
  if (CanClose()) ShutDownWindow(retVal);
}

void TWindow::ShutDownWindow(int retVal) {
  Destroy(retVal);
  // The object must come from new, and neither this method nor its callers may touch it
  // afterwards.
  delete this;
}

void TWindow::TransferData(TTransferDirection direction) {
  if (!TransferBuffer) return;
  char* p = static_cast<char*>(TransferBuffer);
  // The buffer is a packed sequence in the order of Children: each transferring child handles its
  // part and returns its size. With sizes 4 and 10, the second starts at offset 4 and a third at
  // 14. Reordering children changes the layout.
  for (TWindow* c : Children)
    if (c->IsFlagSet(wfTransfer)) p += c->Transfer(p, direction);
}

uint TWindow::Transfer(void*, TTransferDirection) { return 0; }

// ---- messages ----

LRESULT TWindow::DefWindowProc(uint msg, WPARAM wParam, LPARAM lParam) {
  if (PrevProc) return ::CallWindowProcW(PrevProc, HWindow, msg, wParam, lParam);
  return ::DefWindowProcW(HWindow, msg, wParam, lParam);
}

LRESULT TWindow::DefaultProcessing() {
  TCurrentEvent* e = CurrentEvent;
  // Acts only when the innermost message belongs to this window. It passes on the parameters as
  // they arrived, not values a handler has since changed.
  if (!e || e->Win != this || !HWindow) return 0;
  e->DefResult = DefWindowProc(e->Msg, e->W, e->L);
  return e->DefResult;
}

LRESULT TWindow::HandleMessage(uint msg, WPARAM wParam, LPARAM lParam) {
  // Calls that don't come through OwlStdWndProc need their own event, or DefaultProcessing would
  // find the wrong message or none.
  TEventScope scope(this, msg, wParam, lParam);
  return WindowProc(msg, wParam, lParam);
}

LRESULT TWindow::WindowProc(uint msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      return EvCommand(LOWORD(wParam), HWND(lParam), HIWORD(wParam));
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
      // The seven colour messages have consecutive numbers, so the difference gives the control
      // type: message box 0, edit 1, up to static 6. All of them then go to one table entry.
      if (CurrentEvent && CurrentEvent->Win == this) CurrentEvent->CtlType = msg - WM_CTLCOLORMSGBOX;
      TEventInfo info(WM_OWL_CTLCOLOR);
      if (Find(info)) return Dispatch(info, wParam, lParam);
      return DefaultProcessing();
    }
    case WM_DESTROY:
      // Runs before any WM_DESTROY handler, while the handle is still valid, and then goes on to
      // the normal table search.
      CleanupWindow();
      break;
  }
  TEventInfo info(msg);
  if (Find(info)) return Dispatch(info, wParam, lParam);
  return DefaultProcessing();
}

LRESULT TWindow::EvCommand(uint id, HWND hWndCtl, uint notifyCode) {
  // A control handle means a notification. The control's own object is tried first, then this
  // window by id and code, then by id with any code. Menu and accelerator commands have no handle
  // and go straight to the command search.
  if (hWndCtl) {
    if (TWindow* child = GetWindowPtr(hWndCtl); child && child != this) {
      TEventInfo at(WM_OWL_NOTIFY_AT_CHILD, 0, notifyCode);
      if (child->Find(at)) return child->Dispatch(at, notifyCode, 0);
    }
    TEventInfo notify(WM_OWL_CHILD_NOTIFY, id, notifyCode);
    if (Find(notify)) return Dispatch(notify, notifyCode, 0);
    TEventInfo all(WM_OWL_CHILD_NOTIFY_ALL, id);
    if (Find(all)) return Dispatch(all, notifyCode, 0);
    // A button click also counts as the command of the button's id.
    if (notifyCode == BN_CLICKED) {
      TEventInfo command(WM_COMMAND, id);
      if (Find(command)) return Dispatch(command, id, 0);
    }
    return DefaultProcessing();
  }
  TEventInfo command(WM_COMMAND, id);
  if (Find(command)) return Dispatch(command, id, 0);
  return DefaultProcessing();
}

void TWindow::EvCommandEnable(TCommandEnabler& enabler) { RouteCommandEnable(enabler); }

bool TWindow::PreProcessMsg(MSG& msg) {
  return HAccel && ::TranslateAcceleratorW(HWindow, HAccel, &msg);
}

bool TWindow::IdleAction(long idleCount) {
  bool more = false;
  std::vector<TWindow*> copy = Children;
  for (TWindow* c : copy)
    if (c->HWindow && c->IdleAction(idleCount)) more = true;
  return more;
}

int TWindow::EvCreate(CREATESTRUCTW&) {
  // Setting up here means the children exist before CreateWindowExW returns. The default result is
  // passed on, since -1 would make the creation fail.
  if (!IsFlagSet(wfFullyCreated)) PerformSetupAndTransfer();
  return int(DefaultProcessing());
}

void TWindow::EvClose() {
  if (IsFlagSet(wfAlias)) {
    DefaultProcessing();
    return;
  }
  TApplication* app = GetApplication();
  if (app && IsFlagSet(wfMainWindow)) {
    // The main window is destroyed but its object is not deleted here; CloseWindow, in the other
    // branch, deletes the object too.
    if (app->CanClose()) Destroy();
  } else {
    CloseWindow();
  }
}

void TWindow::EvDestroy() {
  // Destroying the main window ends the message loop.
  if (IsFlagSet(wfMainWindow)) ::PostQuitMessage(0);
  DefaultProcessing();
}

void TWindow::Paint(TDC&, bool, TRect&) {}

void TWindow::EvPaint() {
  // Standard controls and foreign windows draw themselves through their previous procedure, so
  // Paint isn't called for them.
  if (IsFlagSet(wfPredefinedClass) || IsFlagSet(wfAlias)) {
    DefaultProcessing();
    return;
  }
  TPaintDC dc(HWindow);
  TRect rect(dc.Ps.rcPaint);
  // BeginView shifts the origin and the rectangle, so Paint works in document coordinates and
  // needs no knowledge of the scroll position.
  if (Scroller) Scroller->BeginView(dc, rect);
  Paint(dc, dc.Ps.fErase != 0, rect);
  if (Scroller) Scroller->EndView();
}

bool TWindow::EvEraseBkgnd(HDC dc) {
  if (!HasBkgndColor || IsFlagSet(wfPredefinedClass)) return DefaultProcessing() != 0;
  TRect r = GetClientRect();
  HBRUSH brush = ::CreateSolidBrush(BkgndColor.GetValue());
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
  // Tells Windows that the background is done, so the class brush isn't used over it.
  return true;
}

void TWindow::EvSize(uint sizeType, TSize&) {
  // A minimised window has no useful client area, and its size would spoil the page values.
  if (Scroller && sizeType != SIZE_MINIMIZED) {
    Scroller->SetPageSize();
    Scroller->SetSBarRange();
  }
  DefaultProcessing();
}

void TWindow::EvHScroll(uint scrollCode, uint thumbPos, HWND hWndCtl) {
  // A handle means a scroll bar control, whose object is notified; without one the message comes
  // from the window's own bar and goes to the scroller.
  if (hWndCtl) {
    if (auto* bar = dynamic_cast<TScrollBar*>(GetWindowPtr(hWndCtl))) {
      bar->ScrollNotify(scrollCode, int(thumbPos));
      return;
    }
  } else if (Scroller) {
    Scroller->HScroll(scrollCode, int(thumbPos));
    return;
  }
  DefaultProcessing();
}

void TWindow::EvVScroll(uint scrollCode, uint thumbPos, HWND hWndCtl) {
  if (hWndCtl) {
    if (auto* bar = dynamic_cast<TScrollBar*>(GetWindowPtr(hWndCtl))) {
      bar->ScrollNotify(scrollCode, int(thumbPos));
      return;
    }
  } else if (Scroller) {
    Scroller->VScroll(scrollCode, int(thumbPos));
    return;
  }
  DefaultProcessing();
}

void TWindow::EvLButtonDown(uint, TPoint&) {
  DefaultProcessing();
  if (!Scroller || !Scroller->AutoMode || !HWindow) return;
  // Kept in a local because dispatched messages may delete this object; after the loop only the
  // handle is used.
  HWND self = HWindow;
  ::SetCapture(self);
  for (;;) {
    bool released = false;
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      // The quit message was taken from the queue here, so it is posted again for the outer loop
      // to see.
      if (m.message == WM_QUIT) {
        ::PostQuitMessage(int(m.wParam));
        released = true;
        break;
      }
      if (m.message == WM_LBUTTONUP) released = true;
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
      if (released) break;
    }
    // Stop when the window, its object or the capture went away meanwhile.
    if (released || !::IsWindow(self) || GetWindowPtr(self) != this || ::GetCapture() != self)
      break;
    // A dispatched handler may have removed the scroller. The wait below ends after 30 ms or on
    // new input, so scrolling goes on while the mouse is held still.
    if (Scroller) Scroller->AutoScroll();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT);
  }
  if (::GetCapture() == self) ::ReleaseCapture();
  // Exceptions from handlers dispatched by this loop were parked; raising them here hands them to
  // the code that called this handler.
  OwlRethrowPending();
}

bool TWindow::EvSetCursor(HWND hWndCursor, uint hitTest, uint) {
  if (Cursor && hWndCursor == HWindow && hitTest == HTCLIENT) {
    ::SetCursor(Cursor);
    return true;
  }
  return DefaultProcessing() != 0;
}

bool TWindow::SetCursor(TModule* module, TResId resId) {
  HCURSOR c = module ? module->LoadCursor(resId) : ::LoadCursorW(nullptr, resId);
  // A failed load stores null, and EvSetCursor then falls back to the default cursor.
  Cursor = c;
  return c != nullptr;
}

bool TWindow::EvQueryEndSession() {
  TApplication* app = GetApplication();
  if (app && IsFlagSet(wfMainWindow)) return app->CanClose();
  return DefaultProcessing() != 0;
}

namespace {

TControl* ControlOf(TWindow* parent, uint ctrlId, HWND item) {
  // The handle decides if it leads to a control object. Otherwise children are searched by id,
  // also by Attr.Id, since a control may not be attached yet.
  if (item)
    if (auto* c = dynamic_cast<TControl*>(TWindow::GetWindowPtr(item))) return c;
  for (TWindow* child : parent->GetChildren())
    if (child->Attr.Id == int(ctrlId) || (child->HWindow && child->GetId() == int(ctrlId)))
      if (auto* c = dynamic_cast<TControl*>(child)) return c;
  return nullptr;
}

}  // namespace

void TWindow::EvDrawItem(uint ctrlId, DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_MENU)
    if (TControl* c = ControlOf(this, ctrlId, item.hwndItem)) {
      c->DrawItem(item);
      return;
    }
  DefaultProcessing();
}

void TWindow::EvMeasureItem(uint ctrlId, MEASUREITEMSTRUCT& item) {
  if (item.CtlType != ODT_MENU)
    if (TControl* c = ControlOf(this, ctrlId, nullptr)) {
      c->MeasureItem(item);
      return;
    }
  DefaultProcessing();
}

LRESULT TWindow::EvCompareItem(uint ctrlId, COMPAREITEMSTRUCT& item) {
  if (TControl* c = ControlOf(this, ctrlId, item.hwndItem)) return c->CompareItem(item);
  return DefaultProcessing();
}

void TWindow::EvDeleteItem(uint ctrlId, DELETEITEMSTRUCT& item) {
  if (TControl* c = ControlOf(this, ctrlId, item.hwndItem)) {
    c->DeleteItem(item);
    return;
  }
  DefaultProcessing();
}

HBRUSH TWindow::EvCtlColor(HDC, HWND, uint) { return HBRUSH(DefaultProcessing()); }

// ---- wrappers ----

void TWindow::SetDlgItemText(int childId, const char* text) const {
  win::SetItemText(HWindow, childId, text ? text : "");
}

std::string TWindow::GetDlgItemText(int childId) const { return win::GetItemText(HWindow, childId); }

int TWindow::GetDlgItemText(int childId, char* text, int maxChars) const {
  // Without room for the terminating null nothing is written; longer text is cut to maxChars - 1
  // characters.
  if (!text || maxChars <= 0) return 0;
  std::string s = GetDlgItemText(childId);
  size_t n = std::min<size_t>(s.size(), size_t(maxChars - 1));
  std::memcpy(text, s.data(), n);
  text[n] = 0;
  return int(n);
}

uint TWindow::GetDlgItemInt(int childId, bool* translated, bool isSigned) const {
  BOOL ok = FALSE;
  uint v = ::GetDlgItemInt(HWindow, childId, &ok, isSigned);
  if (translated) *translated = ok != 0;
  return v;
}

void TWindow::SetCaption(const char* title) {
  // A caller may pass Title itself; freeing it first would leave nothing valid to copy.
  if (Title != title) {
    delete[] Title;
    Title = CopyText(title ? title : "");
  }
  if (HWindow) win::SetText(HWindow, Title);
}

int TWindow::GetWindowText(char* text, int maxChars) const {
  if (!text || maxChars <= 0) return 0;
  std::string s = GetWindowText();
  size_t n = std::min<size_t>(s.size(), size_t(maxChars - 1));
  std::memcpy(text, s.data(), n);
  text[n] = 0;
  return int(n);
}

std::string TWindow::GetWindowText() const { return win::GetText(HWindow); }

bool TWindow::SetWindowText(const char* text) { return win::SetText(HWindow, text ? text : ""); }

int TWindow::MessageBox(const char* text, const char* caption, uint type) const {
  std::string cap;
  if (caption)
    cap = caption;
  else if (TApplication* app = GetApplication())
    cap = app->GetName();
  return win::ShowMessageBox(HWindow, text ? text : "", cap, type);
}

bool TWindow::WinHelp(const char* helpFile, uint command, ULONG_PTR data) const {
  return ::WinHelpW(HWindow, win::Wide(helpFile ? helpFile : "").c_str(), command, data);
}

uint32 TWindow::SetStyle(uint32 style) {
  uint32 old = GetStyle();
  // Attr is kept in step, so a window created again gets the current style.
  Attr.Style = style;
  if (HWindow) ::SetWindowLongPtrW(HWindow, GWL_STYLE, LONG_PTR(style));
  return old;
}

bool TWindow::ModifyStyle(uint32 remove, uint32 add, uint swpFlags) {
  uint32 old = GetStyle();
  // A bit named in both masks ends up set, because adding comes after removing.
  uint32 style = (old & ~remove) | add;
  if (style == old) return false;
  SetStyle(style);
  // Flags such as SWP_FRAMECHANGED make Windows apply a changed frame style; size, position and
  // order stay as they are.
  if (swpFlags && HWindow)
    ::SetWindowPos(HWindow, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return true;
}

uint32 TWindow::SetExStyle(uint32 style) {
  uint32 old = GetExStyle();
  Attr.ExStyle = style;
  if (HWindow) ::SetWindowLongPtrW(HWindow, GWL_EXSTYLE, LONG_PTR(style));
  return old;
}

// ---- scroller ----

TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : Window(window), XRange(xRange), YRange(yRange), XUnit(xUnit), YUnit(yUnit) {
  if (Window) {
    // Before creation the styles are taken from Attr, which the window will be created with.
    uint32 style = Window->HWindow ? Window->GetStyle() : Window->Attr.Style;
    HasHSCrollBar = (style & WS_HSCROLL) != 0;
    HasVScrollBar = (style & WS_VSCROLL) != 0;
  }
}

TScroller::~TScroller() {
  // Clears the window's pointer, so that a scroller deleted on its own isn't deleted again by the
  // window's destructor.
  if (Window && Window->Scroller == this) Window->Scroller = nullptr;
}

void TScroller::SetUnits(int xUnit, int yUnit) {
  XUnit = xUnit;
  YUnit = yUnit;
  SetPageSize();
}

void TScroller::SetPageSize() {
  if (!Window || !Window->HWindow) return;
  TRect r = Window->GetClientRect();
  // Whole units that fit, but at least 1: a client width of 640 with units of 8 gives a page of
  // 80, and a unit of 0 gives 1.
  XPage = std::max<long>(1, XUnit > 0 ? r.Width() / XUnit : 1);
  YPage = std::max<long>(1, YUnit > 0 ? r.Height() / YUnit : 1);
}

namespace {

// Sets one bar of the window, if it has that bar. An empty range hides the bar and takes its
// style bit away: hiddenByRange keeps it the window's bar, to show again with a range.
void SetBarRange(HWND hwnd, int bar, uint32 styleBit, long range, long pos, bool& has, bool& hiddenByRange) {
  // Reads the style anew on each call, because setting the range can change it in between.
  auto styled = [&] { return (uint32(::GetWindowLongW(hwnd, GWL_STYLE)) & styleBit) != 0; };
  has = styled() || hiddenByRange;
  hiddenByRange = false;
  if (!has) return;
  ::SetScrollRange(hwnd, bar, 0, int(std::max<long>(0, range)), FALSE);
  ::SetScrollPos(hwnd, bar, int(pos), TRUE);
  hiddenByRange = !styled();
}

}  // namespace

void TScroller::SetSBarRange() {
  if (!Window || !Window->HWindow) return;
  SetBarRange(Window->HWindow, SB_HORZ, WS_HSCROLL, XRange, XPos, HasHSCrollBar, HBarHiddenByRange);
  SetBarRange(Window->HWindow, SB_VERT, WS_VSCROLL, YRange, YPos, HasVScrollBar, VBarHiddenByRange);
}

void TScroller::SetRange(long xRange, long yRange) {
  XRange = std::max<long>(0, xRange);
  YRange = std::max<long>(0, yRange);
  SetSBarRange();
  // Brings the position back into the new range: at YPos 50 with a new YRange of 30 the window
  // scrolls to 30.
  ScrollTo(XPos, YPos);
}

void TScroller::BeginView(TDC& dc, TRect& rect) {
  if (!AutoOrg) return;
  // At XPos 3 with units of 8 the origin moves 24 pixels to the left, and the paint rectangle
  // moves 24 to the right to name the same area in document coordinates.
  long ox = XPos * XUnit, oy = YPos * YUnit;
  dc.SetViewportOrg(TPoint(int(-ox), int(-oy)));
  rect.Offset(int(ox), int(oy));
}

void TScroller::EndView() {}

namespace {

long ScrollDelta(uint event, long line, long page) {
  // The horizontal line and page codes have the same values as the vertical ones, so HScroll uses
  // this too. Codes not listed give 0, which callers take as no movement.
  switch (event) {
    case SB_LINEDOWN: return line;
    case SB_LINEUP: return -line;
    case SB_PAGEDOWN: return page;
    case SB_PAGEUP: return -page;
  }
  return 0;
}

int TrackPos(HWND hwnd, int bar, int thumbPos) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_TRACKPOS;
  // The scroll message carries just 16 bits of position; the scroll info has all 32. The message's
  // value serves if the query fails.
  return ::GetScrollInfo(hwnd, bar, &si) ? si.nTrackPos : thumbPos;
}

}  // namespace

void TScroller::VScroll(uint event, int thumbPos) {
  switch (event) {
    case SB_TOP: ScrollTo(XPos, 0); break;
    case SB_BOTTOM: ScrollTo(XPos, YRange); break;
    case SB_THUMBPOSITION:
      ScrollTo(XPos, Window && Window->HWindow ? TrackPos(Window->HWindow, SB_VERT, thumbPos) : thumbPos);
      break;
    case SB_THUMBTRACK:
      // While the thumb is being dragged the view follows only in TrackMode; otherwise it moves on
      // release, with SB_THUMBPOSITION.
      if (TrackMode)
        ScrollTo(XPos, Window && Window->HWindow ? TrackPos(Window->HWindow, SB_VERT, thumbPos) : thumbPos);
      break;
    default:
      if (long d = ScrollDelta(event, YLine, YPage)) ScrollBy(0, d);
  }
}

void TScroller::HScroll(uint event, int thumbPos) {
  switch (event) {
    case SB_LEFT: ScrollTo(0, YPos); break;
    case SB_RIGHT: ScrollTo(XRange, YPos); break;
    case SB_THUMBPOSITION:
      ScrollTo(Window && Window->HWindow ? TrackPos(Window->HWindow, SB_HORZ, thumbPos) : thumbPos, YPos);
      break;
    case SB_THUMBTRACK:
      if (TrackMode)
        ScrollTo(Window && Window->HWindow ? TrackPos(Window->HWindow, SB_HORZ, thumbPos) : thumbPos, YPos);
      break;
    default:
      if (long d = ScrollDelta(event, XLine, XPage)) ScrollBy(d, 0);
  }
}

void TScroller::ScrollTo(long x, long y) {
  // Positions run from 0 to the range inclusive, and a request that changes nothing after clamping
  // ends without repainting.
  long nx = std::clamp<long>(x, 0, std::max<long>(0, XRange));
  long ny = std::clamp<long>(y, 0, std::max<long>(0, YRange));
  if (nx == XPos && ny == YPos) return;
  // Contents move against the position: from YPos 2 to 5 with units of 16, dy is -48 and the
  // picture moves up.
  long dx = (XPos - nx) * XUnit, dy = (YPos - ny) * YUnit;
  // Stored before any repainting, because BeginView computes the origin from these values.
  XPos = nx;
  YPos = ny;
  if (!Window || !Window->HWindow) return;
  // With AutoOrg the pixels can be shifted and only the uncovered strip repainted; without it
  // Paint decides what goes where, so the whole window is redrawn.
  if (AutoOrg)
    ::ScrollWindow(Window->HWindow, int(dx), int(dy), nullptr, nullptr);
  else
    Window->Invalidate();
  if (HasHSCrollBar) ::SetScrollPos(Window->HWindow, SB_HORZ, int(XPos), TRUE);
  if (HasVScrollBar) ::SetScrollPos(Window->HWindow, SB_VERT, int(YPos), TRUE);
  Window->UpdateWindow();
}

void TScroller::AutoScroll() {
  if (!AutoMode || !Window || !Window->HWindow) return;
  TPoint p;
  ::GetCursorPos(&p);
  Window->ScreenToClient(p);
  TRect c = Window->GetClientRect();
  // Scrolls one line step towards the side where the mouse has left the client area, and not at
  // all while it is inside.
  long dx = p.x < 0 ? -XLine : p.x >= c.right ? XLine : 0;
  long dy = p.y < 0 ? -YLine : p.y >= c.bottom ? YLine : 0;
  if (dx || dy) ScrollBy(dx, dy);
}

bool TScroller::IsVisibleRect(long x, long y, int xExt, int yExt) const {
  // Everything is in scroll units and edges that merely touch don't count: with YPos 10 and YPage
  // 5, a height of 1 is visible at y 10 to 14, not at 9 or 15.
  return x + xExt > XPos && x < XPos + XPage && y + yExt > YPos && y < YPos + YPage;
}
