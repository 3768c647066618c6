/*
 * Three dialogs that let the designer find a field, reorder the current page and describe a block
 * of edit fields. The first two fill their lists from the canvas's form at setup and then act on
 * the canvas or page directly, so there is nothing to apply on closing. The block dialog works the
 * other way: it copies the caller's structure into edits and writes it back only on OK. Without a
 * canvas or form the lists stay empty.
 */
#include "vdlgelems.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "vdlgroute.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"

namespace {

constexpr int kFindTemplate = 1113, kFindSelectId = 101, kFindListId = 102, kFindHelpId = 118, kFindHelp = 56;
constexpr int kTabTemplate = 1126, kTabListId = 101, kTabUpId = 1119, kTabDownId = 1036, kTabHelpId = 1052,
              kTabHelp = 45;
constexpr int kBlockTemplate = 2, kNameId = 1053, kColumnId = 1055, kRowId = 1056, kDownId = 1057,
              kAcrossId = 1058;
constexpr size_t kMaxName = 254, kMaxText = 255;

// Null stands for a missing global, a null name and an empty name alike, so callers need one test
// before opening help.
const char* HelpFile() {
  VGlobal* global = GETGLOBAL();
  const char* file = global ? global->HelpFileName() : nullptr;
  return file && *file ? file : nullptr;
}

// The edit's leading, optionally signed decimal number, 0 when it has none; false when the
// number does not fit in 16 bits.
bool ReadNumber(TEdit* edit, int16_t& out) {
  std::string text = edit->GetText();
  if (text.size() > kMaxText) text.resize(kMaxText);
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number fail.
  errno = 0;
  const long n = std::strtol(text.c_str(), nullptr, 10);
  // 32767 is accepted and 32768 refused. On refusal the output keeps its old value.
  if (errno == ERANGE || n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max())
    return false;
  out = int16_t(n);
  return true;
}

}  // namespace

// ---- VDlgFindElem ----

DEFINE_RESPONSE_TABLE1(VDlgFindElem, VDialog)
  EV_COMMAND(kFindSelectId, CmSelect),
  EV_LBN_DBLCLK(kFindListId, CmSelect),
  EV_COMMAND(kFindHelpId, CmHelp),
END_RESPONSE_TABLE;

VDlgFindElem::VDlgFindElem(TWindow* parent, VFormWindow* canvas)
    : VDialog(parent, kFindTemplate), Canvas(canvas), List(new VListBox(this, kFindListId)) {}

void VDlgFindElem::SetupWindow() {
  VDialog::SetupWindow();
  VFormInfo* form = Canvas ? Canvas->Form : nullptr;
  for (int p = 0; form && p < form->PageCount(); ++p)
    for (int f = 0; f < form->Page(p)->ElemCount(); ++f)
      if (VDocElemInfo* field = form->Page(p)->Elem(f)) List->AddString(field->Name.Val() ? field->Name.Val() : "");
}

void VDlgFindElem::CmSelect() {
  const int line = List->GetSelIndex();
  // A negative index means that no line is selected, as when the button is pressed before a choice
  // was made.
  if (line < 0 || !Canvas) return;
  std::string name = List->GetString(line);
  if (name.size() > kMaxName) name.resize(kMaxName);
  Canvas->SelectElem(name.c_str());
}

void VDlgFindElem::CmHelp() {
  if (const char* file = HelpFile()) ShowHelp(file, kFindHelp);
}

void VDlgFindElem::ShowHelp(const char* file, int context) { WinHelp(file, HELP_CONTEXT, context); }

// ---- VDlgTabOrder ----

DEFINE_RESPONSE_TABLE1(VDlgTabOrder, VDialog)
  EV_COMMAND(kTabUpId, CmUp),
  EV_COMMAND(kTabDownId, CmDown),
  EV_COMMAND(kTabHelpId, CmHelp),
  EV_MESSAGE(UWM_LISTELEMUP, UwmListElemUp),
  EV_MESSAGE(UWM_LISTELEMDOWN, UwmListElemDown),
END_RESPONSE_TABLE;

VDlgTabOrder::VDlgTabOrder(TWindow* parent, VFormWindow* canvas)
    : VDialog(parent, kTabTemplate), Canvas(canvas), List(new TMyListBox(this, kTabListId)) {}

void VDlgTabOrder::SetupWindow() {
  VDialog::SetupWindow();
  VFormPage* page = Canvas && Canvas->Form ? Canvas->Form->Current() : nullptr;
  for (int f = 0; page && f < page->ElemCount(); ++f)
    if (VDocElemInfo* field = page->Elem(f)) List->AddString(field->Name.Val() ? field->Name.Val() : "");
}

void VDlgTabOrder::Move(int delta) {
  VFormPage* page = Canvas && Canvas->Form ? Canvas->Form->Current() : nullptr;
  const int k = List->GetCaretIndex();
  const int to = k + delta;
  // Both ends are checked before either side changes: the first line cannot go up nor the last one
  // down, and the target must exist in the list and on the page.
  if (!page || k < 0 || to < 0 || to >= List->GetCount() || to >= page->ElemCount()) return;
  if (delta < 0)
    List->MoveUp();
  else
    List->MoveDown();
  page->Elements.Swap(short(k), short(to));
}

void VDlgTabOrder::CmUp() { Move(-1); }
void VDlgTabOrder::CmDown() { Move(+1); }

// The list's messages take the same path as the buttons, so the bounds check and the swap in the
// page apply to both.
LRESULT VDlgTabOrder::UwmListElemUp(WPARAM, LPARAM) {
  CmUp();
  return 0;
}

LRESULT VDlgTabOrder::UwmListElemDown(WPARAM, LPARAM) {
  CmDown();
  return 0;
}

void VDlgTabOrder::CmHelp() {
  if (const char* file = HelpFile()) ShowHelp(file, kTabHelp);
}

void VDlgTabOrder::ShowHelp(const char* file, int context) { WinHelp(file, HELP_CONTEXT, context); }

// ---- VMultyEdDlg ----

VMultyEdDlg::VMultyEdDlg(TWindow* parent, VMultyEdInfo* block)
    : VDialog(parent, kBlockTemplate), Name(new TEdit(this, kNameId, kMaxText + 1)),
      FirstColumn(new TEdit(this, kColumnId)), FirstRow(new TEdit(this, kRowId)),
      Across(new TEdit(this, kAcrossId)), Down(new TEdit(this, kDownId)), Block(block) {}

void VMultyEdDlg::SetupWindow() {
  VDialog::SetupWindow();
  // Without a block the edits stay empty, and CmOk then closes without reading them.
  if (!Block) return;
  Name->SetText(Block->BaseName.Val() ? Block->BaseName.Val() : "");
  FirstColumn->SetText(std::to_string(Block->FirstColumn).c_str());
  FirstRow->SetText(std::to_string(Block->FirstRow).c_str());
  Across->SetText(std::to_string(Block->Across).c_str());
  Down->SetText(std::to_string(Block->Down).c_str());
}

void VMultyEdDlg::CmOk() {
  if (!Block) return VDialog::CmOk();
  int16_t numbers[4] = {};
  // The order here is the one in which the numbers are stored in the block below; change both
  // together.
  TEdit* edits[4] = {FirstColumn, FirstRow, Across, Down};
  // All four numbers are read before the block is touched, so a refused one leaves the caller's
  // block as it was. The first bad edit gets the focus with its whole text selected, ready to be
  // typed over.
  for (int i = 0; i < 4; ++i)
    if (!ReadNumber(edits[i], numbers[i])) {
      // A count that wrapped would make another block than the one asked for.
      ::MessageBeep(MB_ICONEXCLAMATION);
      edits[i]->SetFocus();
      edits[i]->SetSelection(0, uint(-1));
      return;
    }
  std::string name = Name->GetText();
  if (name.size() > kMaxText) name.resize(kMaxText);
  Block->BaseName = name.c_str();
  Block->FirstColumn = numbers[0];
  Block->FirstRow = numbers[1];
  Block->Across = numbers[2];
  Block->Down = numbers[3];
  VDialog::CmOk();
}
