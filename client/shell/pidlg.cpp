/*
 * Lists the modules PlugManager holds, shows the texts and version of the selected one, and runs
 * it or asks it to present itself. SetupWindow fills the list and stores the manager's index with
 * each line; the handlers get from the selection to the module through that index. Running goes
 * through the main window, while the present event goes straight to the module.
 */
#include "pidlg.h"

#include <cstdio>
#include <string>

#include "coptions.h"
#include "mainwin.h"
#include "notekit.h"
#include "plugman.h"
#include "shelltexts.h"
#include "vglobal.h"
#include "wintext.h"

namespace {

constexpr int kResource = 3920;

VMainWindow* MainFrame() {
  VGlobal* settings = GETGLOBAL();
  // The cast gives null when the main window is missing or of another class, so callers must test
  // the result.
  return settings ? dynamic_cast<VMainWindow*>(settings->MainWindow) : nullptr;
}

bool PlugInsOn() { return PlugManager && PlugManager->Enabled(); }

const char* Info(int index, int selector) {
  return reinterpret_cast<const char*>(PlugManager->GetInfo(index, selector));
}

}  // namespace

DEFINE_RESPONSE_TABLE1(CDialogPIInfo, CBaseDialog)
  EV_LBN_SELCHANGE(IdList, ShowSelected),
  EV_LBN_DBLCLK(IdList, Run),
  EV_COMMAND(IDOK, Run),
  EV_COMMAND(IdAsk, AskModule),
  EV_COMMAND(998, CmHelp),
END_RESPONSE_TABLE;

CDialogPIInfo::CDialogPIInfo(TWindow* parent, int* lastPlugIn)
    : TWindow(parent), CBaseDialog(parent, TResId(kResource)), List(new TListBox(this, IdList)),
      Header(new TStatic(this, IdHeader)), Name(new TStatic(this, IdName)),
      Description(new TStatic(this, IdDescription)), Author(new TStatic(this, IdAuthor)),
      Version(new TStatic(this, IdVersion)), LastPlugIn(lastPlugIn) {}

void CDialogPIInfo::SetupWindow() {
  CBaseDialog::SetupWindow();
  // A manager that is absent or switched off counts as having no modules, although a switched-off
  // one may still hold records.
  Count = static_cast<int16_t>(PlugInsOn() ? PlugManager->Count() : 0);
  if (Count == 0) {
    std::string text = kTextNoPlugIns;
    if (!Options || !Options->PlugIns) text += kTextPlugInsOff;
    VMainWindow* main = MainFrame();
    MarkupMessageBox(main ? main->GetHandle() : nullptr, text.c_str(), win::GetText(HWindow).c_str(), 0,
                     kHelpContext);
    Destroy(IDCANCEL);
    return;
  }
  CenterOnScreen();
  char header[160];
  std::snprintf(header, sizeof header, kTextPlugInsLoaded, int(Count),
                Options && !Options->PlugInsHook ? kTextHooksOff : "");
  Header->SetText(header);
  for (int i = 0; i < Count; ++i) {
    const char* name = Info(i, ZVP_INFO_NAME);
    const int at = List->AddString(name && *name ? name : kTextNoPlugInName);
    // The line's position need not equal the manager's index, for instance in a sorting list, so
    // the index travels with the line.
    if (at >= 0) List->SetItemData(at, i);
  }
  List->SetFocus();
  List->SetSelIndex(0);
  // Selecting by program sends no selection-change notice, so the first module's texts have to be
  // shown by hand.
  ShowSelected();
}

int CDialogPIInfo::SelectedModule() const {
  const int at = List->GetSelIndex();
  return at < 0 ? -1 : static_cast<int>(List->GetItemData(at));
}

void CDialogPIInfo::ShowSelected() {
  const int index = SelectedModule();
  if (index < 0 || !PlugManager) return;
  struct {
    TStatic* control;
    int selector;
  } const texts[] = {{Name, ZVP_INFO_NAME}, {Description, ZVP_INFO_DESCRIPTION}, {Author, ZVP_INFO_AUTHOR}};
  for (const auto& text : texts) {
    // A module without the text shows none, not the one shown before.
    const char* value = Info(index, text.selector);
    text.control->SetText(value ? value : "");
  }
  const long version = static_cast<long>(PlugManager->GetInfo(index, ZVP_INFO_VERSION));
  char shown[48];
  // The version is held in tenths: 25 shows as "2.5" and 7 as "0.7".
  std::snprintf(shown, sizeof shown, "%ld.%ld", version / 10, version % 10);
  Version->SetText(shown);
}

void CDialogPIInfo::Run() {
  const int index = SelectedModule();
  if (!PlugInsOn() || index < 0) return;
  if (VMainWindow* main = MainFrame()) main->RunPlugIn(index);
  if (LastPlugIn) *LastPlugIn = index;
}

void CDialogPIInfo::AskModule() {
  const int index = SelectedModule();
  if (!PlugInsOn() || index < 0) return;
  // GetPlugIn gives null for a manager switched off or an index outside the table. Call loads the
  // module for this one event and frees it again.
  if (PlugIn* plugin = PlugManager->GetPlugIn(index)) plugin->Call(ZVP_EV_PRESENT, 0, 0);
}
