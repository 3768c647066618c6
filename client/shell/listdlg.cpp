/*
 * Runs several dialogs that each list places of the document tree and report the one picked.
 * CDocumentListDialog carries the common course: SetupWindow calls the subclass's Fill, selects
 * the first row, and each selection passes through SelectionChanged to the virtual Selected, while
 * OK passes the place to Chosen. Every row keeps its CPlace pointer as item data, so the places
 * must stay alive while the dialog is open. The date helpers at the top format seconds for
 * display.
 */
#include "listdlg.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "dbman.h"
#include "dlgtexts.h"
#include "histlist.h"
#include "mailtexts.h"
#include "notekit.h"
#include "treehost.h"
#include "trouble.h"
#include "vdoc.h"
#include "vglobal.h"

namespace {

// "Января" ... "Декабря"
constexpr const char* kMonths[12] = {
    "\xDF\xED\xE2\xE0\xF0\xFF", "\xD4\xE5\xE2\xF0\xE0\xEB\xFF", "\xCC\xE0\xF0\xF2\xE0",
    "\xC0\xEF\xF0\xE5\xEB\xFF", "\xCC\xE0\xFF", "\xC8\xFE\xED\xFF", "\xC8\xFE\xEB\xFF",
    "\xC0\xE2\xE3\xF3\xF1\xF2\xE0", "\xD1\xE5\xED\xF2\xFF\xE1\xF0\xFF",
    "\xCE\xEA\xF2\xFF\xE1\xF0\xFF", "\xCD\xEE\xFF\xE1\xF0\xFF", "\xC4\xE5\xEA\xE0\xE1\xF0\xFF"};

// Adding 11 modulo 12 turns month 1 into index 0 and month 12 into index 11, and keeps the index
// inside the table for any other number, such as 0.
std::string DateText(unsigned day, unsigned month, unsigned year, unsigned h, unsigned m, unsigned s) {
  char text[96];
  std::snprintf(text, sizeof text, kDateFormat, int(day), kMonths[(month + 11) % 12], int(year),
                int(h), int(m), int(s));
  return text;
}

HWND MainWindowHandle() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->MainWindow ? settings->MainWindow->HWindow : nullptr;
}

}  // namespace

std::string DialogDate(uint32_t seconds) {
  TBorlandTime time(seconds);
  TBorlandDate date(time);
  return DateText(date.DayOfMonth(), date.Month(), date.Year(), time.Hour(), time.Minute(),
                  time.Second());
}

// The C runtime counts months from 0 and years from 1900, hence the two corrections. A moment it
// cannot convert is shown as midnight on 1 January 1970.
std::string DialogCalendarDate(uint32_t seconds) {
  std::time_t moment = std::time_t(seconds);
  std::tm fields{};
  if (localtime_s(&fields, &moment) != 0) return DateText(1, 1, 1970, 0, 0, 0);
  return DateText(unsigned(fields.tm_mday), unsigned(fields.tm_mon + 1), unsigned(fields.tm_year + 1900),
                  unsigned(fields.tm_hour), unsigned(fields.tm_min), unsigned(fields.tm_sec));
}

// In this list ids means the parameter, not the member of the same name, which may not be
// initialised yet. ShowValue points at a flag outside the object, so the check box state outlasts
// the dialog.
CDocumentListDialog::CDocumentListDialog(TWindow* parent, CTreeHost* tree, const Ids& ids, int16_t* show)
    : TWindow(parent), CBaseDialog(parent, TResId(ids.dialog)),
      List(new TListBox(this, ids.list)), FolderText(new TStatic(this, ids.folder)),
      Show(new TCheckBox(this, ids.show)), TreeWindow(tree), ids(ids), ShowValue(show) {}

// The control numbers arrive at run time through ids, so they are compared here rather than in a
// static response table. A null control means a menu or accelerator command, which goes on to the
// base class, except for 998 with a zero code, since BN_CLICKED is 0.
LRESULT CDocumentListDialog::EvCommand(uint id, HWND control, uint notifyCode) {
  if (control && int(id) == ids.list) {
    if (notifyCode == LBN_SELCHANGE) SelectionChanged();
    if (notifyCode == LBN_DBLCLK) CmOk();
    return 0;
  }
  if (control && int(id) == ids.show && notifyCode == BN_CLICKED) {
    ShowClicked();
    return 0;
  }
  if (id == 998 && notifyCode == BN_CLICKED) {
    CmHelp();
    return 0;
  }
  return CBaseDialog::EvCommand(id, control, notifyCode);
}

void CDocumentListDialog::SetupWindow() {
  CBaseDialog::SetupWindow();
  Show->SetCheck(*ShowValue ? BST_CHECKED : BST_UNCHECKED);
  // Fill is virtual and is called here because a call from the base constructor would not reach
  // the subclass.
  Fill();
  if (List->GetCount() == 0) {
    if (const char* text = EmptyText())
      MarkupMessageBox(MainWindowHandle(), text, kCaptionAttention, 0, int(ids.help));
    // An empty list ends the dialog during its own setup, so a subclass must check HWindow after
    // calling this method. When EmptyText gives null, this happens without a box.
    Destroy(IDCANCEL);
    return;
  }
  List->SetFocus();
  List->SetSelIndex(0);
  SelectionChanged();
  CenterOnScreen();
}

void CDocumentListDialog::AddPlace(CPlace* place) {
  int at = List->AddString(place->Name.Val());
  // The pointer travels with the row, so a row finds its place whatever order the list box puts
  // the names in. A negative index means the row was not added.
  if (at >= 0) List->SetItemData(at, LPARAM(place));
}

// The range test also covers the negative index that stands for no selection.
CPlace* CDocumentListDialog::PlaceAt(int index) const {
  if (index < 0 || index >= List->GetCount()) return nullptr;
  return reinterpret_cast<CPlace*>(List->GetItemData(index));
}

void CDocumentListDialog::SelectionChanged() {
  SelIndex = int16_t(List->GetSelIndex());
  CPlace* place = PlaceAt(SelIndex);
  if (!place) return;
  if (place->Owner)
    FolderText->SetText((std::string(kLiesInFolder) + place->Owner->Name.Val()).c_str());
  else if (const char* none = NoFolderText())
    FolderText->SetText(none);
  Selected(place);
  if (Show->GetCheck() == BST_CHECKED && TreeWindow) TreeWindow->SelectPlace(place, 0);
}

void CDocumentListDialog::ShowClicked() {
  const bool on = Show->GetCheck() == BST_CHECKED;
  // Ticking the box shows the selected place in the tree at once; clearing it leaves the tree's
  // selection where it is.
  if (on) SelectionChanged();
  List->SetFocus();
  *ShowValue = on ? 1 : 0;
}

// With no row selected the dialog still closes with IDOK, but Chosen is not called, so a caller's
// result may be unchanged.
void CDocumentListDialog::CmOk() {
  if (CPlace* place = PlaceAt(SelIndex)) Chosen(place);
  CloseWindow(IDOK);
}

// Each dialog class has its own flag, so ticking the box in one leaves the others alone; all four
// start ticked.
int16_t CDialogCurrentEdit::ShowDocument = 1;
int16_t CDialogOpenedHistory::ShowDocument = 1;
int16_t CDialogInControl::ShowDocument = 1;
int16_t CDialogNotRead::ShowDocument = 1;

CDialogCurrentEdit::CDialogCurrentEdit(TWindow* parent, CTreeHost* tree, CPlace** result)
    : TWindow(parent), CDocumentListDialog(parent, tree, {3800, IdList, IdFolder, IdShow, 73}, &ShowDocument),
      Result(result) {
  IniSection = "CurrentEdit";
}

// Lists modified documents, leaving out those whose direct owner is marked as removed; folders
// further up are not looked at. A document without an owner is listed.
void CDialogCurrentEdit::Fill() {
  for (CPlace* place : TreeWindow->Places())
    if (place->IsDocument() && (place->Flags & kPlaceModified) &&
        !(place->Owner && (place->Owner->Flags & kPlaceRemoved)))
      AddPlace(place);
}

CDialogOpenedHistory::CDialogOpenedHistory(TWindow* parent, CHistoryList* history, CTreeHost* tree,
                                           AUniqueIdent* result)
    : TWindow(parent), CDocumentListDialog(parent, tree, {3820, IdList, IdFolder, IdShow, 70}, &ShowDocument),
      History(history), Result(result) {}

void CDialogOpenedHistory::SetupWindow() {
  // The history is cleaned before the base class calls Fill, so the rows come from the cleaned
  // list.
  History->Clean();
  CDocumentListDialog::SetupWindow();
  // The base setup destroys the window when the list is empty, and then there is no title to set.
  if (HWindow) SetWindowText(History->Title());
}

void CDialogOpenedHistory::Fill() {
  for (int i = 0; i < History->Count(); ++i)
    if (CDocument* document = TreeWindow->FindOriginalByIdent(*History->At(i))) AddPlace(document);
}

const char* CDialogOpenedHistory::EmptyText() const { return kEmptyHistory; }
const char* CDialogOpenedHistory::NoFolderText() const { return kNoFolderMark; }

// The result follows every selection, not just OK; setup selects the first row, so it is already
// written when the dialog appears.
void CDialogOpenedHistory::Selected(CPlace* place) {
  if (place->IsDocument()) *Result = static_cast<CDocument*>(place)->Ident;
}

CDialogInControl::CDialogInControl(TWindow* parent, CTreeHost* tree, int* result)
    : TWindow(parent), CDocumentListDialog(parent, tree, {3850, IdList, IdFolder, IdShow, 75}, &ShowDocument),
      Deadline(new TStatic(this, IdDeadline)), Result(result) {
  IniSection = "InControl";
}

void CDialogInControl::Fill() {
  for (CDocument* document : TreeWindow->InControl()) AddPlace(document);
}

const char* CDialogInControl::EmptyText() const { return kEmptyInControl; }

void CDialogInControl::Selected(CPlace* place) {
  if (!DBMan || !place->IsDocument()) return;
  // The document is loaded anew for each selected row, because the deadline comes from its
  // contents, and freed on return.
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(static_cast<CDocument*>(place), 1));
  if (!document) return;
  const uint32_t deadline = document->CurrentTimeout(OwnAddress).Seconds();
  if (deadline == 0) {
    Deadline->SetText(kDeadlineUnknownLine);
    return;
  }
  Deadline->SetText((std::string(kDeadlineLabel) + " " + DialogDate(deadline)).c_str());
}

// The result is the position in the InControl list, not the row number: the place at list[2] gives
// 2 wherever its row stands. Without a match the result is left alone.
void CDialogInControl::Chosen(CPlace* place) {
  const auto& list = TreeWindow->InControl();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == place) *Result = int(i);
}

CDialogNotRead::CDialogNotRead(TWindow* parent, CTreeHost* tree, CPlace** result)
    : TWindow(parent), CDocumentListDialog(parent, tree, {3900, IdList, IdFolder, IdShow, 71}, &ShowDocument),
      Result(result) {
  IniSection = "NotRead";
}

// The same filter as in CDialogCurrentEdit::Fill, but for documents without the read flag.
void CDialogNotRead::Fill() {
  for (CPlace* place : TreeWindow->Places())
    if (place->IsDocument() && !(place->Flags & kPlaceRead) &&
        !(place->Owner && (place->Owner->Flags & kPlaceRemoved)))
      AddPlace(place);
}

const char* CDialogNotRead::EmptyText() const { return kEmptyNotRead; }
