#pragma once
// The designer view: hosts a canvas in designer mode on one form inside the rulers window.
// It stores the form into the forms storage's "Main" or exports it to a ".frm" file,
// sends it by mail, finishes it for use, gives it a new identifier and starts the outside
// form debugger; the canvas's cursor positions go on to the rulers.
#include "a_str.h"
#include "vbaseformview.h"

class PKAddress;
class VRulersWindow;
class TDC;

// Messages to the designer view: scroll the canvas by wParam units.
inline constexpr uint UWM_VSCROLL = 0x488;
inline constexpr uint UWM_HSCROLL = 0x489;

// Commands of the designer view.
enum : int {
  CM_DBADDFORMINFO = 1029,
  CM_FORMFINISH = 1047,
  CM_GRID = 1051,
  CM_MACROINFILE = 1063,
  CM_NEWFORMID = 1075,
  CM_REFRESH = 1097,
  CM_SAVEFORM = 1108,
  CM_SAVEFORMAS = 1109,
  CM_SENDFORMTO = 1112,
  CM_EASYDEBUG = 1125,
  CM_NETDEBUG = 1126,
};

// The file name of a form that did not come from a file.
inline constexpr char kNoNameForm[] = "noname.frm";
// The storage of the forms storage file that holds the designed forms.
inline constexpr char kMainStorage[] = "Main";

class PANEKIT_API VFormView : public VPagedFormView {
 public:
  // On the form of a ".frm" file; a null or empty path gives a new empty form.
  // frameScrolls 0: the view scrolls itself.
  VFormView(TWindow* parent, const char* path, int frameScrolls);
  // On a given form, which the canvas then owns.
  VFormView(TWindow* parent, VFormInfo* form, int frameScrolls);
  ~VFormView() override;
  const char* GetClassName() override { return "VFormView"; }
  int ViewKind() override { return kViewDesigner; }
  // "Форма: " + name on the parent.
  void SetFormCaption(const char* name) override;
  void SetupWindow() override;
  bool CanClose() override;
  void SetFocus();

  // The canvas's form check; true when its report was closed with OK.
  bool MainCheckForm();
  // Forwarded to the parent rulers window; nothing without one.
  void DrawRulerPos(VPoint& p, int eraseOnly) override;
  void DrawSingleActiveRulerPos(TDC& dc, VPoint& p);
  void DrawRulers(TDC& dc);

  // Mode 1: a form file sent as envelope kind 2; mode 2: a document on the form as a
  // server message.
  void SendFormTo(VFormInfo* form, PKAddress& addresses, int mode);

  void CmGrid();
  void CeGrid(TCommandEnabler& ce);
  void CmRefresh();
  void CmPrint();
  void CmPrintPreview();
  // Stores into "Main"; true when the form was added or replaced.
  bool SaveForm();
  void CmSaveForm() { SaveForm(); }
  void CmSaveFormAs();
  void CmSendFormTo();
  void CmDbAddFormInfo() {}
  void CmMacroInFile();
  void CmFormFinish();
  void CmNewFormId();
  void CmEasyDebug();
  void CmNetDebug();

  AString FileName;

 protected:
  void EvHScroll(uint code, uint pos, HWND control);
  void EvVScroll(uint code, uint pos, HWND control);
  LRESULT UwmVScroll(WPARAM, LPARAM);
  LRESULT UwmHScroll(WPARAM, LPARAM);

 private:
  void Construct(int frameScrolls);
  VRulersWindow* Rulers() const;
  // The form as one record in the temporary folder; the path, empty when not written.
  AString WriteTemporary(VFormInfo* form, const char* name);
  // The debugger on the form file, with the address text as a further argument.
  void StartDebugger(const AString& path, const char* address);
  DECLARE_RESPONSE_TABLE(VFormView);
};
