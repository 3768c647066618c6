// The Basic editor's edit control: its keys and the caret position it reports.
#include <string>

#include "vbasicwin.h"

namespace {

constexpr int kIndentTab = 3;
constexpr int kLineRead = 255;  // characters read of an earlier line
constexpr int kMaxIndent = 254;

}  // namespace

DEFINE_RESPONSE_TABLE1(VBasicEditor, TEditSearch)
  EV_WM_KEYDOWN,
  EV_WM_CHAR,
  EV_WM_RBUTTONDOWN,
  EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;

VBasicEditor::VBasicEditor(TWindow* parent) : TEditSearch(parent, 1, "", 0, 0, 0, 0) {
  Attr.Style = WS_CHILD | WS_VISIBLE | kEditStyle;
  TextLimit = kMaxText + 1;
  SetBkgndColor(TColor::White);
}

void VBasicEditor::GetCaretPos(unsigned& line, unsigned& column) const {
  uint start = 0, end = 0;
  GetSelection(start, end);
  const int index = GetLineFromPos(int(start));
  line = unsigned(index + 1);
  column = unsigned(int(start) - GetLineIndex(index) + 1);
}

void VBasicEditor::ReportCaret() {
  auto* frame = dynamic_cast<VBasicWindow*>(Parent);
  if (!frame) return;
  unsigned line = 0, column = 0;
  GetCaretPos(line, column);
  frame->SetEditPos(line, column);
}

void VBasicEditor::EvKeyDown(uint key, uint, uint) {
  if (key == VK_TAB) {
    // Spaces stand in for the tab; EvChar drops the character message that follows, or a real tab
    // would be added as well.
    Insert(std::string(kIndentTab, ' ').c_str());
  } else if (key == VK_F1) {
    if (auto* frame = dynamic_cast<VBasicWindow*>(Parent)) frame->CmBasicHelp();
  } else {
    DefaultProcessing();
  }
  ReportCaret();
}

// The line break comes with the character message, so the indent follows it there.
void VBasicEditor::EvChar(uint key, uint, uint) {
  if (key == '\t') return;
  DefaultProcessing();
  if (key == '\r') IndentNewLine();
  ReportCaret();
}

// Expects the caret to be on the new line already. It walks up past empty lines to the nearest one
// with text and repeats its leading spaces: below "   x" three are inserted. A line holding just
// spaces counts as text, and an unindented one ends the search with nothing inserted.
void VBasicEditor::IndentNewLine() {
  uint start = 0, end = 0;
  GetSelection(start, end);
  const int line = GetLineFromPos(int(start));
  if (line < 2) return;
  for (int i = line - 1; i >= 0; --i) {
    char text[kLineRead + 1] = {};
    GetLine(text, sizeof text, i);
    if (!text[0]) continue;
    int spaces = 0;
    while (spaces < kMaxIndent && text[spaces] == ' ') ++spaces;
    if (spaces) Insert(std::string(spaces, ' ').c_str());
    return;
  }
}
