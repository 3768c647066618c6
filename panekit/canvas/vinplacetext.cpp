// The in-place text editor: an auto-growing edit window over a text decoration, in the
// decoration's font, whose text becomes the decoration's when the editing is accepted.
#include <string>

#include "gxedit.h"
#include "vformwindow.h"
#include "vtext.h"
#include "vtool.h"

namespace {

// ActivateInPlaceTextEditor puts one edit window over a text decoration, and
// CloseInPlaceTextEditor takes it down again, with or without keeping the text. TextEditor and
// EditedDecor are set and cleared together and carry the open state from one call to the other.
// The two close messages differ only in the accept value they pass on.
TRect ToTRect(const VRect& r) { return TRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

int VFormWindow::ActivateInPlaceTextEditor(VTextDecoration* decoration) {
  if (!decoration || !HWindow) return 0;
  if (TextEditor) CloseInPlaceTextEditor(1);  // one editor per canvas
  if (DrawTool) {
    // The grips' rectangle has to be read while the tool still exists.
    const VRect grips = DrawTool->GetRect(1);
    InitDrawTool(nullptr);
    InvalidateRect(ToTRect(grips), 1);
    UpdateWindow();
  }
  EditedDecor = decoration;
  const VRect& b = decoration->Bounds;
  auto* editor = new VStaticTextEdit(this, const_cast<char*>(decoration->Text.Val() ? decoration->Text.Val() : ""),
                                     TRect(b.left, b.top, b.right, b.bottom), decoration->GetFont());
  TextEditor = editor;
  if (!editor->Create()) {
    TextEditor = nullptr;
    EditedDecor = nullptr;
    delete editor;
    return 0;
  }
  return 1;
}

void VFormWindow::CloseInPlaceTextEditor(int accept) {
  auto* editor = dynamic_cast<VStaticTextEdit*>(TextEditor);
  VTextDecoration* decoration = EditedDecor;
  if (!editor || !decoration) return;
  if (accept) {
    std::string text = editor->GetText();
    decoration->SetProp("1", text.data());
  }
  // The rectangle is in screen coordinates and must be read before Destroy; its two corners are
  // mapped to the canvas.
  TRect area = editor->GetWindowRect();
  ::MapWindowPoints(nullptr, HWindow, reinterpret_cast<POINT*>(&area), 2);
  Choose(1, decoration, decoration->CreateDrawTool(this));
  if (DrawTool) InvalidateRect(ToTRect(DrawTool->GetRect(1)), 1);
  // Cleared before Destroy, so that a close message arriving during destruction returns early and
  // the editor is not deleted twice.
  TextEditor = nullptr;
  EditedDecor = nullptr;
  editor->Destroy();
  delete editor;
  InvalidateRect(area, 1);  // what the editor covered
}

LRESULT VFormWindow::UwmEditCloseOk(WPARAM, LPARAM) {
  CloseInPlaceTextEditor(1);
  return 0;
}

LRESULT VFormWindow::UwmEditCloseCancel(WPARAM, LPARAM) {
  CloseInPlaceTextEditor(0);
  return 0;
}
