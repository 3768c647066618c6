/*
 * Turns Windows messages into calls of ordinary member functions. The macros build one static
 * array of entries per class, each entry pairing a key (message, id, code) with a small function
 * that unpacks the parameters and calls the member. A lookup starts from a TEventInfo holding the
 * key; the generated Find searches the class's array, then its bases', and leaves in the same
 * object both the matching entry and the address to call it on. Dispatch takes that filled
 * TEventInfo, so a successful Find has to come first. What a dispatcher returns is the answer to
 * the message.
 */
#pragma once
// Response tables: each class that handles messages declares a table of entries
// (message, command or notification -> member) and a Find that searches its own table,
// then its bases' tables. A message no table answers gets the default processing.
//
//   class TMyWindow : public TWindow {
//     void EvSize(uint sizeType, TSize& size);
//     void CmOpen();
//     void CeOpen(TCommandEnabler& ce);
//     DECLARE_RESPONSE_TABLE(TMyWindow);
//   };
//   DEFINE_RESPONSE_TABLE1(TMyWindow, TWindow)
//     EV_WM_SIZE,
//     EV_COMMAND(101, CmOpen),
//     EV_COMMAND_ENABLE(101, CeOpen),
//   END_RESPONSE_TABLE;
//
// DECLARE_RESPONSE_TABLE leaves the class's access at private.
#include "owlgeom.h"

#include <shellapi.h>

// Table-only message codes, above every real message number.
enum : uint {
  WM_OWL_COMMAND_ENABLE = 0x10001,   // EV_COMMAND_ENABLE(id, ...)
  WM_OWL_CHILD_NOTIFY = 0x10002,     // EV_CHILD_NOTIFY(id, code, ...)
  // The entry's Code stays 0 because the id alone selects it; the actual notification code reaches
  // the method in wParam.
  WM_OWL_CHILD_NOTIFY_ALL = 0x10003, // EV_CHILD_NOTIFY_ALL_CODES(id, ...)
  // The reverse of the case above: the Id stays 0 and the notification code alone selects the
  // entry.
  WM_OWL_NOTIFY_AT_CHILD = 0x10004,  // EV_NOTIFY_AT_CHILD(code, ...)
  // HDC and HWND already fill both message parameters, so the colour type comes separately from
  // OwlCtlColorType.
  WM_OWL_CTLCOLOR = 0x10005,         // EV_WM_CTLCOLOR: every WM_CTLCOLORxxx message
  WM_OWL_COMMAND_AND_ID = 0x10006,   // EV_COMMAND_AND_ID(id, ...)
};

// A plain function pointer, so the lambdas that become dispatchers can capture nothing. The object
// arrives as void* and is cast straight back to the class that owns the table; it must therefore
// be that class's own this pointer, not the address of a base or derived part.
typedef LRESULT (*TAnyDispatcher)(void* object, WPARAM wParam, LPARAM lParam);

// A table is an array of these with no stored length; its end is the all-zero entry that
// END_RESPONSE_TABLE adds.
struct TResponseTableEntry {
  uint Msg;   // message number, WM_COMMAND for commands, or a table-only code above
  uint Id;    // command or control id; 0 for plain messages
  uint Code;  // notification code of child notifications
  // Null in the closing entry; the entry macros always supply a function.
  TAnyDispatcher Dispatcher;
};

// Both the question and the answer of a lookup: the constructor sets the key and Find fills in the
// rest. The generated Find writes Object before it searches, so after a failure Object is not null
// and may point to a base part. Judge success by the return value.
struct TEventInfo {
  TEventInfo(uint msg, uint id = 0, uint code = 0) : Msg(msg), Id(id), Code(code) {}
  uint Msg, Id, Code;
  void* Object = nullptr;                     // set by Find: the object the entry belongs to
  const TResponseTableEntry* Entry = nullptr;  // set by Find
};

// Replaces the default matching rule for a lookup. Each generated Find hands it on unchanged to
// the bases, so one lookup applies one rule through the whole class hierarchy.
typedef bool (*TEqualOperator)(const TResponseTableEntry& entry, const TEventInfo& info);

// A forward declaration is enough here, since the macros and methods handle enablers by reference
// or pointer.
class TCommandEnabler;

// The root that makes Find virtual, so a lookup begun through a base pointer starts at the table
// of the most derived class that declares one.
class OWL_API TEventHandler {
 public:
  // Runs a command through this object's tables only; true when an entry took it.
  bool RouteCommand(uint id);
  // Offers the enabler to this object's tables only: an enabler entry runs, or a command
  // entry enables it. True when either exists.
  bool RouteCommandEnable(TCommandEnabler& enabler);
  virtual ~TEventHandler() = default;
  // Looks the event up in this object's tables; true and the entry in info when found.
  virtual bool Find(TEventInfo& info, TEqualOperator equal = nullptr);
  // Needs an info whose Find returned true: Entry is null until then, and the entry and Object
  // must come from the same lookup.
  LRESULT Dispatch(TEventInfo& info, WPARAM wParam = 0, LPARAM lParam = 0);

 protected:
  // Static, so it has no object to record; that is why each generated Find stores its own this in
  // info first. It receives no array length, so a table without the closing entry would be read
  // past its end.
  static bool SearchEntries(const TResponseTableEntry* entries, TEventInfo& info,
                            TEqualOperator equal);
};

// Result of the last DefaultProcessing of the message being handled; handlers that
// return nothing answer it.
OWL_API LRESULT OwlDefaultResult();

// Find is an override, so the class must derive from TEventHandler, directly or not. OwlRtClass_
// gives the entry lambdas a fixed name for whichever class owns the table. The array is declared
// without a size, which its definition supplies, and the user writes the final semicolon.
#define DECLARE_RESPONSE_TABLE(cls)                                         \
 public:                                                                    \
  bool Find(TEventInfo& info, TEqualOperator equal = nullptr) override;     \
                                                                            \
 private:                                                                   \
  typedef cls OwlRtClass_;                                                  \
  static const TResponseTableEntry OwlRtEntries_[]

// Leaves the brace open for the entries that follow. Because this initialises a static member, the
// entries are in class scope and can call private handlers and name the private OwlRtClass_.
#define OWL_RT_BEGIN_(cls)                                                  \
  const TResponseTableEntry cls::OwlRtEntries_[] = {
// For a class with no base tables: the lookup ends with its own entries.
#define DEFINE_RESPONSE_TABLE(cls)                                          \
  bool cls::Find(TEventInfo& info, TEqualOperator equal) {                  \
    info.Object = static_cast<void*>(this);                                 \
    return SearchEntries(OwlRtEntries_, info, equal);                       \
  }                                                                         \
  OWL_RT_BEGIN_(cls)
// The own table comes first, so a derived entry hides a base entry for the same event, and ||
// stops at the first match so that later bases cannot overwrite info. The qualified b1::Find
// avoids virtual dispatch, which would call this function again without end. It also receives this
// converted to b1, so Object matches the table being searched.
#define DEFINE_RESPONSE_TABLE1(cls, b1)                                     \
  bool cls::Find(TEventInfo& info, TEqualOperator equal) {                  \
    info.Object = static_cast<void*>(this);                                 \
    return SearchEntries(OwlRtEntries_, info, equal) || b1::Find(info, equal); \
  }                                                                         \
  OWL_RT_BEGIN_(cls)
// The search goes depth first: b1 and all the bases it chains to come before b2. If b1 and b2 both
// chain to a class V, an entry in V is found through b1 and wins over an entry for the same event
// in b2's own table, so the order of the arguments matters.
#define DEFINE_RESPONSE_TABLE2(cls, b1, b2)                                 \
  bool cls::Find(TEventInfo& info, TEqualOperator equal) {                  \
    info.Object = static_cast<void*>(this);                                 \
    return SearchEntries(OwlRtEntries_, info, equal) || b1::Find(info, equal) || \
           b2::Find(info, equal);                                           \
  }                                                                         \
  OWL_RT_BEGIN_(cls)
// As with two bases, b3 is reached after the whole chains of b1 and b2 have failed.
#define DEFINE_RESPONSE_TABLE3(cls, b1, b2, b3)                             \
  bool cls::Find(TEventInfo& info, TEqualOperator equal) {                  \
    info.Object = static_cast<void*>(this);                                 \
    return SearchEntries(OwlRtEntries_, info, equal) || b1::Find(info, equal) || \
           b2::Find(info, equal) || b3::Find(info, equal);                  \
  }                                                                         \
  OWL_RT_BEGIN_(cls)
// Closes both the last entry and the array opened by OWL_RT_BEGIN_.
#define END_RESPONSE_TABLE {0, 0, 0, nullptr} }

// One entry: the body sees t_ (the object), w_ and l_ (the message parameters).
#define OWL_RT_ENTRY(msg, id, code, ...)                                    \
  {uint(msg), uint(id), uint(code),                                         \
   [](void* o_, WPARAM w_, LPARAM l_) -> LRESULT {                          \
     OwlRtClass_* t_ = static_cast<OwlRtClass_*>(o_);                       \
     (void)t_; (void)w_; (void)l_;                                          \
     __VA_ARGS__                                                            \
   }}

// Commands and notifications.
#define EV_COMMAND(id, method) OWL_RT_ENTRY(WM_COMMAND, id, 0, t_->method(); return 0;)
// Has the same key as EV_COMMAND but passes wParam on, so one method can serve several ids. wParam
// is not masked, so the caller of Dispatch must put the bare id there.
#define EV_COMMAND_AND_ID(id, method) \
  OWL_RT_ENTRY(WM_COMMAND, id, 0, t_->method(uint(w_)); return 0;)
// lParam must carry the address of a live TCommandEnabler; it is dereferenced without a check.
#define EV_COMMAND_ENABLE(id, method) \
  OWL_RT_ENTRY(WM_OWL_COMMAND_ENABLE, id, 0, t_->method(*reinterpret_cast<TCommandEnabler*>(l_)); return 0;)
#define EV_CHILD_NOTIFY(id, code, method) \
  OWL_RT_ENTRY(WM_OWL_CHILD_NOTIFY, id, code, t_->method(); return 0;)
// Has the same key as EV_CHILD_NOTIFY; the code is passed as well, so one method can serve entries
// for several codes.
#define EV_CHILD_NOTIFY_AND_CODE(id, code, method) \
  OWL_RT_ENTRY(WM_OWL_CHILD_NOTIFY, id, code, t_->method(uint(w_)); return 0;)
#define EV_CHILD_NOTIFY_ALL_CODES(id, method) \
  OWL_RT_ENTRY(WM_OWL_CHILD_NOTIFY_ALL, id, 0, t_->method(uint(w_)); return 0;)
#define EV_NOTIFY_AT_CHILD(code, method) \
  OWL_RT_ENTRY(WM_OWL_NOTIFY_AT_CHILD, 0, code, t_->method(); return 0;)
// Any message, cracked by the handler: LRESULT method(WPARAM, LPARAM).
#define EV_MESSAGE(msg, method) OWL_RT_ENTRY(msg, 0, 0, return t_->method(w_, l_);)
// A message registered by name (1251): LRESULT method(WPARAM, LPARAM).
#define EV_REGISTERED(name, method) \
  {OwlRegisterMessage(name), 0, 0, [](void* o_, WPARAM w_, LPARAM l_) -> LRESULT { \
     return static_cast<OwlRtClass_*>(o_)->method(w_, l_); }}
// EV_REGISTERED calls this inside a table's initialiser, so it runs during static initialisation,
// before any window exists, and cannot count on static objects of other source files being ready.
OWL_API uint OwlRegisterMessage(const char* name);

// Control notifications by kind.
#define EV_BN_CLICKED(id, method) EV_CHILD_NOTIFY(id, BN_CLICKED, method)
// Ordinary push buttons send this only when they have the BS_NOTIFY style.
#define EV_BN_DOUBLECLICKED(id, method) EV_CHILD_NOTIFY(id, BN_DOUBLECLICKED, method)
// Arrives after the edit control has redrawn the new text, while EN_UPDATE arrives before it is
// shown.
#define EV_EN_CHANGE(id, method) EV_CHILD_NOTIFY(id, EN_CHANGE, method)
#define EV_EN_UPDATE(id, method) EV_CHILD_NOTIFY(id, EN_UPDATE, method)
#define EV_EN_SETFOCUS(id, method) EV_CHILD_NOTIFY(id, EN_SETFOCUS, method)
#define EV_EN_KILLFOCUS(id, method) EV_CHILD_NOTIFY(id, EN_KILLFOCUS, method)
#define EV_EN_MAXTEXT(id, method) EV_CHILD_NOTIFY(id, EN_MAXTEXT, method)
// The list box needs the LBS_NOTIFY style to send its notifications. Selecting an item from code
// with LB_SETCURSEL does not send this one.
#define EV_LBN_SELCHANGE(id, method) EV_CHILD_NOTIFY(id, LBN_SELCHANGE, method)
#define EV_LBN_DBLCLK(id, method) EV_CHILD_NOTIFY(id, LBN_DBLCLK, method)
// These macros check the id and the code, not the kind of control, and the numbers overlap:
// LBN_SETFOCUS and CBN_KILLFOCUS are both 4, so this macro used on a combo box would fire when the
// focus leaves it.
#define EV_LBN_SETFOCUS(id, method) EV_CHILD_NOTIFY(id, LBN_SETFOCUS, method)
#define EV_LBN_KILLFOCUS(id, method) EV_CHILD_NOTIFY(id, LBN_KILLFOCUS, method)
#define EV_LBN_SELCANCEL(id, method) EV_CHILD_NOTIFY(id, LBN_SELCANCEL, method)
// When this arrives the edit part of the combo box may still show the old text, so read the choice
// from the list selection.
#define EV_CBN_SELCHANGE(id, method) EV_CHILD_NOTIFY(id, CBN_SELCHANGE, method)
#define EV_CBN_DBLCLK(id, method) EV_CHILD_NOTIFY(id, CBN_DBLCLK, method)
#define EV_CBN_EDITCHANGE(id, method) EV_CHILD_NOTIFY(id, CBN_EDITCHANGE, method)
#define EV_CBN_EDITUPDATE(id, method) EV_CHILD_NOTIFY(id, CBN_EDITUPDATE, method)
#define EV_CBN_DROPDOWN(id, method) EV_CHILD_NOTIFY(id, CBN_DROPDOWN, method)
#define EV_CBN_CLOSEUP(id, method) EV_CHILD_NOTIFY(id, CBN_CLOSEUP, method)
#define EV_CBN_SETFOCUS(id, method) EV_CHILD_NOTIFY(id, CBN_SETFOCUS, method)
#define EV_CBN_KILLFOCUS(id, method) EV_CHILD_NOTIFY(id, CBN_KILLFOCUS, method)
#define EV_CBN_SELENDOK(id, method) EV_CHILD_NOTIFY(id, CBN_SELENDOK, method)
#define EV_CBN_SELENDCANCEL(id, method) EV_CHILD_NOTIFY(id, CBN_SELENDCANCEL, method)

// Window messages, each to the member of the usual name and arguments.
#define OWL_PT_ TPoint p_(short(LOWORD(l_)), short(HIWORD(l_)));
// As in the other entries ending this way, OwlDefaultResult is read after the method returns, so
// default processing done inside the method supplies the answer.
#define EV_WM_ACTIVATE OWL_RT_ENTRY(WM_ACTIVATE, 0, 0, t_->EvActivate(LOWORD(w_), HIWORD(w_) != 0, HWND(l_)); return OwlDefaultResult();)
#define EV_WM_ACTIVATEAPP OWL_RT_ENTRY(WM_ACTIVATEAPP, 0, 0, t_->EvActivateApp(w_ != 0, DWORD(l_)); return OwlDefaultResult();)
#define EV_WM_CANCELMODE OWL_RT_ENTRY(WM_CANCELMODE, 0, 0, t_->EvCancelMode(); return OwlDefaultResult();)
#define EV_WM_CAPTURECHANGED OWL_RT_ENTRY(WM_CAPTURECHANGED, 0, 0, t_->EvCaptureChanged(HWND(l_)); return OwlDefaultResult();)
#define EV_WM_CHAR OWL_RT_ENTRY(WM_CHAR, 0, 0, t_->EvChar(uint(w_), LOWORD(l_), HIWORD(l_)); return OwlDefaultResult();)
#define EV_WM_CHILDACTIVATE OWL_RT_ENTRY(WM_CHILDACTIVATE, 0, 0, t_->EvChildActivate(); return OwlDefaultResult();)
#define EV_WM_CLOSE OWL_RT_ENTRY(WM_CLOSE, 0, 0, t_->EvClose(); return OwlDefaultResult();)
#define EV_WM_COMPAREITEM OWL_RT_ENTRY(WM_COMPAREITEM, 0, 0, return t_->EvCompareItem(uint(w_), *reinterpret_cast<COMPAREITEMSTRUCT*>(l_));)
#define EV_WM_CONTEXTMENU OWL_RT_ENTRY(WM_CONTEXTMENU, 0, 0, t_->EvContextMenu(HWND(w_), short(LOWORD(l_)), short(HIWORD(l_))); return OwlDefaultResult();)
// The method's value goes back to Windows: 0 continues the creation, -1 makes it fail.
#define EV_WM_CREATE OWL_RT_ENTRY(WM_CREATE, 0, 0, return t_->EvCreate(*reinterpret_cast<CREATESTRUCTW*>(l_));)
#define EV_WM_CTLCOLOR OWL_RT_ENTRY(WM_OWL_CTLCOLOR, 0, 0, return LRESULT(t_->EvCtlColor(HDC(w_), HWND(l_), OwlCtlColorType()));)
#define EV_WM_DEADCHAR OWL_RT_ENTRY(WM_DEADCHAR, 0, 0, t_->EvDeadChar(uint(w_), LOWORD(l_), HIWORD(l_)); return OwlDefaultResult();)
#define EV_WM_DELETEITEM OWL_RT_ENTRY(WM_DELETEITEM, 0, 0, t_->EvDeleteItem(uint(w_), *reinterpret_cast<DELETEITEMSTRUCT*>(l_)); return TRUE;)
#define EV_WM_DESTROY OWL_RT_ENTRY(WM_DESTROY, 0, 0, t_->EvDestroy(); return OwlDefaultResult();)
#define EV_WM_DRAWITEM OWL_RT_ENTRY(WM_DRAWITEM, 0, 0, t_->EvDrawItem(uint(w_), *reinterpret_cast<DRAWITEMSTRUCT*>(l_)); return TRUE;)
// The TDropInfo is a temporary around the handle and does not release it; the method has to call
// DragFinish when done.
#define EV_WM_DROPFILES OWL_RT_ENTRY(WM_DROPFILES, 0, 0, t_->EvDropFiles(TDropInfo(HDROP(w_))); return 0;)
#define EV_WM_ENABLE OWL_RT_ENTRY(WM_ENABLE, 0, 0, t_->EvEnable(w_ != 0); return OwlDefaultResult();)
// lParam is a set of bits, so the logoff flag is tested with a mask rather than by comparison.
#define EV_WM_ENDSESSION OWL_RT_ENTRY(WM_ENDSESSION, 0, 0, t_->EvEndSession(w_ != 0, (l_ & ENDSESSION_LOGOFF) != 0); return 0;)
#define EV_WM_ENTERIDLE OWL_RT_ENTRY(WM_ENTERIDLE, 0, 0, t_->EvEnterIdle(uint(w_), HWND(l_)); return OwlDefaultResult();)
#define EV_WM_ERASEBKGND OWL_RT_ENTRY(WM_ERASEBKGND, 0, 0, return t_->EvEraseBkgnd(HDC(w_)) ? 1 : 0;)
// Passed as a pointer because Windows may send a null lParam here; the method must check it before
// use.
#define EV_WM_GETDLGCODE OWL_RT_ENTRY(WM_GETDLGCODE, 0, 0, return t_->EvGetDlgCode(reinterpret_cast<MSG*>(l_));)
#define EV_WM_GETMINMAXINFO OWL_RT_ENTRY(WM_GETMINMAXINFO, 0, 0, t_->EvGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(l_)); return 0;)
// The thumb position has just 16 bits, so ranges above 65535 need GetScrollInfo. The window handle
// is null for the window's own scroll bar.
#define EV_WM_HSCROLL OWL_RT_ENTRY(WM_HSCROLL, 0, 0, t_->EvHScroll(LOWORD(w_), HIWORD(w_), HWND(l_)); return OwlDefaultResult();)
#define EV_WM_INITMENU OWL_RT_ENTRY(WM_INITMENU, 0, 0, t_->EvInitMenu(HMENU(w_)); return OwlDefaultResult();)
#define EV_WM_INITMENUPOPUP OWL_RT_ENTRY(WM_INITMENUPOPUP, 0, 0, t_->EvInitMenuPopup(HMENU(w_), LOWORD(l_), HIWORD(l_) != 0); return OwlDefaultResult();)
// The low word of lParam is the repeat count; the high word holds the scan code and the key state
// flags.
#define EV_WM_KEYDOWN OWL_RT_ENTRY(WM_KEYDOWN, 0, 0, t_->EvKeyDown(uint(w_), LOWORD(l_), HIWORD(l_)); return OwlDefaultResult();)
#define EV_WM_KEYUP OWL_RT_ENTRY(WM_KEYUP, 0, 0, t_->EvKeyUp(uint(w_), LOWORD(l_), HIWORD(l_)); return OwlDefaultResult();)
#define EV_WM_KILLFOCUS OWL_RT_ENTRY(WM_KILLFOCUS, 0, 0, t_->EvKillFocus(HWND(w_)); return OwlDefaultResult();)
// OWL_PT_ reads each half of lParam as a signed short: 0xFFF6 becomes -10, not 65526. Negative
// values occur when the mouse is captured and moves left of or above the client area.
#define EV_WM_LBUTTONDBLCLK OWL_RT_ENTRY(WM_LBUTTONDBLCLK, 0, 0, OWL_PT_ t_->EvLButtonDblClk(uint(w_), p_); return OwlDefaultResult();)
#define EV_WM_LBUTTONDOWN OWL_RT_ENTRY(WM_LBUTTONDOWN, 0, 0, OWL_PT_ t_->EvLButtonDown(uint(w_), p_); return OwlDefaultResult();)
#define EV_WM_LBUTTONUP OWL_RT_ENTRY(WM_LBUTTONUP, 0, 0, OWL_PT_ t_->EvLButtonUp(uint(w_), p_); return OwlDefaultResult();)
#define EV_WM_MBUTTONDBLCLK OWL_RT_ENTRY(WM_MBUTTONDBLCLK, 0, 0, OWL_PT_ t_->EvMButtonDblClk(uint(w_), p_); return OwlDefaultResult();)
#define EV_WM_MBUTTONDOWN OWL_RT_ENTRY(WM_MBUTTONDOWN, 0, 0, OWL_PT_ t_->EvMButtonDown(uint(w_), p_); return OwlDefaultResult();)
#define EV_WM_MBUTTONUP OWL_RT_ENTRY(WM_MBUTTONUP, 0, 0, OWL_PT_ t_->EvMButtonUp(uint(w_), p_); return OwlDefaultResult();)
// The parameters are swapped on purpose: lParam is the window being activated and wParam the one
// being deactivated, and the method takes the activated one first.
#define EV_WM_MDIACTIVATE OWL_RT_ENTRY(WM_MDIACTIVATE, 0, 0, t_->EvMDIActivate(HWND(l_), HWND(w_)); return OwlDefaultResult();)
#define EV_WM_MEASUREITEM OWL_RT_ENTRY(WM_MEASUREITEM, 0, 0, t_->EvMeasureItem(uint(w_), *reinterpret_cast<MEASUREITEMSTRUCT*>(l_)); return TRUE;)
// When the menu closes, Windows sends flags 0xFFFF with a null menu. For an item that opens a
// submenu, the first argument is its position, not a command id.
#define EV_WM_MENUSELECT OWL_RT_ENTRY(WM_MENUSELECT, 0, 0, t_->EvMenuSelect(LOWORD(w_), HIWORD(w_), HMENU(l_)); return OwlDefaultResult();)
#define EV_WM_MOUSEACTIVATE OWL_RT_ENTRY(WM_MOUSEACTIVATE, 0, 0, return t_->EvMouseActivate(HWND(w_), LOWORD(l_), HIWORD(l_));)
#define EV_WM_MOUSEMOVE OWL_RT_ENTRY(WM_MOUSEMOVE, 0, 0, OWL_PT_ t_->EvMouseMove(uint(w_), p_); return OwlDefaultResult();)
// Unlike the button and move messages, the point is in screen coordinates.
#define EV_WM_MOUSEWHEEL OWL_RT_ENTRY(WM_MOUSEWHEEL, 0, 0, OWL_PT_ t_->EvMouseWheel(GET_KEYSTATE_WPARAM(w_), GET_WHEEL_DELTA_WPARAM(w_), p_); return OwlDefaultResult();)
#define EV_WM_MOVE OWL_RT_ENTRY(WM_MOVE, 0, 0, OWL_PT_ t_->EvMove(p_); return OwlDefaultResult();)
#define EV_WM_NCACTIVATE OWL_RT_ENTRY(WM_NCACTIVATE, 0, 0, return t_->EvNcActivate(w_ != 0) ? 1 : 0;)
#define EV_WM_NCCREATE OWL_RT_ENTRY(WM_NCCREATE, 0, 0, return t_->EvNcCreate(*reinterpret_cast<CREATESTRUCTW*>(l_)) ? 1 : 0;)
#define EV_WM_NCDESTROY OWL_RT_ENTRY(WM_NCDESTROY, 0, 0, t_->EvNcDestroy(); return OwlDefaultResult();)
// The point is in screen coordinates. p_ is a named local, so the method may take it as TPoint&.
#define EV_WM_NCHITTEST OWL_RT_ENTRY(WM_NCHITTEST, 0, 0, OWL_PT_ return t_->EvNcHitTest(p_);)
#define EV_WM_PAINT OWL_RT_ENTRY(WM_PAINT, 0, 0, t_->EvPaint(); return OwlDefaultResult();)
#define EV_WM_PALETTECHANGED OWL_RT_ENTRY(WM_PALETTECHANGED, 0, 0, t_->EvPaletteChanged(HWND(w_)); return OwlDefaultResult();)
// lParam is passed on raw because its meaning depends on the event: a child's handle on creation
// and destruction, packed mouse coordinates for a button press.
#define EV_WM_PARENTNOTIFY OWL_RT_ENTRY(WM_PARENTNOTIFY, 0, 0, t_->EvParentNotify(LOWORD(w_), uint(l_), HIWORD(w_)); return OwlDefaultResult();)
#define EV_WM_QUERYENDSESSION OWL_RT_ENTRY(WM_QUERYENDSESSION, 0, 0, return t_->EvQueryEndSession() ? 1 : 0;)
#define EV_WM_QUERYNEWPALETTE OWL_RT_ENTRY(WM_QUERYNEWPALETTE, 0, 0, return t_->EvQueryNewPalette() ? 1 : 0;)
#define EV_WM_RBUTTONDBLCLK OWL_RT_ENTRY(WM_RBUTTONDBLCLK, 0, 0, OWL_PT_ t_->EvRButtonDblClk(uint(w_), p_); return OwlDefaultResult();)
#define EV_WM_RBUTTONDOWN OWL_RT_ENTRY(WM_RBUTTONDOWN, 0, 0, OWL_PT_ t_->EvRButtonDown(uint(w_), p_); return OwlDefaultResult();)
#define EV_WM_RBUTTONUP OWL_RT_ENTRY(WM_RBUTTONUP, 0, 0, OWL_PT_ t_->EvRButtonUp(uint(w_), p_); return OwlDefaultResult();)
// True tells Windows the cursor is settled and stops further processing.
#define EV_WM_SETCURSOR OWL_RT_ENTRY(WM_SETCURSOR, 0, 0, return t_->EvSetCursor(HWND(w_), LOWORD(l_), HIWORD(l_)) ? 1 : 0;)
#define EV_WM_SETFOCUS OWL_RT_ENTRY(WM_SETFOCUS, 0, 0, t_->EvSetFocus(HWND(w_)); return OwlDefaultResult();)
#define EV_WM_SETFONT OWL_RT_ENTRY(WM_SETFONT, 0, 0, t_->EvSetFont(HFONT(w_), l_ != 0); return OwlDefaultResult();)
#define EV_WM_SHOWWINDOW OWL_RT_ENTRY(WM_SHOWWINDOW, 0, 0, t_->EvShowWindow(w_ != 0, uint(l_)); return OwlDefaultResult();)
// Width and height are unsigned halves: lParam 0x00C80140 gives 320 by 200. s_ is a named local so
// that the method can take TSize&.
#define EV_WM_SIZE OWL_RT_ENTRY(WM_SIZE, 0, 0, TSize s_(LOWORD(l_), HIWORD(l_)); t_->EvSize(uint(w_), s_); return OwlDefaultResult();)
#define EV_WM_SYSCHAR OWL_RT_ENTRY(WM_SYSCHAR, 0, 0, t_->EvSysChar(uint(w_), LOWORD(l_), HIWORD(l_)); return OwlDefaultResult();)
#define EV_WM_SYSCOLORCHANGE OWL_RT_ENTRY(WM_SYSCOLORCHANGE, 0, 0, t_->EvSysColorChange(); return OwlDefaultResult();)
// Windows uses the low four bits of wParam itself, and they are not removed here; mask with 0xFFF0
// before comparing with an SC_ value.
#define EV_WM_SYSCOMMAND OWL_RT_ENTRY(WM_SYSCOMMAND, 0, 0, OWL_PT_ t_->EvSysCommand(uint(w_), p_); return OwlDefaultResult();)
#define EV_WM_SYSKEYDOWN OWL_RT_ENTRY(WM_SYSKEYDOWN, 0, 0, t_->EvSysKeyDown(uint(w_), LOWORD(l_), HIWORD(l_)); return OwlDefaultResult();)
#define EV_WM_SYSKEYUP OWL_RT_ENTRY(WM_SYSKEYUP, 0, 0, t_->EvSysKeyUp(uint(w_), LOWORD(l_), HIWORD(l_)); return OwlDefaultResult();)
#define EV_WM_TIMER OWL_RT_ENTRY(WM_TIMER, 0, 0, t_->EvTimer(uint(w_)); return OwlDefaultResult();)
#define EV_WM_VSCROLL OWL_RT_ENTRY(WM_VSCROLL, 0, 0, t_->EvVScroll(LOWORD(w_), HIWORD(w_), HWND(l_)); return OwlDefaultResult();)
// Default processing of this message is what sends WM_SIZE and WM_MOVE, so a handler that skips it
// also silences those entries.
#define EV_WM_WINDOWPOSCHANGED OWL_RT_ENTRY(WM_WINDOWPOSCHANGED, 0, 0, t_->EvWindowPosChanged(*reinterpret_cast<WINDOWPOS*>(l_)); return OwlDefaultResult();)
// The reference is to the structure Windows passed, so changes made by the method alter the coming
// move or resize.
#define EV_WM_WINDOWPOSCHANGING OWL_RT_ENTRY(WM_WINDOWPOSCHANGING, 0, 0, t_->EvWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(l_)); return OwlDefaultResult();)

// The CTLCOLOR_ type of the colour message being handled.
OWL_API uint OwlCtlColorType();

// Files dropped on a window (WM_DROPFILES); names are 1251.
class OWL_API TDropInfo {
 public:
  // Not explicit, so a bare HDROP converts by itself. Copies share the one handle.
  TDropInfo(HDROP handle) : Handle(handle) {}
  operator HDROP() const { return Handle; }
  uint DragQueryFileCount() const;
  std::string DragQueryFile(uint index) const;
  uint DragQueryFile(uint index, char* name, uint nameSize) const;
  bool DragQueryPoint(TPoint& point) const;
  // Frees the drop data behind the handle for all copies, so read the names and the point first
  // and call it once. The :: is needed because the member's name hides the Windows function.
  void DragFinish() const { ::DragFinish(Handle); }

 private:
  // Borrowed, not owned: no destructor releases it.
  HDROP Handle;
};
