#pragma once
// The form canvas: the child window that shows one page of one form with a field window
// per field and paints the page's background, decorations and marks itself. It asks the
// view that hosts it for its kind and behaves accordingly. It owns the field windows of
// its page, the drawing tool and the undo snapshots, and its form only when told so.
#include <cstdint>
#include <vector>

#include "a_pack.h"
#include "a_vector.h"
#include "owl.h"
#include "panekit_api.h"
#include "vform.h"
#include "vscriptrun.h"

class VBaseFormView;
class VDecoration;
class VDocElem;
class VDrawTool;
class VEditElemInfo;
class VSelectTool;
class VESRef;
class VLineDecoration;
class VTextDecoration;
class VFormWindow;

// A window that edits the canvas's scripts; the canvas tells it when it goes first.
class PANEKIT_API VMacroEditor {
 public:
  virtual void CanvasGone(VFormWindow* canvas) = 0;

 protected:
  ~VMacroEditor() = default;
};

// Canvas messages of these windows.
inline constexpr uint UWM_TAB = 0x490;
inline constexpr uint UWM_SMARTEDITORCLOSE = 0x496;
// Colour drops on the canvas: lParam is the colour, dropped at the cursor's position.
inline constexpr uint UWM_DDCOLOR1 = 0x48A;  // text colour
inline constexpr uint UWM_DDCOLOR2 = 0x48B;  // background colour

// Makes the field window object of one kind under the canvas; registered per kind.
typedef VDocElem* (*VElemMaker)(VFormWindow* canvas, VDocElemInfo* info);

class PANEKIT_API VFormWindow : public TWindow {
 public:
  // The integer after the view is not read. placement: 1 centred in the parent, 2 low in
  // it, 3 where the view says; ownsForm: the canvas deletes its form.
  VFormWindow(TWindow* view, int unused, int placement, int ownsForm);
  // On a copy of the other canvas's form, under the same view and parent.
  VFormWindow(VFormWindow& other, int unused, int placement, int ownsForm);
  // On `form`; a null form gives a new empty one.
  VFormWindow(TWindow* view, VFormInfo* form, int unused, int placement, int ownsForm);
  ~VFormWindow() override;

  bool CanClose() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void SetupWindow() override;

  // ---- Form and pages ----
  void SetupFromInfo(int show);
  using TWindow::SetWindowPos;
  // Replaces the form. The old one is deleted only when the canvas owns its form.
  void LoadForm(VFormInfo* form);
  // Nothing for a page outside the form.
  void SelectPage(int page);
  void FreePage(int page);
  int GetPaperW() const;  // the current page's size, at least 0
  int GetPaperH() const;
  TColor GetBackColor() const;
  // The field window object of `info` (its window not yet made), or null for an unknown
  // kind; in a document the user may not fill, it is read-only.
  VDocElem* CreateNewElem(VDocElemInfo* info);
  // The same under the smart editor: null for a single-line edit field, painted by the
  // canvas until it is used.
  VDocElem* CreateNewEditElem(VDocElemInfo* info);
  static void SetElemMaker(int kind, VElemMaker maker);
  void KillAllChild();
  // The field whose frame was r grew by dy: what lies wholly below it moves with it.
  void EditorFlowResize(TRect r, int dy, TSize size);
  void EnableAllElem(int enable);
  VDocElem* FindElem(const char* name);
  VDocElem* FindElem(VElemReference& ref);
  // A single-line edit field without a window gets one on demand.
  VDocElem* FindElem(VDocElemInfo* info);
  VDocElem* GetElemForInfo(VDocElemInfo* info) { return FindElem(info); }
  int SearchElemPage(const char* name);
  void SelectElem(const char* name);
  void ClearModify();
  void PreSave();
  void PreDelete();
  void FinishForm();
  // The canvas stays disabled while any editor that started is open; an editor given
  // here hears CanvasGone when the canvas is deleted before it ends.
  void StartEditMacro(VMacroEditor* editor = nullptr);
  void EndEditMacro(VMacroEditor* editor = nullptr);
  int SetPropeties(TWindow*) { return 0; }
  int Action(int value, VFormWindow*) { return value; }
  int ViewKind() const;

  // ---- Selection and the designer's field activation ----
  static TRect GetElemRect(VDocElemInfo* info);
  static TRect GetElemFrameRect(VDocElemInfo* info);
  void ActivateElem(VDocElem* field, int on);
  // Writes an on-demand edit field back and removes its window.
  void DeactivateElem(VDocElem* field);
  void InitDrawTool(VDrawTool* tool);
  // Every field passes its key-down here first (source null: the canvas itself); 1 when
  // the key was taken.
  int KeyProcessor(uint key, uint repeat, uint flags, VDocElem* source);
  // The field of the current page before or after `info` that the user may fill.
  VDocElemInfo* GetPrevElemInfo(VDocElemInfo* info);
  VDocElemInfo* GetNextElemInfo(VDocElemInfo* info);
  void DelCurrentElem();
  // The first field of the current page whose rectangle holds the point (right and bottom
  // edges outside); the last decoration that draws there.
  VDocElem* FirstElemOnPoint(VPoint point);
  VDecoration* FirstDecorOnPoint(VPoint point);
  void UnselectOldElem();
  // The designer's click: a field before a decoration; nothing drops the tool.
  void SelectElemOnPoint(VPoint point);
  // Selects a field; the selected one again activates it.
  void SelectElem(VDocElem* field);
  void AllPseudoDisable(int on);
  // Switches the description (help) mode on or off.
  void SetDescriptionMode();
  // Opens the on-demand edit fields under a canvas point and passes the click on.
  void SelectSmartEditor(TPoint& point);
  // The window of one on-demand field; null (the object deleted) when it gets none.
  VDocElem* ActivateSmartEditor(VEditElemInfo* info);

  // ---- The designer's dialogs and file commands ----
  // Each dialog runs modally with the property sheet hidden.
  void CmRouteOrder();
  // The next addressee and the whole route, each in a box.
  void CmFirstRouteOrder();
  void CmFullRoadMap();
  // Every route point dropped, then one per field with addressees in page order.
  void CmGenRoutePoints();
  void CmFindElem();
  // The page is rebuilt after it, so that the fields follow the new order.
  void CmTabOrder();
  // The check report on the form; true when it was closed with OK.
  bool CheckForm();
  void CmCheckForm() { CheckForm(); }
  // A modeless Basic editor on the selected field's scripts or the form's.
  void CmMacroEditor();
  // The current page as a monochrome picture at 300 dots per inch, opened after writing.
  void CmPrintToFile();

  // ---- The hidden command line (Ctrl+Y or Ctrl+F10 in the designer) ----
  // Asks for a command word and runs it; status texts go to the status bar.
  void CommandProcessor();
  void CmMarkPU();
  void SetBlueTextForAllEditors();
  // The first pair of overlapping fields, in a box.
  void FindFirstDouble();
  // A page of a form file appended to the form.
  void FileCopy();
  void SetZoom(float factor);
  void Zoom1();
  void Zoom2();
  void ZoomHalf();
  void DelAllFieldsPage();
  void AllNoFrame();
  // Group operations on the fields wholly inside the group selection.
  void ChFont();
  void NeValid();
  // A script skeleton for the group's edit fields, written to "c:\macros.txt".
  void SuperMacroConstructor();

  // ---- Creating objects in the designer ----
  // Makes the object of the current tool from a rectangle of page coordinates; records an
  // undo snapshot whether or not anything was made.
  void CreateNew(VRect& r);
  // A name no field or decoration of the form has, by kind (1 to 8, 20 to 23).
  void CreateUniqueName(AString& name, int kind);
  // A text opens the in-place editor (its answer); any other decoration answers its kind.
  int ActivateDecor(VDecoration* decoration);
  // The nearest point of a vertical line or a frame's side left or right of p, at p's
  // height and less than maxDistance away; mode 1 left, 2 right, 0 the nearer. (-1, -1)
  // when there is none.
  VPoint GetNearestPointHor(VPoint& p, int mode, int maxDistance);
  // The same above or below p on horizontal lines and frames' top and bottom edges.
  VPoint GetNearestPointVer(VPoint& p, int mode, int maxDistance);
  // The union of what on the current page lies wholly inside r; empty when nothing does.
  VRect UsedRect(VRect& r);

  // ---- The designer's tools: each arms the tool that the next dragged rectangle makes ----
  void CmBasicMouse();
  void CmSelectionBox();
  void CmNewLine();
  void CmNewHLine();
  void CmNewVLine();
  void CmNewFrame();
  void CmNewStaticText();
  void CmNewBitmap();
  void CmNewEditBox();
  void CmNewComboBox();
  void CmNewListBox();
  void CmNewCheckBox();
  void CmNewButton();
  void CmNewSmartButton();
  void CmNewTable();
  void CmNewLinkedFile();
  void CmNewSignature();
  void CmNewMatrix();
  void CmNewMultyEd();
  void CmNewTreeList() {}

  // ---- Pages ----
  void CmSelectPage();
  void CmAddPage();
  void CmInsertPage();
  // Called by the client too. A refused deletion keeps the page and its route points.
  void CmDeletePage();
  void CmClearPage();
  void CmMovePageUp();
  void CmMovePageDown();
  // Appends a copy of page `page` (from 0) and shows it with its field windows.
  void DuplicatePage(int page);
  // The size, decorations and fields of one page into another; copies whose names the
  // form already holds are renamed. No field window is made.
  void CopyPage(VFormPage* from, VFormPage* to);
  void SaveForm(APack& pack);
  // Unpacks into the canvas's form; nothing is redrawn.
  void LoadForm(APack& pack);

  // ---- The in-place text editor over a text decoration ----
  // 1 when the editor opened.
  int ActivateInPlaceTextEditor(VTextDecoration* decoration);
  // A non-zero accept makes the editor's text the decoration's; the decoration is selected.
  void CloseInPlaceTextEditor(int accept);
  bool InPlaceEditorOpen() const { return TextEditor != nullptr; }

  // ---- Painting: each step may be called alone on any context ----
  void PaintGrid(TDC& dc, TRect& rect);
  void PaintDecoration(TDC& dc, TRect& rect);
  void PaintFieldLight(TDC& dc, TRect& rect);
  void PaintFieldFrames(TDC& dc, TRect& rect);
  void PaintStamp(TDC& dc, TRect& rect);

  // ---- Undo snapshots ----
  void AddUndo();
  // Load the snapshot before or after the current one; 0 when there is none.
  int UndoLoad();
  int RedoLoad();

  // ---- Designer editing commands; the command table answers only in the designer ----
  void CmTest();
  void CmMacroTest1();
  void CmMakeUniqueId();
  void CmUndo();
  void CmReUndo();
  // The local clipboard of the settings record holds one decoration or field description.
  void CmCopy();
  void CmCut();
  void CmPaste();
  // Copies the selected object in place and selects the copy; the drawing tool stays.
  void DuplicateCurrentElem();
  void CmVertCenter();
  void CmHorCenter();
  void CmFitToPage();
  void CmFitToPageHor();
  void CmFitToPageVert();
  void CmPopUpElem();
  void CmPopDownElem();
  void CmFontBold();
  void CmFontItalic();
  void CmFontNormal();
  void CmFontUnderline();
  void CmFontUp();
  void CmFontDown();
  void CmFontColor();
  void CmBackColor();
  void CmTestForm();
  void CmRunForm();
  void CeUndo(TCommandEnabler& ce);
  void CeReUndo(TCommandEnabler& ce);
  void CeCopy(TCommandEnabler& ce);
  void CeCut(TCommandEnabler& ce);
  void CePaste(TCommandEnabler& ce);
  void CeVertCenter(TCommandEnabler& ce);
  void CeHorCenter(TCommandEnabler& ce);
  void CeFitToPage(TCommandEnabler& ce);
  void CeFitToPageHor(TCommandEnabler& ce);
  void CeFitToPageVert(TCommandEnabler& ce);
  void CePopUpElem(TCommandEnabler& ce);
  void CePopDownElem(TCommandEnabler& ce);
  void CeFontBold(TCommandEnabler& ce);
  void CeFontItalic(TCommandEnabler& ce);
  void CeFontNormal(TCommandEnabler& ce);
  void CeFontUnderline(TCommandEnabler& ce);
  void CeFontUp(TCommandEnabler& ce);
  void CeFontDown(TCommandEnabler& ce);
  void CeFontColor(TCommandEnabler& ce);
  void CeBackColor(TCommandEnabler& ce);
  void CeRouteOrder(TCommandEnabler& ce);

  // ---- Designer mouse tools ----
  // Applies the move of a group selection; a resize changes only the group rectangle.
  void MoveSelected(VSelectTool* tool);
  // The decoration's position and size in the designer's property sheet.
  void RefreshPropSht(VDecoration* decoration);
  // The form's name, description and creator to the settings record's help window.
  void SetPopHelpText();

  // ---- Geometry ----
  void Resize();
  void InvalidateRect(const TRect& rect, int erase);
  // Places the canvas where its view wants it and re-sets the view's page tabs.
  void RecalcPos();
  void HScroll(int dx);
  void VScroll(int dy);
  // ---- Form events; they run only outside the designer and for documents that are no
  // copies ----
  long PlayEvent(int id, VRTType* a1 = nullptr, VRTType* a2 = nullptr, VRTType* a3 = nullptr,
                 VRTType* a4 = nullptr, VRTType* unused = nullptr);
  // A form context on the form and the canvas with the form's grants; the caller owns it.
  VBaseContext* CreateContext();
  // Points the reference at the form's scripts with a new context of the form, its events,
  // the form's method prototypes and one empty property name.
  void FillVESRef(VESRef* ref);
  // The form's logical timer 0: a period in ms starts it or replaces the running one's,
  // 0 stops it; a negative or non-finite period changes nothing.
  void MySetTimer(VRTType& period);
  // The scripts whose compile failure the open form already showed.
  VReportedScripts ReportedScripts;
  // ---- The designer's property sheet, reached only while one exists ----
  VFormInfo* CreatePropInfo();
  void SetPropSht(VFormInfo* propForm);
  void SetPropShtValue(const char* id, void* value);
  // A value changed in the sheet goes to the selected object, else to the form; a rename
  // to a used name is refused with a box and the sheet shows the old name again.
  void SetActiveElemProp(const char* id, void* value);
  int GetActiveElemProp(const char* id, void* value);
  // The form's own properties; 1 when the id was taken.
  int SetProp(const char* id, void* value);
  int GetProp(const char* id, void* value);
  // A field of this canvas reports a changed value: to the designer through a property
  // view, to the sheet in the designer, else the form (and its document) is modified.
  void ElemChangeValue(const char* id, void* value);
  // Carries out a button field's action code through its dialog; always 0.
  int ButtonProcessor(int action);
  // The 16 custom colours that a colour action keeps for the run; null for other actions.
  static TColor* CustomColors(int action);
  // By name: a field window of the current page, else a decoration of any page; 1 when found.
  int SetField(const char* name, void* value);
  int GetField(const char* name, void* value);

  VBaseFormView* View;
  TBrush* BkBrush;  // owned
  VFormInfo* Form;
  int16_t ToolMode;
  VDrawTool* DrawTool;  // owned
  int16_t DragWord;
  int16_t KeyMovePending;
  int16_t Placement;
  int16_t SelectKind;   // 0 nothing, 1 a decoration, 2 a field, 3 several objects
  void* Selected;
  ATVector<AMemPack> Undo;  // owning
  int16_t UndoPos;
  int16_t State;        // 0 normal, 1 a field activated in the designer, 2 description mode
  VDocElem* ActiveElem;
  int16_t MousePressed;
  void* HelpTarget;
  int16_t Modified;
  int16_t PasteOffset[3];
  TWindow* TextEditor;
  VTextDecoration* EditedDecor;
  void* EditorExtra;
  int16_t TimerSet;
  int16_t OwnsForm;
  VDocElem* SmartElem;
  float Zoom;

 protected:
  LRESULT UwmTab(WPARAM, LPARAM);
  LRESULT UwmSmartEditorClose(WPARAM, LPARAM);
  LRESULT UwmDDColor1(WPARAM, LPARAM color);
  LRESULT UwmDDColor2(WPARAM, LPARAM color);
  LRESULT UwmEditCloseOk(WPARAM, LPARAM);
  LRESULT UwmEditCloseCancel(WPARAM, LPARAM);
  int EvCreate(CREATESTRUCTW& create);
  bool EvNcCreate(CREATESTRUCTW& create);
  void EvDestroy();
  void EvNcDestroy();
  void EvTimer(uint id);
  void EvKeyDown(uint key, uint repeat, uint flags);
  void EvLButtonDown(uint keys, TPoint& point);
  void EvMouseMove(uint keys, TPoint& point);
  void EvLButtonUp(uint keys, TPoint& point);
  void EvLButtonDblClk(uint keys, TPoint& point);
  void EvRButtonDown(uint keys, TPoint& point);
  void EvSize(uint sizeType, TSize& size);
  HBRUSH EvCtlColor(HDC dc, HWND child, uint type);

 private:
  void Construct(VBaseFormView* view, VFormInfo* form, int placement, int ownsForm);
  void RebuildBrush();
  void SetFieldProp(VDocElem* field, const char* id, void* value);
  void StopTimer();
  void TabFrom(VDocElem* source, bool backwards);
  void BringIntoSight(VDocElem* field);
  std::vector<VMacroEditor*> MacroEditors;
  void ScrollViewByKey(uint key);
  void MoveTool(uint key, uint repeat, bool shift, bool ctrl);
  void ApplyKeyboardMove();
  void Choose(int kind, void* object, VDrawTool* tool);
  int EscapeInDesigner(VDocElem* source);
  // Makes the window of a new field object by the visible-access and pseudo-disable rules;
  // false (the object deleted) when it gets none.
  bool CreateElemWindow(VDocElem* field, bool designer);
  bool MayFill(VDocElemInfo* info) const;
  void ShowUndoPosition() const;
  // The field windows of the group selection, in page order; false, after its box, when
  // there is no group selection.
  bool GroupFields(std::vector<VDocElem*>& fields);
  // The field windows of the current page, which has none yet.
  void CreatePageWindows();
  void ArmTool(int code, int cursor);
  // A field made by creation: its window made and disabled, the data put on the page.
  VDocElem* PlaceNewElem(VDocElemInfo* info, int kind, bool unique, bool update);
  VDocElem* CreateBlock(VPoint p1, VPoint p2);
  VDecoration* CreateDecoration(VPoint p1, VPoint p2, const VRect& r);
  VPoint NearestPoint(VPoint& p, int mode, int maxDistance, bool across);
  int LoadSnapshot();
  // The designer's editing and mouse work (vformcommands.cpp, vformclip.cpp,
  // vformarrange.cpp, vformmousetools.cpp).
  void AfterSnapshotLoad();
  void WriteClipboard();
  // Reads the clipboard back; `placed` moves the object to the paste position and gives
  // it its drawing tool. Null when the clipboard holds nothing of its own kinds.
  void* ReadClipboard(bool placed);
  void ApplyRect(VRect rect);
  void Centre(bool vertical);
  void Stretch(bool across, bool down);
  void Restack(bool top);
  void ChangeFont(int command);
  void DropColor(const char* id, uint32_t color);
  void DesignerPress(TPoint& point);
  void PointerPress(TPoint& point);
  void DesignerMove(uint keys, TPoint& point);
  void DesignerRelease(TPoint& point);
  void ReleaseMove(TPoint& point);
  void MoveDecoration(VDecoration* decor, VRect to);
  void CarryDecoration(VDecoration* decor, VRect to);
  void MoveField(VDocElem* field, VRect to);
  VRect SnapLine(VLineDecoration* line, VRect to);
  void UseCursor(int id);
  DECLARE_RESPONSE_TABLE(VFormWindow);
  // The editing commands, searched only while the canvas is in the designer view.
  static const TResponseTableEntry EditCommands_[];
  // The designer's commands, searched only while the canvas is in the designer view.
  static const TResponseTableEntry DesignerCommands_[];
};

namespace pk {
// The print-to-file picture's size for a page of w x h screen pixels, at 300 dots per inch.
PANEKIT_API TSize PrintToFileSize(int w, int h);
}  // namespace pk

// Whether the current user may see a field: an empty visible-access list lets everybody.
PANEKIT_API bool VMaySee(VDocElemInfo* info);
