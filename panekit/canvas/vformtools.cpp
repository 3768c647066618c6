// The designer's tool commands: each arms the tool whose object the next dragged rectangle
// makes, with the tool's cursor from the resource library; the pointer also presses its
// tool-bar button.
#include "panehandles.h"
#include "vbars.h"
#include "vformwindow.h"
#include "vglobal.h"

namespace {

constexpr int kArrow = 0;     // the system arrow, not a cursor of the resource library
constexpr int kPointerButton = 99;

}  // namespace

void VFormWindow::ArmTool(int code, int cursor) {
  if (State == 1) ActivateElem(ActiveElem, 0);
  InitDrawTool(nullptr);
  ToolMode = int16_t(code);
  VGlobal* settings = GETGLOBAL();
  // Without the resource library the arrow stands in for its cursors.
  if (cursor == kArrow || !settings || !settings->ResModule || !SetCursor(settings->ResModule, MAKEINTRESOURCE(cursor)))
    SetCursor(nullptr, IDC_ARROW);
}

void VFormWindow::CmBasicMouse() {
  ArmTool(0, kArrow);
  if (VControlBar* bar = GETTOOLBAR()) bar->SetGadgetState(kPointerButton, 1);
}

void VFormWindow::CmSelectionBox() { ArmTool(21, kArrow); }
void VFormWindow::CmNewLine() { ArmTool(1, 1); }
void VFormWindow::CmNewHLine() { ArmTool(19, 1); }
void VFormWindow::CmNewVLine() { ArmTool(20, 1); }
void VFormWindow::CmNewFrame() { ArmTool(3, 2); }
void VFormWindow::CmNewStaticText() { ArmTool(2, 5); }
void VFormWindow::CmNewBitmap() { ArmTool(4, 12); }
void VFormWindow::CmNewEditBox() { ArmTool(10, 3); }
void VFormWindow::CmNewComboBox() { ArmTool(11, 4); }
void VFormWindow::CmNewListBox() { ArmTool(12, 9); }
void VFormWindow::CmNewCheckBox() { ArmTool(13, 7); }
void VFormWindow::CmNewButton() { ArmTool(14, 8); }
void VFormWindow::CmNewSmartButton() { ArmTool(18, 20); }
void VFormWindow::CmNewTable() { ArmTool(15, 11); }
void VFormWindow::CmNewLinkedFile() { ArmTool(16, 14); }
void VFormWindow::CmNewSignature() { ArmTool(17, 15); }
void VFormWindow::CmNewMatrix() { ArmTool(22, 11); }
void VFormWindow::CmNewMultyEd() { ArmTool(23, 3); }
