// The designer's editing commands in the canvas's command table: their enablers, undo
// and redo, the font commands, the colour drops and the small commands that do nothing
// or only say so.
#include <cstring>

#include "gxstream.h"
#include "panehandles.h"
#include "vbaseformview.h"
#include "vdocelem.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vtext.h"
#include "wintext.h"

namespace {

enum FontCommand { kFontBold = 135, kFontItalic, kFontNormal, kFontUnderline, kFontUp, kFontDown };

// A font's height: below 1 a character height, else a cell height; a step never crosses
// between them, and a field's character height may reach 0, the default size.
int FontDown(int h, bool field) {
  if (h > 0) return h - 2 <= 0 ? h : h - 2;
  const int down = h + 2;
  return (field ? down > 0 : down >= 0) ? h : down;
}

void ChangeRecord(VLogFont& f, int command, bool field) {
  switch (command) {
    case kFontUp: f.lfHeight = f.lfHeight < 1 ? f.lfHeight - 2 : f.lfHeight + 2; break;
    case kFontDown: f.lfHeight = FontDown(f.lfHeight, field); break;
    case kFontBold: f.lfWeight = f.lfWeight == 700 ? 400 : 700; break;
    case kFontItalic: f.lfItalic = f.lfItalic == 0 ? 1 : 0; break;
    case kFontUnderline: f.lfUnderline = f.lfUnderline == 0 ? 1 : 0; break;
    case kFontNormal:
      if (VGlobal* settings = GETGLOBAL()) f = settings->DefaultLogFont;
      return;
    default: return;
  }
  f.lfWidth = 0;
}

TRect AsTRect(const VRect& r) { return TRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

// The editing commands, searched only while the canvas is in the designer view.
const TResponseTableEntry VFormWindow::EditCommands_[] = {
  EV_COMMAND(98, CmTest),
  EV_COMMAND(135, CmFontBold),
  EV_COMMAND_ENABLE(135, CeFontBold),
  EV_COMMAND(136, CmFontItalic),
  EV_COMMAND_ENABLE(136, CeFontItalic),
  EV_COMMAND(137, CmFontNormal),
  EV_COMMAND_ENABLE(137, CeFontNormal),
  EV_COMMAND(138, CmFontUnderline),
  EV_COMMAND_ENABLE(138, CeFontUnderline),
  EV_COMMAND(139, CmFontUp),
  EV_COMMAND_ENABLE(139, CeFontUp),
  EV_COMMAND(140, CmFontDown),
  EV_COMMAND_ENABLE(140, CeFontDown),
  EV_COMMAND_ENABLE(141, CeFontColor),
  EV_COMMAND_ENABLE(142, CeBackColor),
  EV_COMMAND(1024, CmCopy),
  EV_COMMAND_ENABLE(1024, CeCopy),
  EV_COMMAND(1026, CmCut),
  EV_COMMAND_ENABLE(1026, CeCut),
  EV_COMMAND(1046, CmFitToPage),
  EV_COMMAND_ENABLE(1046, CeFitToPage),
  EV_COMMAND(1050, CmFitToPageHor),
  EV_COMMAND_ENABLE(1050, CeFitToPageHor),
  EV_COMMAND(1053, CmHorCenter),
  EV_COMMAND_ENABLE(1053, CeHorCenter),
  EV_COMMAND(1059, CmFitToPageVert),
  EV_COMMAND_ENABLE(1059, CeFitToPageVert),
  EV_COMMAND(1064, CmMacroTest1),
  EV_COMMAND(1065, CmMakeUniqueId),
  EV_COMMAND(1090, CmPaste),
  EV_COMMAND_ENABLE(1090, CePaste),
  EV_COMMAND(1091, CmPopDownElem),
  EV_COMMAND_ENABLE(1091, CePopDownElem),
  EV_COMMAND(1092, CmPopUpElem),
  EV_COMMAND_ENABLE(1092, CePopUpElem),
  EV_COMMAND(1101, CmReUndo),
  EV_COMMAND_ENABLE(1101, CeReUndo),
  EV_COMMAND_ENABLE(1102, CeRouteOrder),
  EV_COMMAND(1118, CmUndo),
  EV_COMMAND_ENABLE(1118, CeUndo),
  EV_COMMAND(1120, CmVertCenter),
  EV_COMMAND_ENABLE(1120, CeVertCenter),
  END_RESPONSE_TABLE;

void VFormWindow::CmTest() {}
void VFormWindow::CmMacroTest1() {}
void VFormWindow::CmFontColor() {}
void VFormWindow::CmBackColor() {}
void VFormWindow::CmTestForm() {}
void VFormWindow::CmRunForm() {}

void VFormWindow::CmMakeUniqueId() {
  win::ShowMessageBox(nullptr, "Source comment", "Warning", MB_OK);
}

// ---- Enablers ----

void VFormWindow::CeCopy(TCommandEnabler& ce) { ce.Enable(DrawTool && !InPlaceEditorOpen()); }
void VFormWindow::CeCut(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeVertCenter(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeHorCenter(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFitToPage(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFitToPageHor(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFitToPageVert(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFontBold(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFontItalic(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFontNormal(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFontUnderline(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFontUp(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFontDown(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeFontColor(TCommandEnabler& ce) { CeCopy(ce); }
void VFormWindow::CeBackColor(TCommandEnabler& ce) { CeCopy(ce); }

void VFormWindow::CePaste(TCommandEnabler& ce) {
  VGlobal* settings = GETGLOBAL();
  ce.Enable(!InPlaceEditorOpen() && settings && settings->LocalClipboard.Length() > 0);
}

void VFormWindow::CePopUpElem(TCommandEnabler& ce) {
  ce.Enable(SelectKind == 1 && !InPlaceEditorOpen());
}
void VFormWindow::CePopDownElem(TCommandEnabler& ce) { CePopUpElem(ce); }

void VFormWindow::CeRouteOrder(TCommandEnabler& ce) {
  ce.Enable(Form->Route.Count() > 0 && !InPlaceEditorOpen());
}

void VFormWindow::CeUndo(TCommandEnabler& ce) {
  ce.Enable(!(State == 1 && ActiveElem && !InPlaceEditorOpen()));
}
void VFormWindow::CeReUndo(TCommandEnabler& ce) { CeUndo(ce); }

// ---- Undo and redo ----

void VFormWindow::AfterSnapshotLoad() {
  if (View) {
    View->ResetupPager(0);
    View->InvalidateTabs();
  }
  RecalcPos();
  if (HWindow) Invalidate(false);
}

void VFormWindow::CmUndo() {
  if (UndoLoad()) AfterSnapshotLoad();
  else ShowUndoPosition();
}

// A redo re-sets the tabs and the position as undo does: the page list may have changed.
void VFormWindow::CmReUndo() {
  if (RedoLoad()) AfterSnapshotLoad();
}

// ---- Fonts ----

void VFormWindow::ChangeFont(int command) {
  AMemPack record;
  if (SelectKind == 1 && Selected) {
    auto* text = dynamic_cast<VTextDecoration*>(static_cast<VDecoration*>(Selected));
    if (!text || text->GetKind() != kDecorText) return;
    VLogFont font = text->LogFont;
    ChangeRecord(font, command, false);
    WriteLogFont(record, font);
    text->SetProp("50", const_cast<char*>(record.GetData()));
    InvalidateRect(AsTRect(text->GetDecorationRect()), 1);
    if (HWindow) UpdateWindow();
    InitDrawTool(text->CreateDrawTool(this));
  } else if (SelectKind == 2 && Selected) {
    auto* field = static_cast<VDocElem*>(Selected);
    VLogFont font = field->Info->LogFont;
    ChangeRecord(font, command, true);
    WriteLogFont(record, font);
    field->SetProp("50", const_cast<char*>(record.GetData()));
    const VRect r = field->GetDocElemRect();
    InvalidateRect(AsTRect(r), 1);
    if (HWindow) UpdateWindow();
    InitDrawTool(field->CreateDrawTool());
  }
}

void VFormWindow::CmFontBold() { ChangeFont(kFontBold); }
void VFormWindow::CmFontItalic() { ChangeFont(kFontItalic); }
void VFormWindow::CmFontNormal() { ChangeFont(kFontNormal); }
void VFormWindow::CmFontUnderline() { ChangeFont(kFontUnderline); }
void VFormWindow::CmFontUp() { ChangeFont(kFontUp); }
void VFormWindow::CmFontDown() { ChangeFont(kFontDown); }

// ---- Colour drops ----

void VFormWindow::DropColor(const char* id, uint32_t color) {
  AddUndo();
  POINT at{};
  ::GetCursorPos(&at);
  if (HWindow) ::ScreenToClient(HWindow, &at);
  const VPoint point(int16_t(at.x), int16_t(at.y));
  if (VDocElem* field = FirstElemOnPoint(point)) {
    field->SetProp(id, &color);
    field->Recreate();
  } else if (VDecoration* decor = FirstDecorOnPoint(point)) {
    decor->SetProp(id, &color);
    InvalidateRect(AsTRect(decor->GetDecorationRect()), 1);
  } else {
    TColor page(color);
    SetProp("52", &page);
  }
}

LRESULT VFormWindow::UwmDDColor1(WPARAM, LPARAM color) {
  DropColor("51", uint32_t(color));
  return 0;
}

LRESULT VFormWindow::UwmDDColor2(WPARAM, LPARAM color) {
  DropColor("52", uint32_t(color));
  return 0;
}
