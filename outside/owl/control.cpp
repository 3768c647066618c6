/*
 * Wraps the standard Windows controls so that a program can drive them with narrow strings and
 * plain integers. Most calls become window messages, with text widened through win::Wide on the
 * way in and narrowed through win::Narrow on the way out. Constructors record the id, position and
 * style in Attr, while settings that need a window handle wait for SetupWindow. Several controls
 * move their state to and from a caller's buffer through Transfer, which returns the number of
 * bytes their field takes. An edit control can also own a validator, which is asked about typed
 * characters and again before closing.
 */
#include "owlcontrol.h"
#include "owlvalid.h"

#include <cstring>

#include "wintext.h"

namespace {

// Copies at most maxChars - 1 bytes and adds a terminator: "abcdef" with maxChars 5 stores "abcd"
// and returns 4. A null buffer or a size of zero or less gives 0 with nothing written.
int CopyOut(const std::string& s, char* str, int maxChars) {
  if (!str || maxChars <= 0) return 0;
  size_t n = std::min<size_t>(s.size(), size_t(maxChars - 1));
  std::memcpy(str, s.data(), n);
  str[n] = 0;
  return int(n);
}

// The result points into the string's own storage, so the string must stay alive and unchanged
// until the message has been handled.
LPARAM WideParam(const std::wstring& w) { return reinterpret_cast<LPARAM>(w.c_str()); }

}  // namespace

// ---- control ----

TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                   TModule* module)
    : TWindow(parent, title, module) {
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  // Derived constructors that assign Attr.Style replace this value whole, so a flag added here
  // does not reach them.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
}

TControl::TControl(TWindow* parent, int resourceId, TModule* module) : TWindow(parent, nullptr, module) {
  Attr.Id = resourceId;
  // Marks a window that comes from a dialog template, which supplies its style and position.
  // TScrollBar::SetupWindow tests the flag.
  SetFlag(wfFromResource);
}

void TControl::DrawItem(DRAWITEMSTRUCT& drawInfo) {
  switch (drawInfo.itemAction) {
    case ODA_DRAWENTIRE: ODADrawEntire(drawInfo); break;
    case ODA_FOCUS: ODAFocus(drawInfo); break;
    case ODA_SELECT: ODASelect(drawInfo); break;
  }
}

// ---- static ----

TStatic::TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                 uint textLimit, TModule* module)
    : TControl(parent, id, title, x, y, w, h, module), TextLimit(textLimit) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
}

TStatic::TStatic(TWindow* parent, int resourceId, uint textLimit, TModule* module)
    : TControl(parent, resourceId, module), TextLimit(textLimit) {}

int TStatic::GetText(char* str, int maxChars) const { return CopyOut(GetText(), str, maxChars); }
// Before the window exists the text comes from Title, and a null Title reads as empty.
std::string TStatic::GetText() const { return HWindow ? win::GetText(HWindow) : std::string(Title ? Title : ""); }

// Can be called before or after creation. A live window gets an empty string for null, while
// SetCaption gets the pointer as it is.
void TStatic::SetText(const char* str) {
  if (HWindow)
    win::SetText(HWindow, str ? str : "");
  else
    SetCaption(str);
}

// TextLimit counts the terminator and is also the size of the field: a limit of 21 takes 21 bytes
// and holds up to 20 characters. A limit of 0 keeps the control out of the transfer. A direction
// other than get or set moves nothing and only reports the size.
uint TStatic::Transfer(void* buffer, TTransferDirection direction) {
  if (!TextLimit) return 0;
  char* p = static_cast<char*>(buffer);
  if (direction == tdGetData) GetText(p, int(TextLimit));
  else if (direction == tdSetData) SetText(p);
  return TextLimit;
}

// ---- buttons ----

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault,
                 TModule* module)
    : TControl(parent, id, text, x, y, w, h, module), IsDefPB(isDefault) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

TButton::TButton(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {}

DEFINE_RESPONSE_TABLE1(TCheckBox, TButton)
END_RESPONSE_TABLE;

TCheckBox::TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                     TGroupBox* group, TModule* module)
    : TButton(parent, id, title, x, y, w, h, false, module), Group(group) {
  // With the automatic style Windows changes the check mark itself on a click, so BNClicked only
  // has to tell the group.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  EnableTransfer();
}

TCheckBox::TCheckBox(TWindow* parent, int resourceId, TGroupBox* group, TModule* module)
    : TButton(parent, resourceId, module), Group(group) {
  EnableTransfer();
}

uint TCheckBox::GetCheck() const { return uint(SendMessage(BM_GETCHECK)); }

void TCheckBox::SetCheck(uint check) { SendMessage(BM_SETCHECK, check); }

// Steps to the next state and wraps round: 0, 1, 0 for a two-state box and 0, 1, 2, 0 for a
// three-state one. The low four bits of the style hold the button type.
void TCheckBox::Toggle() {
  uint style = GetStyle() & 0x0F;
  bool three = style == BS_3STATE || style == BS_AUTO3STATE;
  SetCheck((GetCheck() + 1) % (three ? 3 : 2));
}

// The group box passes the click on under its own id; without a group nothing is reported here.
void TCheckBox::BNClicked() {
  if (Group) Group->SelectionChanged(GetId());
}

// The field is one 16-bit value. It is copied with memcpy because its place in the buffer need not
// be aligned.
uint TCheckBox::Transfer(void* buffer, TTransferDirection direction) {
  uint16 v;
  if (direction == tdGetData) {
    v = uint16(GetCheck());
    std::memcpy(buffer, &v, sizeof v);
  } else if (direction == tdSetData) {
    std::memcpy(&v, buffer, sizeof v);
    SetCheck(v);
  }
  return sizeof v;
}

TRadioButton::TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                           TGroupBox* group, TModule* module)
    : TCheckBox(parent, id, title, x, y, w, h, group, module) {
  // Replaces the check box style set by the base constructor. Windows clears the other automatic
  // radio buttons of the same group, and WS_GROUP is left out so that a button does not start a
  // group of its own.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
}

TRadioButton::TRadioButton(TWindow* parent, int resourceId, TGroupBox* group, TModule* module)
    : TCheckBox(parent, resourceId, group, module) {}

TGroupBox::TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                     TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | BS_GROUPBOX;
}

TGroupBox::TGroupBox(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {}

// Sends the parent BN_CLICKED with the group's id, so one handler can serve all the buttons of the
// group. The id of the clicked button is dropped, and the handler has to ask the buttons for their
// state. Nothing is sent when NotifyParent is off or either window is missing.
void TGroupBox::SelectionChanged(int) {
  if (NotifyParent && Parent && Parent->HWindow && HWindow)
    Parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetId(), BN_CLICKED), LPARAM(HWindow));
}

// ---- scroll bar ----

TScrollBar::TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar,
                       TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isHScrollBar ? SBS_HORZ : SBS_VERT);
  // A thickness of 0 asks for the system's standard one: the height of a horizontal bar or the
  // width of a vertical one.
  if (isHScrollBar && h == 0) Attr.H = ::GetSystemMetrics(SM_CYHSCROLL);
  if (!isHScrollBar && w == 0) Attr.W = ::GetSystemMetrics(SM_CXVSCROLL);
  EnableTransfer();
}

TScrollBar::TScrollBar(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {
  EnableTransfer();
}

void TScrollBar::SetupWindow() {
  TControl::SetupWindow();
  // A bar from a resource keeps the range it already has; only one made in code gets this default.
  if (!IsFlagSet(wfFromResource)) SetRange(0, 100);
}

// Keeps the position inside the current range: with 0 to 100, a request for 130 sets 100.
// std::clamp needs the low end to be no greater than the high end.
void TScrollBar::SetPosition(int position) {
  int lo, hi;
  GetRange(lo, hi);
  ::SetScrollPos(HWindow, SB_CTL, std::clamp(position, lo, hi), TRUE);
}

// Line and page codes move by a relative step, thumb codes set the position outright, and top and
// bottom go to the ends of the range. Other codes, such as SB_ENDSCROLL, change nothing.
void TScrollBar::ScrollNotify(uint scrollCode, int thumbPos) {
  switch (scrollCode) {
    case SB_LINEUP: DeltaPos(-LineMagnitude); break;
    case SB_LINEDOWN: DeltaPos(LineMagnitude); break;
    case SB_PAGEUP: DeltaPos(-PageMagnitude); break;
    case SB_PAGEDOWN: DeltaPos(PageMagnitude); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SetPosition(thumbPos); break;
    case SB_TOP: { int lo, hi; GetRange(lo, hi); SetPosition(lo); break; }
    case SB_BOTTOM: { int lo, hi; GetRange(lo, hi); SetPosition(hi); break; }
  }
}

// The field is three 32-bit values in the order low, high, position, 12 bytes in all.
uint TScrollBar::Transfer(void* buffer, TTransferDirection direction) {
  int32 v[3];
  if (direction == tdGetData) {
    int lo, hi;
    GetRange(lo, hi);
    v[0] = lo;
    v[1] = hi;
    v[2] = GetPosition();
    std::memcpy(buffer, v, sizeof v);
  } else if (direction == tdSetData) {
    std::memcpy(v, buffer, sizeof v);
    // The range must be set before the position, which is clamped to it. Loading 0, 500, 250 into
    // a bar of 0 to 100 the other way round would leave the position at 100.
    SetRange(v[0], v[1]);
    SetPosition(v[2]);
  }
  return sizeof v;
}

// ---- list box ----

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  // LBS_STANDARD includes sorting, so AddString puts an item in its alphabetical place, while
  // InsertString uses the given index.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | LBS_STANDARD;
}

TListBox::TListBox(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {}

// Returns the index where the item landed, or a negative code on failure. The wide copy is a local
// so that it lives through the call.
int TListBox::AddString(const char* str) {
  std::wstring w = win::Wide(str ? str : "");
  return int(SendMessage(LB_ADDSTRING, 0, WideParam(w)));
}
int TListBox::InsertString(const char* str, int index) {
  std::wstring w = win::Wide(str ? str : "");
  return int(SendMessage(LB_INSERTSTRING, WPARAM(index), WideParam(w)));
}
int TListBox::DeleteString(int index) { return int(SendMessage(LB_DELETESTRING, WPARAM(index))); }
void TListBox::ClearList() { SendMessage(LB_RESETCONTENT); }
int TListBox::GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
// Matches the start of an item without regard to case. The search begins after indexStart and
// wraps round, so -1 covers the list from the top.
int TListBox::FindString(const char* find, int indexStart) const {
  std::wstring w = win::Wide(find ? find : "");
  return int(SendMessage(LB_FINDSTRING, WPARAM(indexStart), WideParam(w)));
}
// Unlike FindString, the whole item must match, still without regard to case.
int TListBox::FindExactString(const char* find, int indexStart) const {
  std::wstring w = win::Wide(find ? find : "");
  return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(indexStart), WideParam(w)));
}
int TListBox::GetStringLen(int index) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(index))); }
// Makes room for the reported length plus a terminator, then cuts the string to what was written,
// since Windows may report more than the real length. This relies on the narrow text having no
// more bytes than the wide text has characters. A bad index gives an empty string.
std::string TListBox::GetString(int index) const {
  int n = GetStringLen(index);
  if (n < 0) return std::string();
  std::string s(size_t(n) + 1, '\0');
  int got = GetString(s.data(), index);
  s.resize(got < 0 ? 0 : size_t(got));
  return s;
}
// The buffer has no size argument, so it must hold the narrowed text and its terminator. A
// negative code from either message is returned with the buffer untouched.
int TListBox::GetString(char* str, int index) const {
  int n = int(SendMessage(LB_GETTEXTLEN, WPARAM(index)));
  if (n < 0) return n;
  std::wstring w(size_t(n) + 1, L'\0');
  n = int(SendMessage(LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(w.data())));
  if (n < 0) return n;
  w.resize(size_t(n));
  std::string s = win::Narrow(w);
  std::memcpy(str, s.c_str(), s.size() + 1);
  return int(s.size());
}
// With multiple selection this is the item that has the caret, which need not be selected.
int TListBox::GetSelIndex() const {
  if (IsMultipleSel()) return int(SendMessage(LB_GETCARETINDEX));
  return int(SendMessage(LB_GETCURSEL));
}
int TListBox::SetSelIndex(int index) {
  // A negative index sends "deselect" with -1, which clears the selection of every item.
  if (IsMultipleSel()) return int(SendMessage(LB_SETSEL, index >= 0, LPARAM(index)));
  return int(SendMessage(LB_SETCURSEL, WPARAM(index)));
}
// Returns -1 and leaves the buffer alone when there is no current item; otherwise the text is cut
// to maxChars.
int TListBox::GetSelString(char* str, int maxChars) const {
  int index = GetSelIndex();
  if (index < 0) return -1;
  return CopyOut(GetString(index), str, maxChars);
}
int TListBox::SetSelString(const char* find, int indexStart) {
  std::wstring w = win::Wide(find ? find : "");
  return int(SendMessage(LB_SELECTSTRING, WPARAM(indexStart), WideParam(w)));
}
int TListBox::GetSelCount() const {
  if (!IsMultipleSel()) return GetSelIndex() >= 0 ? 1 : 0;
  return int(SendMessage(LB_GETSELCOUNT));
}
// A single-selection list does not support LB_GETSELITEMS, so its one index is stored by hand. The
// result is the number of indexes written.
int TListBox::GetSelIndexes(int* indexes, int maxCount) const {
  if (!IsMultipleSel()) {
    int i = GetSelIndex();
    if (i < 0 || maxCount < 1) return 0;
    indexes[0] = i;
    return 1;
  }
  return int(SendMessage(LB_GETSELITEMS, WPARAM(maxCount), reinterpret_cast<LPARAM>(indexes)));
}
int TListBox::SetSel(int index, bool select) { return int(SendMessage(LB_SETSEL, select, LPARAM(index))); }
// A bad index gives the negative LB_ERR, which the comparison reports as not selected.
bool TListBox::GetSel(int index) const { return SendMessage(LB_GETSEL, WPARAM(index)) > 0; }

// ---- combo box ----

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, uint32 style, uint textLimit,
                     TModule* module)
    : TListBox(parent, id, x, y, w, h, module), TextLimit(textLimit) {
  // Replaces the list box style from the base constructor, because LBS_ and CBS_ flags share the
  // same bits with different meanings. The style argument adds the kind of combo box.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | style;
}

TComboBox::TComboBox(TWindow* parent, int resourceId, uint textLimit, TModule* module)
    : TListBox(parent, resourceId, module), TextLimit(textLimit) {}

void TComboBox::SetupWindow() {
  TListBox::SetupWindow();
  // The message counts characters without the terminator, so a TextLimit of 21 lets the user type
  // 20. Zero leaves the system's own limit.
  if (TextLimit) SendMessage(CB_LIMITTEXT, TextLimit - 1);
}

// The list methods are repeated here with CB_ messages because a combo box window does not answer
// the LB_ ones.
int TComboBox::AddString(const char* str) {
  std::wstring w = win::Wide(str ? str : "");
  return int(SendMessage(CB_ADDSTRING, 0, WideParam(w)));
}
int TComboBox::InsertString(const char* str, int index) {
  std::wstring w = win::Wide(str ? str : "");
  return int(SendMessage(CB_INSERTSTRING, WPARAM(index), WideParam(w)));
}
int TComboBox::DeleteString(int index) { return int(SendMessage(CB_DELETESTRING, WPARAM(index))); }
void TComboBox::ClearList() { SendMessage(CB_RESETCONTENT); }
int TComboBox::GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
int TComboBox::FindString(const char* find, int indexStart) const {
  std::wstring w = win::Wide(find ? find : "");
  return int(SendMessage(CB_FINDSTRING, WPARAM(indexStart), WideParam(w)));
}
int TComboBox::FindExactString(const char* find, int indexStart) const {
  std::wstring w = win::Wide(find ? find : "");
  return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(indexStart), WideParam(w)));
}
int TComboBox::GetStringLen(int index) const { return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(index))); }
// As in the list box, the caller's buffer must have room for the whole text and its terminator.
int TComboBox::GetString(char* str, int index) const {
  int n = GetStringLen(index);
  if (n < 0) return n;
  std::wstring w(size_t(n) + 1, L'\0');
  n = int(SendMessage(CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(w.data())));
  if (n < 0) return n;
  w.resize(size_t(n));
  std::string s = win::Narrow(w);
  std::memcpy(str, s.c_str(), s.size() + 1);
  return int(s.size());
}
// A combo box has no multiple selection, so there is no caret case to handle here.
int TComboBox::GetSelIndex() const { return int(SendMessage(CB_GETCURSEL)); }
int TComboBox::SetSelIndex(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }
int TComboBox::GetText(char* str, int maxChars) const { return CopyOut(GetText(), str, maxChars); }
std::string TComboBox::GetText() const { return win::GetText(HWindow); }
void TComboBox::SetText(const char* str) {
  // A drop-down list shows only its items: select the item of that text.
  if ((GetStyle() & 0x3) == CBS_DROPDOWNLIST) {
    // When no item matches, the index is -1 and the next call clears the selection.
    int i = FindExactString(str ? str : "", -1);
    SetSelIndex(i);
    return;
  }
  win::SetText(HWindow, str ? str : "");
}
// The outputs are written only on success; on CB_ERR they keep their old values.
bool TComboBox::GetEditSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  if (SendMessage(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e)) == CB_ERR)
    return false;
  start = int(s);
  end = int(e);
  return true;
}

// ---- edit ----

DEFINE_RESPONSE_TABLE1(TEdit, TStatic)
  EV_WM_CHAR,
  EV_WM_KILLFOCUS,
  EV_COMMAND(CM_EDITCUT, CmEditCut),
  EV_COMMAND(CM_EDITCOPY, CmEditCopy),
  EV_COMMAND(CM_EDITPASTE, CmEditPaste),
  EV_COMMAND(CM_EDITDELETE, CmEditDelete),
  EV_COMMAND(CM_EDITCLEAR, CmEditClear),
  EV_COMMAND(CM_EDITUNDO, CmEditUndo),
  EV_COMMAND_ENABLE(CM_EDITCUT, CmSelectEnable),
  EV_COMMAND_ENABLE(CM_EDITCOPY, CmSelectEnable),
  EV_COMMAND_ENABLE(CM_EDITDELETE, CmSelectEnable),
  EV_COMMAND_ENABLE(CM_EDITPASTE, CmPasteEnable),
  EV_COMMAND_ENABLE(CM_EDITCLEAR, CmCharsEnable),
  EV_COMMAND_ENABLE(CM_EDITUNDO, CmModEnable),
END_RESPONSE_TABLE;

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, uint textLimit,
             bool multiline, TModule* module)
    : TStatic(parent, id, text, x, y, w, h, textLimit, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER;
  // ES_AUTOHSCROLL stays on for several lines too, so a long line scrolls instead of wrapping.
  if (multiline) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL;
  EnableTransfer();
}

TEdit::TEdit(TWindow* parent, int resourceId, uint textLimit, TModule* module)
    : TStatic(parent, resourceId, textLimit, module) {
  EnableTransfer();
}

// The control owns its validator, so the object must come from new and belong to one control only.
TEdit::~TEdit() { delete Validator; }

void TEdit::SetupWindow() {
  TStatic::SetupWindow();
  if (TextLimit) SendMessage(EM_LIMITTEXT, TextLimit - 1);
}

// Before creation the limit is only stored, and SetupWindow sends it later. For a live window 0
// asks for the system's maximum.
void TEdit::SetTextLimit(uint limit) {
  TextLimit = limit;
  if (HWindow) SendMessage(EM_LIMITTEXT, limit ? limit - 1 : 0);
}

int TEdit::GetLineLength(int lineNumber) const {
  // EM_LINELENGTH takes a character index and not a line number, so the number is converted first.
  // A line that does not exist gives -1.
  int index = lineNumber < 0 ? -1 : GetLineIndex(lineNumber);
  if (lineNumber >= 0 && index < 0) return -1;
  return int(SendMessage(EM_LINELENGTH, WPARAM(index)));
}

// Returns true only if the whole line fitted: "abcd" with strSize 4 stores "abc" and returns
// false.
bool TEdit::GetLine(char* str, int strSize, int lineNumber) const {
  if (!str || strSize <= 0) return false;
  std::string line = GetLine(lineNumber);
  CopyOut(line, str, strSize);
  return int(line.size()) < strSize;
}

std::string TEdit::GetLine(int lineNumber) const {
  int n = GetLineLength(lineNumber);
  if (n <= 0) return std::string();
  // EM_GETLINE reads the capacity from the first word of the buffer, so it has to be written there
  // before the call.
  std::wstring w(size_t(std::max(n, 1)) + 1, L'\0');
  *reinterpret_cast<WORD*>(w.data()) = WORD(n + 1);
  int got = int(SendMessage(EM_GETLINE, WPARAM(lineNumber < 0 ? GetLineFromPos(-1) : lineNumber),
                            reinterpret_cast<LPARAM>(w.data())));
  // The message adds no terminator; the returned count is the only mark of where the text ends.
  w.resize(size_t(std::max(0, got)));
  return win::Narrow(w);
}

void TEdit::GetSelection(uint& startPos, uint& endPos) const {
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  startPos = s;
  endPos = e;
}

bool TEdit::SetSelection(uint startPos, uint endPos) {
  SendMessage(EM_SETSEL, startPos, endPos);
  return true;
}

std::string TEdit::GetSelectedText() const {
  uint s, e;
  GetSelection(s, e);
  std::string text = GetText();
  // An empty selection, or one starting past the text, gives an empty string; substr would throw
  // for a start beyond the end.
  if (s >= e || s >= text.size()) return std::string();
  return text.substr(s, e - s);
}

// Replaces the selection, or inserts at the caret when nothing is selected. TRUE lets the user
// undo it.
void TEdit::Insert(const char* str) {
  std::wstring w = win::Wide(str ? str : "");
  SendMessage(EM_REPLACESEL, TRUE, WideParam(w));
}

bool TEdit::DeleteSelection() {
  uint s, e;
  GetSelection(s, e);
  if (s == e) return false;
  SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
  return true;
}

bool TEdit::DeleteSubText(uint startPos, uint endPos) {
  if (!SetSelection(startPos, endPos)) return false;
  return DeleteSelection();
}

bool TEdit::DeleteLine(int lineNumber) {
  int start = GetLineIndex(lineNumber);
  if (start < 0) return false;
  int next = GetLineIndex(lineNumber + 1);
  int end = next >= 0 ? next : start + GetLineLength(lineNumber);
  if (end == start) return false;
  return DeleteSubText(uint(start), uint(end));
}

void TEdit::SetPasswordChar(char ch) {
  // A zero character gives an empty string and sends 0, which turns masking off and shows the
  // text.
  std::wstring w = win::Wide(std::string_view(&ch, ch ? 1 : 0));
  SendMessage(EM_SETPASSWORDCHAR, w.empty() ? 0 : WPARAM(w[0]));
}

namespace {

// Case folding of 1251 text: Latin letters and the Cyrillic alphabet with Ё.
char Fold1251(char c) {
  uint8 u = uint8(c);
  if (u >= 'A' && u <= 'Z') return char(u + 32);
  // The capitals from 0xC0 to 0xDF lie 32 below their small letters, so 0xC0 becomes 0xE0. Ё is
  // outside that run and has its own case below.
  if (u >= 0xC0 && u <= 0xDF) return char(u + 32);
  if (u == 0xA8) return char(0xB8);
  return c;
}

bool IsWordChar1251(char c) {
  uint8 u = uint8(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

}  // namespace

// Finds the text, selects it and returns its position, or returns -1 and leaves the selection
// alone. Null or empty text is never found. Folding changes bytes one for one, so positions in the
// folded copy hold for the real text.
int TEdit::Search(uint startPos, const char* text, bool caseSensitive, bool wholeWord, bool up) {
  if (!text || !*text) return -1;
  std::string body = GetText();
  std::string find = text;
  if (!caseSensitive) {
    for (char& c : body) c = Fold1251(c);
    for (char& c : find) c = Fold1251(c);
  }
  // For a whole word the characters on both sides must not be word characters; the ends of the
  // text count as boundaries.
  auto fits = [&](size_t at) {
    if (!wholeWord) return true;
    bool before = at == 0 || !IsWordChar1251(body[at - 1]);
    size_t end = at + find.size();
    bool after = end >= body.size() || !IsWordChar1251(body[end]);
    return before && after;
  };
  size_t found = std::string::npos;
  if (up) {
    // A match going up must start before startPos: in "abcabc" a search for "abc" from 3 begins at
    // 2 and finds 0. From 0 there is nothing above.
    size_t from = startPos == 0 ? std::string::npos : std::min<size_t>(startPos - 1, body.size());
    if (startPos == 0) return -1;
    for (size_t at = body.rfind(find, from); at != std::string::npos; at = at ? body.rfind(find, at - 1) : std::string::npos) {
      if (fits(at)) { found = at; break; }
      if (at == 0) break;
    }
  } else {
    // A rejected match moves the search on by one character, so overlapping matches are tried as
    // well.
    for (size_t at = body.find(find, startPos); at != std::string::npos; at = body.find(find, at + 1))
      if (fits(at)) { found = at; break; }
  }
  if (found == std::string::npos) return -1;
  SetSelection(uint(found), uint(found + find.size()));
  return int(found);
}

// Takes ownership and deletes the previous validator. Setting the same pointer again must not
// delete it, hence the comparison; null removes validation.
void TEdit::SetValidator(TValidator* validator) {
  if (validator != Validator) delete Validator;
  Validator = validator;
}

bool TEdit::IsValid(bool reportError) {
  if (!Validator) return true;
  std::string text = GetText();
  if (Validator->IsValid(text.c_str())) return true;
  if (reportError) Validator->Error(this);
  return false;
}

// Only a visible, enabled field is validated, since the user could not correct another. On failure
// the error is shown first, then focus returns to the field and closing is refused.
bool TEdit::CanClose() {
  if (!TStatic::CanClose()) return false;
  if (Validator && IsWindowVisible() && IsWindowEnabled() && !IsValid(true)) {
    SetFocus();
    return false;
  }
  return true;
}

void TEdit::EvKillFocus(HWND) { DefaultProcessing(); }

// Tries the character on a copy of the text before the control sees it. A refused character only
// beeps, because DefaultProcessing is not called. Control characters such as Backspace skip the
// check.
void TEdit::EvChar(uint key, uint, uint) {
  if (!Validator || key < 32 || key == 127) {
    DefaultProcessing();
    return;
  }
  // The text as it would be with the character typed over the selection.
  std::wstring wk(1, wchar_t(key));
  std::string ch = win::Narrow(wk);
  uint s, e;
  GetSelection(s, e);
  std::string text = GetText();
  // Both positions are limited to the text length, as substr throws when its start lies beyond the
  // end.
  if (s > text.size()) s = uint(text.size());
  if (e > text.size()) e = uint(text.size());
  std::string next = text.substr(0, s) + ch + text.substr(e);
  // The validator may change this buffer in place. It holds 255 characters and a terminator, so
  // longer text is refused with a beep.
  char buffer[256] = {};
  if (next.size() >= sizeof buffer) {
    ::MessageBeep(0);
    return;
  }
  std::memcpy(buffer, next.data(), next.size());
  if (!Validator->IsValidInput(buffer, false)) {
    ::MessageBeep(0);
    return;
  }
  // For "12" with the caret after the 1, typing 5 gives "152". If the validator leaves that as it
  // is, the control inserts the character itself; otherwise the changed text is set whole and the
  // caret goes to its end.
  if (next == buffer) {
    DefaultProcessing();
  } else {  // the validator completed the text
    SetText(buffer);
    uint end = uint(std::strlen(buffer));
    SetSelection(end, end);
  }
}

// Shared by cut, copy and delete, which need a selection that is not empty.
void TEdit::CmSelectEnable(TCommandEnabler& ce) {
  uint s, e;
  GetSelection(s, e);
  ce.Enable(s != e);
}

// Either text format is enough, because Windows converts between them on request.
void TEdit::CmPasteEnable(TCommandEnabler& ce) {
  ce.Enable(::IsClipboardFormatAvailable(CF_UNICODETEXT) || ::IsClipboardFormatAvailable(CF_TEXT));
}

void TEdit::CmCharsEnable(TCommandEnabler& ce) { ce.Enable(GetTextLen() > 0); }
void TEdit::CmModEnable(TCommandEnabler& ce) { ce.Enable(CanUndo()); }
