/*
 * Wraps the standard Windows controls in C++ classes whose short methods mostly turn into one
 * message or system call on HWindow. TControl adds owner-draw hooks to TWindow, and the kinds
 * derive from one another where they share behaviour: edit from static, check and radio boxes from
 * button, combo box from list box. Because those calls go straight to HWindow, the window must
 * exist before they have any effect; what the object keeps itself is in fields such as TextLimit,
 * Group and Validator. Transfer overrides move a control's content to or from a caller's buffer.
 */
#pragma once
// Controls over the system's control classes. Each is made either as a new child
// (control id, text, position, size) or bound to an item of a dialog template
// (resource id). Texts are 1251; character positions in edit controls equal byte
// positions in the 1251 text.
#include <vector>

#include "owlwindow.h"

// The inline owner-draw hooks do nothing, so a control that the system draws can ignore them, and
// an owner-drawn one overrides just those its style calls for.
class OWL_API TControl : public TWindow {
 public:
  TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
           TModule* module = nullptr);
  TControl(TWindow* parent, int resourceId, TModule* module = nullptr);

  // Owner-drawn controls: the parent hands these messages on.
  virtual void DrawItem(DRAWITEMSTRUCT& drawInfo);  // calls the three below by action
  virtual void MeasureItem(MEASUREITEMSTRUCT&) {}
  // Sorted owner-drawn lists use the sign of the result: below 0 puts the first item before the
  // second. Until this is overridden, all items compare equal.
  virtual int CompareItem(COMPAREITEMSTRUCT&) { return 0; }
  virtual void DeleteItem(DELETEITEMSTRUCT&) {}
  virtual void ODADrawEntire(DRAWITEMSTRUCT&) {}
  virtual void ODAFocus(DRAWITEMSTRUCT&) {}
  virtual void ODASelect(DRAWITEMSTRUCT&) {}

 protected:
  TControl() = default;
};

class OWL_API TStatic : public TControl {
 public:
  TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
          uint textLimit = 0, TModule* module = nullptr);
  TStatic(TWindow* parent, int resourceId, uint textLimit = 0, TModule* module = nullptr);
  // Counts UTF-16 units without the closing zero, which for a 1251 text equals its length in
  // bytes.
  int GetTextLen() const { return ::GetWindowTextLengthW(HWindow); }
  int GetText(char* str, int maxChars) const;
  std::string GetText() const;
  void SetText(const char* str);
  virtual void Clear() { SetText(""); }
  uint Transfer(void* buffer, TTransferDirection direction) override;  // char[TextLimit]
  // Also the size of this control's part of a transfer buffer, so a changed limit shifts whatever
  // follows it there.
  uint TextLimit;

 protected:
  const char* GetClassName() override { return "STATIC"; }
};

class OWL_API TButton : public TControl {
 public:
  TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
          bool isDefault = false, TModule* module = nullptr);
  TButton(TWindow* parent, int resourceId, TModule* module = nullptr);
  void SetText(const char* text) { SetWindowText(text); }
  bool IsDefPB = false;

 protected:
  const char* GetClassName() override { return "BUTTON"; }
};

class TGroupBox;

class OWL_API TCheckBox : public TButton {
 public:
  TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
            TGroupBox* group = nullptr, TModule* module = nullptr);
  TCheckBox(TWindow* parent, int resourceId, TGroupBox* group = nullptr, TModule* module = nullptr);
  void Check() { SetCheck(BST_CHECKED); }
  void Uncheck() { SetCheck(BST_UNCHECKED); }
  void Toggle();
  uint GetCheck() const;
  void SetCheck(uint check);
  // Wider than GetCheck: BM_GETSTATE adds the pushed and focus bits to the check state, so mask
  // the result before comparing it with BST_CHECKED. SetState changes just the pushed look, not
  // the check.
  uint GetState() const { return uint(SendMessage(BM_GETSTATE)); }
  void SetState(uint state) { SendMessage(BM_SETSTATE, state); }
  void SetStyle(uint style, bool redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
  uint Transfer(void* buffer, TTransferDirection direction) override;  // uint16
  TGroupBox* Group;

 protected:
  void BNClicked();
  DECLARE_RESPONSE_TABLE(TCheckBox);
};

class OWL_API TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
               TGroupBox* group = nullptr, TModule* module = nullptr);
  TRadioButton(TWindow* parent, int resourceId, TGroupBox* group = nullptr, TModule* module = nullptr);
};

class OWL_API TGroupBox : public TControl {
 public:
  TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
            TModule* module = nullptr);
  TGroupBox(TWindow* parent, int resourceId, TModule* module = nullptr);
  // Tells the parent (as a BN_CLICKED-like notification of the box's id) that a box of
  // the group changed, when NotifyParent is set.
  virtual void SelectionChanged(int controlId);
  bool NotifyParent = true;

 protected:
  // Group boxes, push buttons, check boxes and radio buttons all belong to the system's BUTTON
  // class; the window style tells them apart.
  const char* GetClassName() override { return "BUTTON"; }
};

class OWL_API TScrollBar : public TControl {
 public:
  TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar,
             TModule* module = nullptr);
  TScrollBar(TWindow* parent, int resourceId, TModule* module = nullptr);
  void GetRange(int& min, int& max) const { ::GetScrollRange(HWindow, SB_CTL, &min, &max); }
  void SetRange(int min, int max) { ::SetScrollRange(HWindow, SB_CTL, min, max, TRUE); }
  int GetPosition() const { return ::GetScrollPos(HWindow, SB_CTL); }
  void SetPosition(int position);
  // Reads the position back instead of answering the sum, so a limit applied on the way shows in
  // the result: in a range of 0 to 100, moving by 10 from 95 can give 100, not 105.
  int DeltaPos(int delta) { SetPosition(GetPosition() + delta); return GetPosition(); }
  // The scroll-bar message its parent received for it.
  virtual void ScrollNotify(uint scrollCode, int thumbPos);
  uint Transfer(void* buffer, TTransferDirection direction) override;  // three int32: low, high, position
  int LineMagnitude = 1, PageMagnitude = 10;

 protected:
  void SetupWindow() override;
  const char* GetClassName() override { return "SCROLLBAR"; }
};

// The virtual members are the ones TComboBox overrides, because a combo box answers CB_ messages
// where a list box answers LB_ ones. A new operation that both should offer has to be virtual here
// and overridden there.
class OWL_API TListBox : public TControl {
 public:
  TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  TListBox(TWindow* parent, int resourceId, TModule* module = nullptr);

  // Indexes from 0; -1 (LB_ERR) for none or a failure.
  virtual int AddString(const char* str);
  virtual int InsertString(const char* str, int index);
  virtual int DeleteString(int index);
  virtual void ClearList();
  virtual int GetCount() const;
  virtual int FindString(const char* find, int indexStart = -1) const;
  virtual int FindExactString(const char* find, int indexStart = -1) const;
  virtual int GetStringLen(int index) const;
  virtual int GetString(char* str, int index) const;  // str must hold GetStringLen + 1
  std::string GetString(int index) const;
  virtual int GetSelIndex() const;      // single selection
  virtual int SetSelIndex(int index);   // -1 clears
  int GetSelString(char* str, int maxChars) const;
  int SetSelString(const char* find, int indexStart = -1);
  int GetSelCount() const;              // multiple selection
  int GetSelIndexes(int* indexes, int maxCount) const;
  int SetSel(int index, bool select);
  bool GetSel(int index) const;
  LPARAM GetItemData(int index) const { return LPARAM(SendMessage(LB_GETITEMDATA, index)); }
  int SetItemData(int index, LPARAM data) { return int(SendMessage(LB_SETITEMDATA, index, data)); }
  int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int index) { return int(SendMessage(LB_SETTOPINDEX, index)); }
  int GetCaretIndex() const { return int(SendMessage(LB_GETCARETINDEX)); }
  int SetCaretIndex(int index, bool partial) { return int(SendMessage(LB_SETCARETINDEX, index, partial)); }
  int GetItemHeight(int index) const { return int(SendMessage(LB_GETITEMHEIGHT, index)); }
  int SetItemHeight(int index, int height) { return int(SendMessage(LB_SETITEMHEIGHT, index, height)); }
  // The control writes a RECT at this address, so TRect must keep exactly that layout, with no
  // virtual functions or leading fields of its own.
  int GetItemRect(int index, TRect& rect) const { return int(SendMessage(LB_GETITEMRECT, index, LPARAM(&rect))); }
  void SetHorizontalExtent(int extent) { SendMessage(LB_SETHORIZONTALEXTENT, extent); }
  bool IsMultipleSel() const { return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

 protected:
  const char* GetClassName() override { return "LISTBOX"; }
};

// Code holding a TListBox pointer can work on a combo box through the virtual members. The item
// data and item height members are not virtual, so there the static type of the pointer picks the
// LB_ or CB_ message.
class OWL_API TComboBox : public TListBox {
 public:
  TComboBox(TWindow* parent, int id, int x, int y, int w, int h, uint32 style = CBS_DROPDOWN,
            uint textLimit = 0, TModule* module = nullptr);
  TComboBox(TWindow* parent, int resourceId, uint textLimit = 0, TModule* module = nullptr);

  int AddString(const char* str) override;
  int InsertString(const char* str, int index) override;
  int DeleteString(int index) override;
  void ClearList() override;
  int GetCount() const override;
  int FindString(const char* find, int indexStart = -1) const override;
  int FindExactString(const char* find, int indexStart = -1) const override;
  int GetStringLen(int index) const override;
  // Declaring this override hides the base's other GetString, which answers a std::string; the
  // using-declaration below brings it back.
  int GetString(char* str, int index) const override;
  using TListBox::GetString;
  int GetSelIndex() const override;
  int SetSelIndex(int index) override;
  // The edit part (or the selected item's text of a drop-down list).
  int GetTextLen() const { return ::GetWindowTextLengthW(HWindow); }
  int GetText(char* str, int maxChars) const;
  std::string GetText() const;
  void SetText(const char* str);
  void Clear() { SetText(""); }
  bool GetEditSel(int& start, int& end) const;
  // Both positions travel in one parameter as 16-bit words: start 2 and end 5 become 0x00050002.
  // An end of -1 reaches the end of the text, so (0, -1) selects everything. A drop-down list has
  // no edit part and gives CB_ERR, hence false.
  bool SetEditSel(int start, int end) { return SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)) != CB_ERR; }
  void ShowList(bool show = true) { SendMessage(CB_SHOWDROPDOWN, show); }
  void HideList() { ShowList(false); }
  bool GetDroppedState() const { return SendMessage(CB_GETDROPPEDSTATE) != 0; }
  LPARAM GetItemData(int index) const { return LPARAM(SendMessage(CB_GETITEMDATA, index)); }
  int SetItemData(int index, LPARAM data) { return int(SendMessage(CB_SETITEMDATA, index, data)); }
  // Index -1 asks for the height of the selection field, 0 for that of the list items.
  int GetItemHeight(int index) const { return int(SendMessage(CB_GETITEMHEIGHT, index)); }
  int SetItemHeight(int index, int height) { return int(SendMessage(CB_SETITEMHEIGHT, index, height)); }
  uint TextLimit;

 protected:
  void SetupWindow() override;
  const char* GetClassName() override { return "COMBOBOX"; }
};

class TValidator;

class OWL_API TEdit : public TStatic {
 public:
  TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
        uint textLimit = 0, bool multiline = false, TModule* module = nullptr);
  TEdit(TWindow* parent, int resourceId, uint textLimit = 0, TModule* module = nullptr);
  ~TEdit() override;

  int GetNumLines() const { return int(SendMessage(EM_GETLINECOUNT)); }
  int GetLineLength(int lineNumber) const;  // -1: the current line
  // Copies the line (at most strSize - 1 characters and a zero); false when it does not fit.
  bool GetLine(char* str, int strSize, int lineNumber) const;
  std::string GetLine(int lineNumber) const;
  // With -1 the control takes the caret's line; a number past the last line gives -1.
  int GetLineIndex(int lineNumber) const { return int(SendMessage(EM_LINEINDEX, lineNumber)); }
  int GetLineFromPos(int charPos) const { return int(SendMessage(EM_LINEFROMCHAR, charPos)); }
  void GetSelection(uint& startPos, uint& endPos) const;
  bool SetSelection(uint startPos, uint endPos);
  std::string GetSelectedText() const;
  void Insert(const char* str);  // replaces the selection
  bool DeleteSelection();
  bool DeleteSubText(uint startPos, uint endPos);
  bool DeleteLine(int lineNumber);
  void Clear() override { SetText(""); }
  // The flag lives in the control and is set when the user edits; after saving, call ClearModify
  // or the text goes on counting as changed.
  bool IsModified() const { return SendMessage(EM_GETMODIFY) != 0; }
  void ClearModify() { SendMessage(EM_SETMODIFY, FALSE); }
  bool CanUndo() const { return SendMessage(EM_CANUNDO) != 0; }
  void Undo() { SendMessage(EM_UNDO); }
  void Cut() { SendMessage(WM_CUT); }
  void Copy() { SendMessage(WM_COPY); }
  void Paste() { SendMessage(WM_PASTE); }
  void SetReadOnly(bool readOnly) { SendMessage(EM_SETREADONLY, readOnly); }
  bool IsMultiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }
  void SetTextLimit(uint limit);
  // Amounts are relative to the present view: characters across and lines down, negative to go
  // back. It works for multiline controls.
  void Scroll(int horizontal, int vertical) { SendMessage(EM_LINESCROLL, horizontal, vertical); }
  // In a single-line control the message answers the first visible character, not a line.
  int GetFirstVisibleLine() const { return int(SendMessage(EM_GETFIRSTVISIBLELINE)); }
  void SetPasswordChar(char ch);
  // Finds the text from a position (1251); answers its position or -1.
  int Search(uint startPos, const char* text, bool caseSensitive = false, bool wholeWord = false,
             bool up = false);

  // Validation of the text; the validator is owned.
  void SetValidator(TValidator* validator);
  TValidator* GetValidator() const { return Validator; }
  bool IsValid(bool reportError = false);
  bool CanClose() override;

 protected:
  const char* GetClassName() override { return "EDIT"; }
  void SetupWindow() override;
  void EvKillFocus(HWND hWndGetFocus);
  void EvChar(uint key, uint repeatCount, uint flags);
  // The Cm members give the public operations the form of command handlers. CmEditDelete removes
  // the selection, while CmEditClear empties the whole text through the virtual Clear, so an
  // override of Clear takes effect there too.
  void CmEditCut() { Cut(); }
  void CmEditCopy() { Copy(); }
  void CmEditPaste() { Paste(); }
  void CmEditDelete() { DeleteSelection(); }
  void CmEditClear() { Clear(); }
  void CmEditUndo() { Undo(); }
  void CmSelectEnable(TCommandEnabler& ce);
  void CmPasteEnable(TCommandEnabler& ce);
  void CmCharsEnable(TCommandEnabler& ce);
  void CmModEnable(TCommandEnabler& ce);

  // Null while no validator is set. The edit control owns it, so one validator must not be given
  // to two controls or deleted by the caller.
  TValidator* Validator = nullptr;
  DECLARE_RESPONSE_TABLE(TEdit);
};

