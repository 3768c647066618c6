#pragma once
// Windows: TWindow is the object of one Win32 window, its response table, its child
// objects and its creation attributes. The object may exist without its window
// (HWindow 0): Create makes the window, Destroy destroys it and keeps the object.
// A parent deletes its child objects when it is deleted.
#include <functional>
#include <string>
#include <vector>

#include "owlevent.h"
#include "owlgdi.h"

class TModule;
class TApplication;
class TScroller;
class TWindow;

// Enables, checks or renames one command's user-interface element (a menu item).
class OWL_API TCommandEnabler {
 public:
  enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };
  TCommandEnabler(uint id, HWND receiver = nullptr) : Id(id), HWndReceiver(receiver) {}
  virtual ~TCommandEnabler() = default;
  uint GetId() const { return Id; }
  virtual void Enable(bool enable = true) { Enabled = enable; Handled = true; }
  virtual void SetText(const char* text) = 0;  // 1251
  virtual void SetCheck(int state) = 0;
  bool GetHandled() const { return Handled; }
  bool GetEnabled() const { return Enabled; }
  void SetHandled(bool handled = true) { Handled = handled; }
  bool IsReceiver(HWND hwnd) const { return hwnd == HWndReceiver; }
  HWND GetReceiver() const { return HWndReceiver; }

 protected:
  uint Id;
  HWND HWndReceiver;
  bool Handled = false;
  bool Enabled = true;
};

// The enabler of one item of a popup menu (WM_INITMENUPOPUP).
class OWL_API TMenuItemEnabler : public TCommandEnabler {
 public:
  TMenuItemEnabler(HMENU menu, uint id, HWND receiver, int position)
      : TCommandEnabler(id, receiver), Menu(menu), Position(position) {}
  void Enable(bool enable = true) override;
  void SetText(const char* text) override;
  void SetCheck(int state) override;
  HMENU GetMenu() const { return Menu; }
  int GetPosition() const { return Position; }

 private:
  HMENU Menu;
  int Position;
};

// Creation attributes, read by Create.
struct TWindowAttr {
  uint32 Style = 0;
  uint32 ExStyle = 0;
  int X = 0, Y = 0, W = 0, H = 0;
  TResId Menu;
  int Id = 0;
  void* Param = nullptr;
  TResId AccelTable;
};

enum TWindowFlag {
  wfAlias = 0x0001,          // the object wraps a window it did not create
  wfAutoCreate = 0x0002,     // created by the parent's SetupWindow
  wfFromResource = 0x0004,   // a control of a dialog template
  wfShrinkToClient = 0x0008, // a frame sized to its client
  wfMainWindow = 0x0010,
  wfFullyCreated = 0x0020,   // SetupWindow has run
  wfPredefinedClass = 0x0040,// a system class (EDIT, BUTTON ...): its own painting
  wfTransfer = 0x0080,       // takes part in TransferData
  wfModalWindow = 0x0100,    // a modal dialog
  wfDeleteOnClose = 0x0200,  // deleted by ShutDownWindow
  wfMDIChild = 0x0400,
  wfInDestructor = 0x0800,
};

enum TTransferDirection { tdGetData, tdSetData, tdSizeData };

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class OWL_API TWindow : public TEventHandler {
 public:
  TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  // An object over an existing window (an alias): its messages come through this object.
  TWindow(HWND handle, TModule* module = nullptr);
  ~TWindow() override;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // ---- Identity ----
  HWND HWindow = nullptr;
  HWND GetHandle() const { return HWindow; }
  operator HWND() const { return HWindow; }
  bool IsWindow() const { return HWindow && ::IsWindow(HWindow); }
  static TWindow* GetWindowPtr(HWND hwnd);  // the object of a window, or 0
  TWindowAttr Attr;
  char* Title = nullptr;  // 1251, owned
  TWindow* Parent = nullptr;
  TWindow* GetParentO() const { return Parent; }
  HWND GetParentH() const { return HWindow ? ::GetParent(HWindow) : Parent ? Parent->HWindow : nullptr; }
  virtual void SetParent(TWindow* newParent);
  TScroller* Scroller = nullptr;  // owned
  TModule* GetModule() const;
  void SetModule(TModule* module) { Module = module; }
  TApplication* GetApplication() const;
  int GetId() const;

  void SetFlag(uint mask) { Flags |= mask; }
  void ClearFlag(uint mask) { Flags &= ~mask; }
  bool IsFlagSet(uint mask) const { return (Flags & mask) != 0; }
  void EnableAutoCreate() { SetFlag(wfAutoCreate); }
  void DisableAutoCreate() { ClearFlag(wfAutoCreate); }
  void EnableTransfer() { SetFlag(wfTransfer); }
  void DisableTransfer() { ClearFlag(wfTransfer); }

  // ---- Children, in creation order ----
  TWindow* GetFirstChild() const { return Children.empty() ? nullptr : Children.front(); }
  TWindow* GetLastChild() const { return Children.empty() ? nullptr : Children.back(); }
  TWindow* Next() const;      // the next sibling, wrapping to the first
  TWindow* Previous() const;  // the previous sibling, wrapping to the last
  uint NumChildren() const { return uint(Children.size()); }
  TWindow* ChildWithId(int id) const;
  void ForEach(void (*action)(TWindow* child, void* args), void* args = nullptr);
  TWindow* FirstThat(bool (*test)(TWindow* child, void* args), void* args = nullptr);
  void ForEachChild(const std::function<void(TWindow*)>& action);
  TWindow* FirstChildThat(const std::function<bool(TWindow*)>& test);
  const std::vector<TWindow*>& GetChildren() const { return Children; }

  // ---- Life ----
  virtual bool Create();  // false when the window cannot be made
  // The window class: its name (registered once per name) and its attributes.
  virtual const char* GetClassName();
  virtual void GetWindowClass(WNDCLASSW& wndClass);
  virtual bool Register();
  virtual void Destroy(int retVal = 0);
  virtual bool CanClose();           // asks every child
  virtual void CloseWindow(int retVal = 0);     // CanClose, then ShutDownWindow
  virtual void ShutDownWindow(int retVal = 0);  // Destroy, then deletes a window made with new
  bool CreateChildren();
  virtual void TransferData(TTransferDirection direction);
  virtual uint Transfer(void* buffer, TTransferDirection direction);
  void SetTransferBuffer(void* buffer) { TransferBuffer = buffer; }

  // ---- Message handling ----
  virtual LRESULT WindowProc(uint msg, WPARAM wParam, LPARAM lParam);
  // The processing a message gets when no table answers: DefWindowProc, the dialog
  // manager, MDI defaults or the subclassed control's own procedure.
  virtual LRESULT DefWindowProc(uint msg, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultProcessing();  // of the message being handled
  LRESULT HandleMessage(uint msg, WPARAM wParam = 0, LPARAM lParam = 0);  // through this object
  virtual bool PreProcessMsg(MSG& msg);  // accelerators; true when the message was used
  virtual bool IdleAction(long idleCount);
  virtual LRESULT EvCommand(uint id, HWND hWndCtl, uint notifyCode);
  virtual void EvCommandEnable(TCommandEnabler& enabler);

  // ---- Win32 wrappers; texts are 1251 ----
  LRESULT SendMessage(uint msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(HWindow, msg, wParam, lParam);
  }
  bool PostMessage(uint msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageW(HWindow, msg, wParam, lParam);
  }
  LRESULT SendDlgItemMessage(int childId, uint msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageW(HWindow, childId, msg, wParam, lParam);
  }
  HWND GetDlgItem(int childId) const { return ::GetDlgItem(HWindow, childId); }
  void SetDlgItemText(int childId, const char* text) const;
  std::string GetDlgItemText(int childId) const;
  int GetDlgItemText(int childId, char* text, int maxChars) const;
  uint GetDlgItemInt(int childId, bool* translated = nullptr, bool isSigned = true) const;
  void SetDlgItemInt(int childId, uint value, bool isSigned = true) const {
    ::SetDlgItemInt(HWindow, childId, value, isSigned);
  }
  void CheckDlgButton(int buttonId, uint check) const { ::CheckDlgButton(HWindow, buttonId, check); }
  uint IsDlgButtonChecked(int buttonId) const { return ::IsDlgButtonChecked(HWindow, buttonId); }
  void CheckRadioButton(int firstId, int lastId, int checkId) const {
    ::CheckRadioButton(HWindow, firstId, lastId, checkId);
  }

  void SetCaption(const char* title);  // keeps Title and sets the window text
  int GetWindowText(char* text, int maxChars) const;
  std::string GetWindowText() const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(HWindow); }
  bool SetWindowText(const char* text);

  TRect GetClientRect() const { TRect r; ::GetClientRect(HWindow, &r); return r; }
  void GetClientRect(TRect& rect) const { ::GetClientRect(HWindow, &rect); }
  TRect GetWindowRect() const { TRect r; ::GetWindowRect(HWindow, &r); return r; }
  void GetWindowRect(TRect& rect) const { ::GetWindowRect(HWindow, &rect); }
  void ClientToScreen(TPoint& point) const { ::ClientToScreen(HWindow, &point); }
  void ScreenToClient(TPoint& point) const { ::ScreenToClient(HWindow, &point); }
  void MapWindowPoints(HWND to, TPoint* points, int count) const {
    ::MapWindowPoints(HWindow, to, points, count);
  }
  TWindow* ChildWindowFromPoint(const TPoint& point) const {
    return GetWindowPtr(::ChildWindowFromPoint(HWindow, point));
  }
  void Invalidate(bool erase = true) const { ::InvalidateRect(HWindow, nullptr, erase); }
  void InvalidateRect(const TRect& rect, bool erase = true) const { ::InvalidateRect(HWindow, &rect, erase); }
  void InvalidateRgn(HRGN region, bool erase = true) const { ::InvalidateRgn(HWindow, region, erase); }
  void Validate() const { ::ValidateRect(HWindow, nullptr); }
  void ValidateRect(const TRect& rect) const { ::ValidateRect(HWindow, &rect); }
  void UpdateWindow() const { ::UpdateWindow(HWindow); }
  bool GetUpdateRect(TRect& rect, bool erase = true) const { return ::GetUpdateRect(HWindow, &rect, erase); }
  void ScrollWindow(int dx, int dy, const TRect* scroll = nullptr, const TRect* clip = nullptr) const {
    ::ScrollWindow(HWindow, dx, dy, scroll, clip);
  }
  void SetRedraw(bool redraw) const { SendMessage(WM_SETREDRAW, redraw); }

  bool Show(int cmdShow) const { return ::ShowWindow(HWindow, cmdShow); }
  bool ShowWindow(int cmdShow) const { return ::ShowWindow(HWindow, cmdShow); }
  bool MoveWindow(int x, int y, int w, int h, bool repaint = false) const {
    return ::MoveWindow(HWindow, x, y, w, h, repaint);
  }
  bool MoveWindow(const TRect& r, bool repaint = false) const {
    return MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
  }
  bool SetWindowPos(HWND after, int x, int y, int w, int h, uint flags) const {
    return ::SetWindowPos(HWindow, after, x, y, w, h, flags);
  }
  bool SetWindowPos(HWND after, const TRect& r, uint flags) const {
    return SetWindowPos(after, r.left, r.top, r.Width(), r.Height(), flags);
  }
  void BringWindowToTop() const { ::BringWindowToTop(HWindow); }
  bool IsWindowVisible() const { return ::IsWindowVisible(HWindow); }
  bool IsWindowEnabled() const { return ::IsWindowEnabled(HWindow); }
  bool EnableWindow(bool enable) const { return ::EnableWindow(HWindow, enable); }
  bool IsIconic() const { return ::IsIconic(HWindow); }
  bool IsZoomed() const { return ::IsZoomed(HWindow); }
  HWND SetFocus() const { return ::SetFocus(HWindow); }
  static HWND GetFocus() { return ::GetFocus(); }
  HWND SetCapture() const { return ::SetCapture(HWindow); }
  static void ReleaseCapture() { ::ReleaseCapture(); }
  static HWND GetCapture() { return ::GetCapture(); }
  UINT_PTR SetTimer(UINT_PTR timerId, uint timeout, TIMERPROC proc = nullptr) const {
    return ::SetTimer(HWindow, timerId, timeout, proc);
  }
  bool KillTimer(UINT_PTR timerId) const { return ::KillTimer(HWindow, timerId); }
  HMENU GetMenu() const { return ::GetMenu(HWindow); }
  bool SetMenu(HMENU menu) const { return ::SetMenu(HWindow, menu); }
  void DrawMenuBar() const { ::DrawMenuBar(HWindow); }
  HMENU GetSystemMenu(bool revert = false) const { return ::GetSystemMenu(HWindow, revert); }
  int MessageBox(const char* text, const char* caption = nullptr, uint type = MB_OK) const;
  bool WinHelp(const char* helpFile, uint command, ULONG_PTR data) const;
  LONG_PTR GetWindowLongPtr(int index) const { return ::GetWindowLongPtrW(HWindow, index); }
  LONG_PTR SetWindowLongPtr(int index, LONG_PTR value) const { return ::SetWindowLongPtrW(HWindow, index, value); }
  uint32 GetStyle() const { return HWindow ? uint32(GetWindowLongPtr(GWL_STYLE)) : Attr.Style; }
  uint32 SetStyle(uint32 style);
  bool ModifyStyle(uint32 remove, uint32 add, uint swpFlags = 0);
  uint32 GetExStyle() const { return HWindow ? uint32(GetWindowLongPtr(GWL_EXSTYLE)) : Attr.ExStyle; }
  uint32 SetExStyle(uint32 style);
  HFONT GetWindowFont() const { return HFONT(SendMessage(WM_GETFONT)); }
  void SetWindowFont(HFONT font, bool redraw = true) const { SendMessage(WM_SETFONT, WPARAM(font), redraw); }
  void DragAcceptFiles(bool accept) const { ::DragAcceptFiles(HWindow, accept); }
  // Erases the background with this colour (system colours allowed) instead of the class brush.
  void SetBkgndColor(TColor color) { BkgndColor = color; HasBkgndColor = true; }
  // The cursor shown over the client area; module 0 with IDC_ values for system cursors.
  bool SetCursor(TModule* module, TResId resId);

 protected:
  TWindow();  // for classes that derive virtually; they call Init
  void Init(TWindow* parent, const char* title, TModule* module);

  virtual void SetupWindow();    // creates the child windows, then transfers data in
  virtual void CleanupWindow();  // while the window still exists, before its destruction
  virtual void Paint(TDC& dc, bool erase, TRect& rect);
  virtual bool PerformCreate(int menuOrId);

  void AddChild(TWindow* child);
  // A child leaves, deleted or given another parent.
  virtual void RemoveChild(TWindow* child);
  // Binds the object to a window made elsewhere (a dialog item, a dialog), subclassing
  // it so its messages come here.
  void AttachHandle(HWND handle);
  void DetachHandle();
  void PerformSetupAndTransfer();

  // Default message handlers; the tables bind them by name.
  void EvActivate(uint active, bool minimized, HWND hWndOther) { DefaultProcessing(); }
  void EvActivateApp(bool active, DWORD threadId) { DefaultProcessing(); }
  void EvCancelMode() { DefaultProcessing(); }
  void EvCaptureChanged(HWND) { DefaultProcessing(); }
  void EvChar(uint key, uint repeatCount, uint flags) { DefaultProcessing(); }
  void EvChildActivate() { DefaultProcessing(); }
  void EvClose();
  LRESULT EvCompareItem(uint ctrlId, COMPAREITEMSTRUCT& item);
  void EvContextMenu(HWND child, int x, int y) { DefaultProcessing(); }
  int EvCreate(CREATESTRUCTW& create);
  HBRUSH EvCtlColor(HDC dc, HWND hWndChild, uint ctlType);
  void EvDeadChar(uint key, uint repeatCount, uint flags) { DefaultProcessing(); }
  void EvDeleteItem(uint ctrlId, DELETEITEMSTRUCT& item);
  void EvDestroy();
  void EvDrawItem(uint ctrlId, DRAWITEMSTRUCT& item);
  void EvDropFiles(TDropInfo dropInfo) { DefaultProcessing(); }
  void EvEnable(bool enabled) { DefaultProcessing(); }
  void EvEndSession(bool endSession, bool logOff) { DefaultProcessing(); }
  void EvEnterIdle(uint source, HWND hWndDlg) { DefaultProcessing(); }
  bool EvEraseBkgnd(HDC dc);
  uint EvGetDlgCode(MSG* msg) { return uint(DefaultProcessing()); }
  void EvGetMinMaxInfo(MINMAXINFO& info) { DefaultProcessing(); }
  void EvHScroll(uint scrollCode, uint thumbPos, HWND hWndCtl);
  void EvInitMenu(HMENU menu) { DefaultProcessing(); }
  void EvInitMenuPopup(HMENU popupMenu, uint index, bool sysMenu) { DefaultProcessing(); }
  void EvKeyDown(uint key, uint repeatCount, uint flags) { DefaultProcessing(); }
  void EvKeyUp(uint key, uint repeatCount, uint flags) { DefaultProcessing(); }
  void EvKillFocus(HWND hWndGetFocus) { DefaultProcessing(); }
  void EvLButtonDblClk(uint modKeys, TPoint& point) { DefaultProcessing(); }
  // With an automatically scrolling scroller: captures the mouse and keeps dispatching
  // messages and calling the scroller's AutoScroll until the button is released.
  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvLButtonUp(uint modKeys, TPoint& point) { DefaultProcessing(); }
  void EvMButtonDblClk(uint modKeys, TPoint& point) { DefaultProcessing(); }
  void EvMButtonDown(uint modKeys, TPoint& point) { DefaultProcessing(); }
  void EvMButtonUp(uint modKeys, TPoint& point) { DefaultProcessing(); }
  void EvMDIActivate(HWND hWndActivated, HWND hWndDeactivated) { DefaultProcessing(); }
  void EvMeasureItem(uint ctrlId, MEASUREITEMSTRUCT& item);
  void EvMenuSelect(uint menuItemId, uint flags, HMENU menu) { DefaultProcessing(); }
  uint EvMouseActivate(HWND hWndTopLevel, uint hitTestCode, uint msg) { return uint(DefaultProcessing()); }
  void EvMouseMove(uint modKeys, TPoint& point) { DefaultProcessing(); }
  void EvMouseWheel(uint modKeys, int zDelta, TPoint& point) { DefaultProcessing(); }
  void EvMove(TPoint& clientOrigin) { DefaultProcessing(); }
  bool EvNcActivate(bool active) { return DefaultProcessing() != 0; }
  bool EvNcCreate(CREATESTRUCTW& create) { return DefaultProcessing() != 0; }
  void EvNcDestroy() { DefaultProcessing(); }
  uint EvNcHitTest(TPoint& point) { return uint(DefaultProcessing()); }
  void EvPaint();
  void EvPaletteChanged(HWND hWndPalChg) { DefaultProcessing(); }
  void EvParentNotify(uint event, uint childHandleOrX, uint childIdOrY) { DefaultProcessing(); }
  bool EvQueryEndSession();
  bool EvQueryNewPalette() { return DefaultProcessing() != 0; }
  void EvRButtonDblClk(uint modKeys, TPoint& point) { DefaultProcessing(); }
  void EvRButtonDown(uint modKeys, TPoint& point) { DefaultProcessing(); }
  void EvRButtonUp(uint modKeys, TPoint& point) { DefaultProcessing(); }
  bool EvSetCursor(HWND hWndCursor, uint hitTest, uint mouseMsg);
  void EvSetFocus(HWND hWndLostFocus) { DefaultProcessing(); }
  void EvSetFont(HFONT font, bool redraw) { DefaultProcessing(); }
  void EvShowWindow(bool show, uint status) { DefaultProcessing(); }
  void EvSize(uint sizeType, TSize& size);
  void EvSysChar(uint key, uint repeatCount, uint flags) { DefaultProcessing(); }
  void EvSysColorChange() { DefaultProcessing(); }
  void EvSysCommand(uint cmdType, TPoint& point) { DefaultProcessing(); }
  void EvSysKeyDown(uint key, uint repeatCount, uint flags) { DefaultProcessing(); }
  void EvSysKeyUp(uint key, uint repeatCount, uint flags) { DefaultProcessing(); }
  void EvTimer(uint timerId) { DefaultProcessing(); }
  void EvVScroll(uint scrollCode, uint thumbPos, HWND hWndCtl);
  void EvWindowPosChanged(WINDOWPOS& pos) { DefaultProcessing(); }
  void EvWindowPosChanging(WINDOWPOS& pos) { DefaultProcessing(); }

  HACCEL HAccel = nullptr;   // from Attr.AccelTable, loaded by Create
  WNDPROC PrevProc = nullptr;  // the subclassed window's own procedure
  void* TransferBuffer = nullptr;
  TColor BkgndColor;
  bool HasBkgndColor = false;
  HCURSOR Cursor = nullptr;
  uint Flags = 0;
  TModule* Module = nullptr;
  std::vector<TWindow*> Children;

  friend LRESULT CALLBACK OwlStdWndProc(HWND, UINT, WPARAM, LPARAM);
  friend class TDialog;
  friend class TMDIClient;
  friend class TFrameWindow;

 private:
  bool InitDone = false;
  DECLARE_RESPONSE_TABLE(TWindow);
};

#pragma GCC diagnostic pop

// An exception thrown by a message handler cannot pass through the system's dispatching:
// the window procedure keeps the first one, and the library's message loops (MessageLoop,
// PumpWaitingMessages, TDialog::Execute, the automatic scrolling) throw it again there.
OWL_API void OwlRethrowPending();

// The window procedure of every window of the library.
LRESULT CALLBACK OwlStdWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Scrolls a window's client area in units: positions run from 0 to the range.
class OWL_API TScroller {
 public:
  TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);
  virtual ~TScroller();
  void SetWindow(TWindow* window) {
    Window = window;
    HBarHiddenByRange = VBarHiddenByRange = false;
  }
  virtual void SetUnits(int xUnit, int yUnit);
  virtual void SetPageSize();  // from the window's client size
  // The window's scroll bars; a bar that an empty range hid shows again with a range.
  virtual void SetSBarRange();
  void SetRange(long xRange, long yRange);
  // Moves the viewport origin for painting in scrolled coordinates.
  virtual void BeginView(TDC& dc, TRect& rect);
  virtual void EndView();
  virtual void VScroll(uint scrollEvent, int thumbPos);
  virtual void HScroll(uint scrollEvent, int thumbPos);
  virtual void ScrollTo(long x, long y);
  void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
  // One step towards the pointer when it is outside the client area.
  virtual void AutoScroll();
  bool IsVisibleRect(long x, long y, int xExt, int yExt) const;
  bool IsAutoMode() const { return AutoMode; }

  TWindow* Window;
  long XPos = 0, YPos = 0;
  long XRange, YRange;
  int XUnit, YUnit;
  long XLine = 1, YLine = 1;
  long XPage = 1, YPage = 1;
  bool AutoMode = false;  // automatic scrolling while the left button is held; off unless asked
  bool TrackMode = true;
  bool AutoOrg = true;
  bool HasHSCrollBar = false;
  bool HasVScrollBar = false;

 private:
  bool HBarHiddenByRange = false, VBarHiddenByRange = false;  // see SetSBarRange
};

// A process-wide cast that works across virtual bases.
template <class T, class F>
T* TYPESAFE_DOWNCAST_(F* p) { return dynamic_cast<T*>(p); }
#define TYPESAFE_DOWNCAST(object, toClass) dynamic_cast<toClass*>(object)
