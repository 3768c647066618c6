#pragma once
// The Basic editor: a modeless top-level frame in which the author edits the event scripts
// of one field or of the form, one event at a time, checks and tries them, and saves or
// loads them as script files. It owns the script reference it is given; its canvas may go
// first, and the editor then closes without touching it.
#include <cstdint>
#include <string>

#include "owl.h"
#include "panekit_api.h"
#include "vformwindow.h"

class VBasic;
class VESRef;

// Commands of the editor's menu (resource 1005) and control bar.
enum : int {
  CM_BASICSAVE = 1110,
  CM_BASICLOAD = 1061,
  CM_BASICUNDO = 1118,
  CM_BASICCUT = 1026,
  CM_BASICCOPY = 1024,
  CM_BASICPASTE = 1090,
  CM_BASICFIND = 1042,
  CM_BASICFINDNEXT = 1044,
  CM_BASICREPLACE = 1099,
  CM_BASICEVENTS = 1038,
  CM_BASICFIELDFUNC = 1040,
  CM_BASICFIELDPROP = 1041,
  CM_BASICFUNC = 1011,
  CM_BASICLANG = 1013,
  CM_BASICERROR = 1009,
  CM_BASICSTART = 1016,
  CM_BASICSTOP = 1017,
  CM_BASICPARAMETERS = 1014,
  CM_BASICHELP = 1012,
};

// The editor's client: a multi-line edit without border whose Tab indents, whose Enter
// keeps the indent of the last line above that is not empty, and whose status shows the
// caret's line and column.
class PANEKIT_API VBasicEditor : public TEditSearch {
 public:
  // Room for one stored script: the script format counts its bytes in 16 bits.
  static constexpr int kMaxText = 65535;
  static constexpr uint32_t kEditStyle =
      ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL;
  explicit VBasicEditor(TWindow* parent);
  // Line and column of the caret, both from 1.
  void GetCaretPos(unsigned& line, unsigned& column) const;
  void Find() { CmEditFind(); }
  void FindNext() { CmEditFindNext(); }
  void Replace() { CmEditReplace(); }

 protected:
  void EvKeyDown(uint key, uint repeat, uint flags);
  void EvChar(uint key, uint repeat, uint flags);
  void EvRButtonDown(uint, TPoint&) {}
  void EvContextMenu(HWND, int, int) {}

 private:
  void IndentNewLine();
  void ReportCaret();
  DECLARE_RESPONSE_TABLE(VBasicEditor);
};

class PANEKIT_API VBasicWindow : public TDecoratedFrame, public VMacroEditor {
 public:
  // Takes `scripts` over; the canvas is not owned. Made on the heap and created, not run.
  VBasicWindow(TWindow* parent, VESRef* scripts, const char* caption, VFormWindow* canvas);
  ~VBasicWindow() override;

  // Saves the shown text into its event's script; releases nothing, since another window
  // may still veto the close.
  bool CanClose() override;
  void CanvasGone(VFormWindow* canvas) override;

  void SetEditPos(unsigned line, unsigned column);
  void SelEvent(int index);
  void SaveCurrentScriptAs(int index);
  void LoadScript(int index);
  // The event id at that index of the reference's list; -1 outside it.
  int EventIdAt(int index) const;
  bool IsRunning() const { return Running; }
  // Windows Help on the settings record's help file, context 102.
  void CmBasicHelp();

  VESRef* Scripts;       // owned, freed when the window is cleaned up
  VFormWindow* Canvas;   // null once the canvas is gone
  TFont* EditorFont;     // owned
  TStatusBar* StatusBar;
  TBrush* EditorBrush;   // owned
  int16_t CurrentEvent;  // -1 while none is shown
  VBasicEditor* Editor;

 protected:
  void SetupWindow() override;
  // Ends the script editing on the canvas, frees the reference, keeps the rectangle.
  void CleanupWindow() override;
  HBRUSH EvCtlColor(HDC dc, HWND child, uint type);

  void CmSaveScript();
  void CmLoadScript();
  void CmUndo() { Editor->Undo(); }
  void CmCut() { Editor->Cut(); }
  void CmCopy() { Editor->Copy(); }
  void CmPaste() { Editor->Paste(); }
  void CmFind();
  void CmFindNext();
  void CmRemove();
  void CmEvents();
  void CmFieldFunc();
  void CmFieldProp();
  void CmBasicFunc();
  void CmBasicLang();
  void CmBasicError();
  void CmBasicStart();
  // Ends a trial run at its next step.
  void CmBasicStop() { StopRequested = true; }
  void CmBasicParameters() {}
  void CeAlways(TCommandEnabler& ce) { ce.Enable(true); }

  int PickFromList(const char* caption, int kind, char* result);
  bool ChooseFile(bool save, std::string& path);
  virtual void ShowHelp(const char* file, int context);

 private:
  std::string EditorText() const;
  void InsertPick(const char* caption, int kind);
  void ReportFileFault(const char* format, const std::string& path);
  // Saves the shown text, ends the editing on the canvas, frees the reference and keeps
  // the rectangle; once.
  void EndEditing();
  // The trial run's stepping; the interpreter's last status, 1 also when stopped.
  int StepRun(VBasic& basic);

  bool Started = false;  // StartEditMacro was called on the canvas
  bool Running = false;
  bool StopRequested = false;
  bool CloseAfterRun = false;
  DECLARE_RESPONSE_TABLE(VBasicWindow);
};
