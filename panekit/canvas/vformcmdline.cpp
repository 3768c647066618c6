// The designer's hidden command line: a command word typed into an input box runs one of
// the bulk operations on the form or the canvas; its status texts go to the status bar.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dmfile.h"
#include "notekit.h"
#include "owlcommdlg.h"
#include "panehandles.h"
#include "vbaseformview.h"
#include "vdecor.h"
#include "vdocelem.h"
#include "vdocview.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vtool.h"
#include "wintext.h"

namespace {

// In the 0x00BBGGRR order of a Windows colour: blue 127, no red or green.
constexpr uint32_t kBlueText = 0x007F0000;
constexpr uint16_t kNoFrameStyle = 5;
constexpr char kMacrosFile[] = "c:\\macros.txt";
constexpr char kAttentionBang[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";
constexpr char kMessageCaption[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";
constexpr char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";
// Takes two names, the page index and four edges, in the argument order used by FindFirstDouble.
constexpr char kDoubleHead[] =
    "{B}{4}\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!\n{N}\xCD\xE0\xE9\xE4\xE5\xED\xFB \xED\xE0\xEA\xEB\xE0\xE4\xFB\xE2\xE0\xFE\xF9"
    "\xE8\xE5\xF1\xFF \xEF\xEE\xEB\xFF: {B}{7}%s {N}\xE8  {B}{7}%s{N}.\n\xCD\xE0 \xF1\xF2\xF0\xE0\xED\xE8\xF6\xE5 \xB9 %d, "
    "\xEA\xEE\xEE\xF0\xE4.(%d,%d,%d,%d)";
constexpr char kPagePrompt[] =
    "\xD4\xEE\xF0\xEC\xE0 \xE8\xE7 \xEA\xEE\xF2\xEE\xF0\xEE\xE9 \xE1\xF3\xE4\xE5\xF2 \xEF\xF0\xEE\xE8\xE7\xE2\xEE\xE4\xE8"
    "\xF2\xF1\xFF \xEA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xF1\xEE\xF1\xF2\xEE\xE8\xF2 \xE8\xE7 %d \xF1\xF2\xF0\xE0\xED"
    "\xE8\xF6. \xC2\xFB\xE1\xE5\xF0\xE8\xF2\xE5 \xED\xF3\xE6\xED\xF3\xFE (0..x)";
constexpr char kPageCaption[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5!";
constexpr char kNoGroup[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xF0\xE0\xE1\xEE\xF2\xFB \xF1 \xE3\xF0\xF3\xEF\xEF\xEE\xE2\xFB\xEC \xE2\xFB\xE4\xE5\xEB\xE5\xED"
    "\xE8\xE5\xEC. \xCD\xE0\xE6\xEC\xE8\xF2\xE5 \xEB\xFE\xE1\xF3\xFE \xEA\xEB\xE0\xE2\xE8\xF8\xF3 \xE4\xEB\xFF \xEF\xF0\xEE"
    "\xE4\xEE\xEB\xE6\xE5\xED\xE8\xFF ...";
constexpr char kNoWindow[] =
    "\xC2\xED\xF3\xF2\xF0\xE5\xED\xED\xFF\xFF \xEE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 \xEF\xEE\xEB\xF3\xF7\xE5\xED\xE8\xE8 "
    "\xEE\xEA\xED\xE0 \xE8\xE7 \xEE\xEF\xE8\xF1\xE0\xF2\xE5\xEB\xFF. \xC4\xF3\xEF\xEB\xE8\xF6\xE8\xF0\xEE\xE2\xE0\xED\xE8"
    "\xE5 \xEF\xF0\xEE\xE8\xE3\xED\xEE\xF0\xE8\xF0\xEE\xE2\xE0\xED\xEE ...";

// One word of the command line: the text shown before, the operation, the beep and the
// text shown after.
struct TCommandWord {
  // Must equal the typed text exactly, including case and spaces.
  const char* word;
  // Null leaves the status bar alone until the operation is over.
  const char* before;
  void (VFormWindow::*operation)();
  bool beep;
  const char* after;
};

// The cast is unchecked: an entry of the page's element list is taken to be a field description.
VDocElemInfo* FieldAt(VFormPage* page, int i) { return static_cast<VDocElemInfo*>(page->Elements[short(i)]); }

}  // namespace

void VFormWindow::CmMarkPU() { Form->Flags |= kFormPU; }
// Zoom wrappers without arguments, so that they fit the operation pointer of the command table.
void VFormWindow::Zoom1() { SetZoom(1.0f); }
void VFormWindow::Zoom2() { SetZoom(2.0f); }
void VFormWindow::ZoomHalf() { SetZoom(0.5f); }

// Looks the typed word up in a fixed table and runs the first match on this canvas. A new command
// needs only a row here and a member function without arguments or result.
void VFormWindow::CommandProcessor() {
  static const TCommandWord words[] = {
      {"pu", nullptr, &VFormWindow::CmMarkPU, true, "Command <pu> performed. Form marked as PU."},
      {"allblue", "Command <allblue> running, please wait ... ", &VFormWindow::SetBlueTextForAllEditors, true,
       "Command <allblue> performed. Set blue text color for all editors."},
      {"ffdouble", "Command <ffdouble> running, please wait ... ", &VFormWindow::FindFirstDouble, true,
       "Command <ffdouble> performed and display message"},
      {"fcopy", nullptr, &VFormWindow::FileCopy, true, "Command <fcopy> performed."},
      {"zoom1", nullptr, &VFormWindow::Zoom1, true, "Form zoom normal"},
      {"zoom2", nullptr, &VFormWindow::Zoom2, true, "Form zooming factor = 2"},
      {"zoom0.5", nullptr, &VFormWindow::ZoomHalf, true, "Form zooming factor = 0.5"},
      {"delallpage", "Command <delallpage> running, please wait ... ", &VFormWindow::DelAllFieldsPage, true,
       "Command <delallpage> performed and display message"},
      {"allnoframe", "Command <allnoframe> running, please wait ... ", &VFormWindow::AllNoFrame, true,
       "Command <allnoframe> performed and display message"},
      {"chfont", "Command <chfont> running, please wait ... ", &VFormWindow::ChFont, true,
       "Command <chfont> performed."},
      {"matrix", nullptr, &VFormWindow::CmNewMultyEd, false, "Command <multyed> performed."},
      {"multied", nullptr, &VFormWindow::CmNewMatrix, false, "Command <matrix> performed."},
      {"nevalid", "Command <nevalid> running, please wait ... ", &VFormWindow::NeValid, true,
       "Command <nevalid> performed."},
      {"smc", "Command <SuperMacroConstructor> running, please wait ... ", &VFormWindow::SuperMacroConstructor,
       true, "Command <SuperMacroConstructor> performed."},
  };
  if (ViewKind() != kViewDesigner) return;
  // One byte more than the 255 characters the box may return, for the closing zero.
  char typed[256] = {};
  if (InputBox(HWindow, "Advanced", "Type instruction and press <Enter>:", typed, 255) != 1) return;
  for (const TCommandWord& w : words) {
    if (std::string(typed) != w.word) continue;
    if (w.before) SETSTATUSBARMESSAGE(w.before);
    (this->*w.operation)();
    // Operations return nothing, so the beep and the closing text follow even when the operation's
    // own dialog was cancelled.
    if (w.beep) ::MessageBeep(UINT(-1));
    SETSTATUSBARMESSAGE(w.after);
    return;
  }
  SETSTATUSBARMESSAGE("Command not recognized !");
}

// Covers each page of the form, unlike AllNoFrame, which stays on the current one. Only the
// descriptions of edit fields are changed.
void VFormWindow::SetBlueTextForAllEditors() {
  for (int p = 0; p < Form->PageCount(); ++p) {
    VFormPage* page = Form->Page(p);
    for (int i = 0; i < page->ElemCount(); ++i)
      if (VDocElemInfo* f = FieldAt(page, i); f && f->Kind == kElemEdit) f->TextColor = kBlueText;
  }
}

// Compares each pair of fields within a page once, j before k, and stops at the first overlap
// after showing it. Fields on different pages are never compared. Without an overlap no box
// appears.
void VFormWindow::FindFirstDouble() {
  for (int p = 0; p < Form->PageCount(); ++p) {
    VFormPage* page = Form->Page(p);
    for (int j = 0; j < page->ElemCount(); ++j)
      for (int k = j + 1; k < page->ElemCount(); ++k) {
        const VElemAttr& a = FieldAt(page, j)->Attr;
        const VElemAttr& b = FieldAt(page, k)->Attr;
        // Strict comparisons, so fields that only touch don't count: with X 10 and W 20 the first
        // ends at 30, and a neighbour starting at X 30 passes.
        if (a.X + a.W > b.X && a.X < b.X + b.W && a.Y + a.H > b.Y && a.Y < b.Y + b.H) {
          char text[1024];
          // The page number shown is the zero-based index; the last two coordinates are the right
          // and bottom edges, not the size.
          std::snprintf(text, sizeof text, kDoubleHead, FieldAt(page, j)->Name.Val(), FieldAt(page, k)->Name.Val(), p,
                        a.X, a.Y, a.X + a.W, a.Y + a.H);
          MarkupMessageBox(HWindow, text, kMessageCaption, MB_OK);
          return;
        }
      }
  }
}

// Appends a copy of one page from another form file to this form. The loaded form is temporary and
// is freed on every way out.
void VFormWindow::FileCopy() {
  // OFN_NOCHANGEDIR keeps browsing from changing the process's current directory.
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                              "Form files (*.frm)|*.frm|", nullptr, nullptr, "frm");
  if (TFileOpenDialog(this, data).Execute() != IDOK || !data.FileName) return;
  auto loaded = std::make_unique<VFormInfo>();
  // A file that does not hold a whole form has shown the data model's box.
  if (!pk::ReadRecordInto(data.FileName, *loaded)) return;
  // Page 0 is used for a single-page form, and also when the page prompt is cancelled or the
  // answer isn't a number.
  int page = 0;
  if (loaded->PageCount() > 1) {
    char prompt[512];
    std::snprintf(prompt, sizeof prompt, kPagePrompt, loaded->PageCount());
    char answer[13] = {};
    if (InputBox(HWindow, kPageCaption, prompt, answer, 12) == 1) page = std::atoi(answer);
  }
  // Pages count from 0, so a form of three takes 0 to 2; a form without pages is refused too. The
  // check stands before CmAddPage so that a bad answer adds no empty page.
  if (page < 0 || page >= loaded->PageCount()) return;
  CmAddPage();
  // The target is the last page, the one CmAddPage is expected to have just appended.
  CopyPage(loaded->Page(page), Form->Page(Form->PageCount() - 1));
  Invalidate(true);
}

void VFormWindow::SetZoom(float factor) {
  Zoom = factor;
  Invalidate(true);
}

void VFormWindow::DelAllFieldsPage() { KillAllChild(); }

void VFormWindow::AllNoFrame() {
  VFormPage* page = Form->Current();
  for (int i = 0; i < page->ElemCount(); ++i)
    if (VDocElemInfo* f = FieldAt(page, i); f && f->Kind == kElemEdit) f->Frame.Style = kNoFrameStyle;
}

// Collects the live fields lying inside the group selection, in the page's element order. False
// means there was no group and the user has been told; true may still come with an empty list.
// ChFont, NeValid and SuperMacroConstructor call it before asking for anything else.
bool VFormWindow::GroupFields(std::vector<VDocElem*>& fields) {
  // A null or different tool gives null here, so the kind and the tool must both agree.
  auto* group = dynamic_cast<VSelectTool*>(DrawTool);
  if (SelectKind != 3 || !group) {
    MarkupMessageBox(HWindow, kNoGroup, kErrorCaption, MB_OK);
    return false;
  }
  const VRect& o = group->StartRect;
  VFormPage* page = Form->Current();
  const int n = page->ElemCount();
  for (int i = 0; i < n; ++i) {
    VDocElemInfo* info = FieldAt(page, i);
    const TRect r = GetElemRect(info);
    // Only fields wholly inside count, and a shared edge is inside: with the group's right edge at
    // 100, a field ending at 100 is taken and one ending at 101 is not.
    if (r.left < o.left || r.top < o.top || r.right > o.right || r.bottom > o.bottom) continue;
    // A description without a live field is reported and skipped; the rest of the group is still
    // gathered.
    if (VDocElem* field = FindElem(info)) fields.push_back(field);
    else MarkupMessageBox(HWindow, kNoWindow, kAttentionBang, MB_OK);
  }
  return true;
}

void VFormWindow::ChFont() {
  std::vector<VDocElem*> fields;
  if (!GroupFields(fields)) return;
  // Screen fonts, initialised from LogFont, with effects: the same flags as the button fields'
  // font dialog.
  TChooseFontDialog::TData data(0x141);
  data.FontType = 0x2000;
  // The dialog reads LogFont as its starting choice, so it must not hold leftover bytes.
  std::memset(&data.LogFont, 0, sizeof data.LogFont);
  if (TChooseFontDialog(GETGLOBALMAINWINDOW(), data).Execute() != IDOK) return;
  CORRECTLOGFONT(&data.LogFont);
  for (VDocElem* field : fields) field->SetProp("50", &data.LogFont);
}

// Gives every field of the group the same value for property "20", whatever its kind.
void VFormWindow::NeValid() {
  std::vector<VDocElem*> fields;
  if (!GroupFields(fields)) return;
  int16_t editValidator = 5;
  for (VDocElem* field : fields) field->SetProp("20", &editValidator);
}

// Writes a macro with two statements for each edit field of the group, then opens it in Notepad.
// The typed y is the top of the area each field calculates over, and the field's own top edge is
// its bottom.
void VFormWindow::SuperMacroConstructor() {
  std::vector<VDocElem*> fields;
  if (!GroupFields(fields)) return;
  char typed[256] = {};
  if (InputBox(HWindow, "SuperMacroConstructor", "Type <y> and press <Enter>:", typed, 255) != 1) return;
  // Text that isn't a number gives 0.
  const int y = std::atoi(typed);
  std::string text = "Function ButtonClicked()\r\n";
  for (VDocElem* field : fields) {
    const VElemAttr& a = field->Info->Attr;
    // A group may hold other kinds of field; they add nothing to the macro.
    if (field->Info->Kind != kElemEdit) continue;
    // The field is named by its centre point. For X 100, Y 200, W 50, H 20 and y 40 this gives
    // GetFieldName(125,210), then CalcByRect(95,40,155,200), the area being 5 wider on each side.
    text += "\r\ns = GetFieldName(" + std::to_string(a.X + a.W / 2) + "," + std::to_string(a.Y + a.H / 2) + ")\r\n";
    text += "[s] = CalcByRect(" + std::to_string(a.X - 5) + "," + std::to_string(y) + "," +
            std::to_string(a.X + a.W + 5) + "," + std::to_string(a.Y) + ")\r\n";
  }
  // Head and end are written even when no edit field was found.
  text += "\r\nend function";
  // Written as it stands, so that each line ends in exactly one CR LF.
  if (!dm::WriteWholeFile(kMacrosFile, text.data(), long(text.size()))) {
    MarkupMessageBox(HWindow, "Cant open file c:\\macros.txt", kAttentionBang, MB_OK);
    return;
  }
  // A string of its own, because CreateProcessW may write into the command line it is given.
  std::wstring line = L"notepad.exe " + win::FileName(kMacrosFile);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag wShowWindow would be ignored.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // Notepad isn't waited for: closing both handles releases them without ending it. If it can't
  // start, nothing is shown and the macro file remains.
  if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
}
