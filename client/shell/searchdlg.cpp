/*
 * Runs the searcher over the tree's documents inside the dialog's own message handler and lists
 * the places that match. CmSearch starts the loop in RunSearch, which takes a waiting message
 * between documents, so a stop, a close or even the dialog's destruction can happen in the middle
 * of it. Searching is the shared signal: clearing it ends the loop. The shared alive flag tells
 * the callers still on the stack whether the members may be touched. A close asked for during a
 * search is remembered in closeWanted and done by Finish.
 */
#include "searchdlg.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "clockkit.h"
#include "dbman.h"
#include "dlgtexts.h"
#include "framedlg.h"
#include "kdini.h"
#include "mailtexts.h"
#include "notekit.h"
#include "numedit.h"
#include "seeker.h"
#include "shellutil.h"
#include "shellwin.h"
#include "smalldlg.h"
#include "statbar.h"
#include "treehost.h"
#include "troublelog.h"
#include "vdoc.h"

namespace {

constexpr char kModule[] = "DIALOGS";
enum { kLineNoSelection = 310, kLineNoHit = 420 };

std::string Cut(std::string text, size_t chars) {
  if (text.size() > chars) text.resize(chars);
  return text;
}

// The start of a period of n months before now; more than 12 go back a year at a time,
// and a start before the foundation library's first year counts from its beginning.
uint32_t PeriodStart(const TBorlandTime& now, int months) {
  TBorlandTime start = now;
  // MonthsBefore borrows at most one year, so it gets at most 12 months a call: 30 months make two
  // steps of 12 here and a last one of 6.
  for (; months > 12; months -= 12) {
    if (TBorlandDate(start).Year() <= TBorlandTime::RefDate.Year() + 1) return 0;
    start = MonthsBefore(start, 12);
  }
  if (TBorlandDate(start).Year() <= TBorlandTime::RefDate.Year()) return 0;
  return MonthsBefore(start, months).Seconds();
}

// Takes and dispatches one waiting message; false after a quit message, posted again.
bool DispatchOne() {
  MSG msg;
  // An empty queue returns at once, so the search loop does not wait for input.
  if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
  if (msg.message == WM_QUIT) {
    ::PostQuitMessage(int(msg.wParam));
    // The repeated quit message is left for the outer message loop, which has to see it to end the
    // program.
    return false;
  }
  TApplication* app = GetApplicationObject();
  // The application object gets the message first; only what it does not take is translated and
  // dispatched here.
  if (!app || !app->ProcessAppMsg(msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return true;
}

int LastPercent = -1;  // shown in the status bar, for every search of the run

}  // namespace

DEFINE_RESPONSE_TABLE1(VAdvancedSearch, CBaseDialog)
  EV_COMMAND(998, CmHelp),
  EV_COMMAND(IdSearch, CmSearch),
  EV_BN_CLICKED(IdWhole, CmMode),
  EV_BN_CLICKED(IdTitles, CmMode),
  EV_BN_CLICKED(IdFields, CmMode),
  EV_BN_CLICKED(IdPeriod, CmPeriod),
  EV_BN_CLICKED(IdDays, CmPeriod),
  EV_BN_CLICKED(IdMonths, CmPeriod),
  EV_BN_CLICKED(IdPickField, CmPickField),
  EV_LBN_SETFOCUS(IdHits, EvHitsFocus),
  EV_LBN_KILLFOCUS(IdHits, EvHitsBlur),
  EV_LBN_SELCHANGE(IdHits, EvHitsSelChange),
  EV_LBN_DBLCLK(IdHits, OpenHit),
  EV_MESSAGE(KD_GetFrameTitle, EvGetTitle),
  EV_WM_DESTROY,
END_RESPONSE_TABLE;

VAdvancedSearch::VAdvancedSearch(TWindow* parent, CTreeHost* tree)
    : TWindow(parent), CBaseDialog(parent, TResId(3860)), TreeWindow(tree),
      Pattern(new TComboBox(this, IdPattern)), FieldList(new TComboBox(this, IdFieldList)),
      Whole(new TRadioButton(this, IdWhole)), Titles(new TRadioButton(this, IdTitles)),
      Fields(new TRadioButton(this, IdFields)), AllFolders(new TRadioButton(this, IdAllFolders)),
      CurrentFolder(new TRadioButton(this, IdCurrentFolder)), Days(new TRadioButton(this, IdDays)),
      Months(new TRadioButton(this, IdMonths)), Case(new TCheckBox(this, IdCase)),
      Word(new TCheckBox(this, IdWord)), Period(new TCheckBox(this, IdPeriod)),
      DayCount(new CNumberEdit(this, IdDayCount)), MonthCount(new CNumberEdit(this, IdMonthCount)),
      Search(new TButton(this, IdSearch)), PickField(new TButton(this, IdPickField)),
      Hits(new TListBox(this, IdHits)), Status(new TStatic(this, IdStatus)) {
  // Both section names must be set before SetupWindow, whose LoadState reads the histories under
  // them.
  IniSection = "SearchString";
  ParamSection = "SearchParam";
  EnableAutoCreate();  // made with the frame that hosts it
  GETCLOCKKIT()->Enable(1);
}

// CmSearch and RunSearch may still be on the stack when the dialog is deleted. They hold their own
// share of this flag, which outlives the members, and leave when they see it false.
VAdvancedSearch::~VAdvancedSearch() {
  *alive = false;
  Searching = 0;
}

void VAdvancedSearch::SetupWindow() {
  CBaseDialog::SetupWindow();
  SetWindowText(kSearchTitle);
  LoadState();
  Status->SetText("");
  AllFolders->Check();
  Whole->Check();
  Search->SetText(kSearchStart);
}

void VAdvancedSearch::LoadHistory(TComboBox* box, const char* section) {
  const std::string file = HistoryFilePath();
  char key[8];
  // Keys run from "Str00" to "Str49". An empty value is skipped without ending the loop, so later
  // entries still load.
  for (int i = 0; i < kSearchHistory; ++i) {
    std::snprintf(key, sizeof key, "Str%02u", unsigned(i));
    std::string value = ReadIniString(file.c_str(), section, key, "", 256);
    if (!value.empty()) box->AddString(value.c_str());
  }
}

void VAdvancedSearch::SaveHistory(TComboBox* box, const char* section) {
  const std::string file = HistoryFilePath();
  const int n = box->GetCount() < kSearchHistory ? box->GetCount() : kSearchHistory;
  char key[8];
  for (int i = 0; i < n; ++i) {
    std::snprintf(key, sizeof key, "Str%02u", unsigned(i));
    WriteIniString(file.c_str(), section, key, Cut(box->GetString(i), kSearchHistoryChars).c_str());
  }
}

void VAdvancedSearch::LoadState() {
  LoadHistory(Pattern, IniSection.Val());
  LoadHistory(FieldList, ParamSection.Val());
}

// Several ways of closing lead here, and the first one to arrive writes. The window is needed
// because the entries are read back from the combo boxes.
void VAdvancedSearch::SaveState() {
  if (saved || !HWindow) return;
  saved = true;
  SaveHistory(Pattern, IniSection.Val());
  SaveHistory(FieldList, ParamSection.Val());
}

// The sender's buffer must hold 112 characters: up to 111 of the pattern and the closing zero. The
// result is 1 when a title was written and 0 without a buffer.
LRESULT VAdvancedSearch::EvGetTitle(WPARAM, LPARAM buffer) {
  auto* text = reinterpret_cast<char*>(buffer);
  if (!text) return 0;
  std::string pattern = Cut(Pattern->GetText(), kSearchTextChars);
  std::snprintf(text, kSearchTextChars + 1, "%s", pattern.c_str());
  return 1;
}

void VAdvancedSearch::CmMode() {
  const bool fields = Fields->GetCheck() == BST_CHECKED;
  FieldList->EnableWindow(fields);
  PickField->EnableWindow(fields);
}

// A count can be typed only while the period is ticked and its own unit is chosen, so at most one
// of the two boxes is open.
void VAdvancedSearch::CmPeriod() {
  const bool on = Period->GetCheck() == BST_CHECKED;
  MonthCount->EnableWindow(on && Months->GetCheck() == BST_CHECKED);
  DayCount->EnableWindow(on && Days->GetCheck() == BST_CHECKED);
}

void VAdvancedSearch::CmPickField() {
  AString chosen;
  // The list of fields opens at the button's upper left corner; leaving it with Cancel keeps the
  // present field text.
  TRect button = ControlRect(PickField);
  TPoint where(button.left, button.top);
  Dialog_FieldsList dialog(this, &chosen, &where);
  if (dialog.Execute() == IDCANCEL) return;
  FieldList->SetText(chosen.Val());
}

CPlace* VAdvancedSearch::LivingHit(int index) {
  if (index < 0 || index >= Hits->GetCount()) return nullptr;
  // The place may have been deleted since the search, so the stored pointer must not be followed
  // until the tree has confirmed it.
  auto* place = reinterpret_cast<CPlace*>(Hits->GetItemData(index));
  if (TreeWindow && TreeWindow->FindPlace(place)) return place;
  MarkupMessageBox(HWindow, kSearchHitGone, kCaptionAttention, 0);
  Hits->DeleteString(index);
  // Taking the focus from the list also clears ListHasFocus, so the next search command searches
  // instead of opening a hit.
  Pattern->SetFocus();
  return nullptr;
}

void VAdvancedSearch::EvHitsSelChange() {
  SelIndex = int16_t(Hits->GetSelIndex());
  if (SelIndex < 0) {
    InternalLogicWarning(kWarningMessage, kLineNoSelection, kModule);
    return;
  }
  CPlace* place = LivingHit(SelIndex);
  if (!place) return;
  HWND frame = Frame() ? Frame()->HWindow : nullptr;
  // The frame stays above other windows while the tree shows the place, and goes back to its
  // normal level afterwards. Size, position and activation are left alone.
  if (frame) ::SetWindowPos(frame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  TreeWindow->SelectPlace(place, 0);
  // Selecting a place runs other code, so the handle is tested again before use.
  if (frame && ::IsWindow(frame))
    ::SetWindowPos(frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void VAdvancedSearch::OpenHit() {
  // A double click on an empty list is ignored quietly; a filled list without a selection is
  // reported as a logic warning.
  if (Hits->GetCount() == 0) return;
  const int index = Hits->GetSelIndex();
  if (index < 0) {
    InternalLogicWarning(kWarningMessage, kLineNoHit, kModule);
    return;
  }
  CPlace* place = LivingHit(index);
  if (!place) return;
  // The frame is hidden before the document opens, so it does not cover the document. LivingHit
  // has already run, so a vanished hit leaves the frame visible.
  if (Frame()) Frame()->ShowWindow(SW_HIDE);
  TreeWindow->SelectPlace(place, kSelectOpen | kSelectActivate);
}

void VAdvancedSearch::CmSearch() {
  // A search command that comes while the list has the focus, as with the Enter key, opens the
  // selected hit.
  if (ListHasFocus) {
    OpenHit();
    return;
  }
  // This second entry comes from DispatchOne inside the running loop. It only clears the flag; the
  // outer call then leaves its loop and restores the button.
  if (Searching) {
    Searching = 0;
    return;
  }
  if (Pattern->GetText().empty()) {
    MarkupMessageBox(HWindow, kSearchEmptyPattern, kCaptionAttention, 0);
    return;
  }
  Searching = 1;
  Hits->ClearList();
  Status->SetText("");
  Search->SetText(kSearchStop);
  // The local share keeps the flag readable after the dialog is gone; when it is false, no member
  // may be touched.
  std::shared_ptr<bool> living = alive;
  RunSearch();
  if (!*living) return;
  Searching = 0;
  Search->SetText(kSearchStart);
  if (closeWanted) Finish();
}

void VAdvancedSearch::RunSearch() {
  std::shared_ptr<bool> living = alive;
  TWindow* explorer = TreeWindow ? TreeWindow->Explorer() : nullptr;
  HWND explorerWindow = explorer ? explorer->HWindow : nullptr;
  // The explorer takes no mouse or keyboard input while the loop walks its tree. Each way out of
  // this method must enable it again.
  if (explorerWindow) {
    ::UpdateWindow(explorerWindow);
    ::EnableWindow(explorerWindow, FALSE);
  }
  RememberComboText(*Pattern);
  RememberComboText(*FieldList);
  const std::string pattern = Cut(Pattern->GetText(), kSearchTextChars);
  const std::string fields =
      Fields->GetCheck() == BST_CHECKED ? Cut(FieldList->GetText(), kSearchTextChars) : std::string();
  int flags = 0x10;
  if (Case->GetCheck() == BST_CHECKED) flags |= 8;
  if (Word->GetCheck() == BST_CHECKED) flags |= 4;
  // The whole-document and the chosen-fields searches both use mode 1. They differ in the field
  // string, which is empty unless the fields button is chosen.
  const int mode = Titles->GetCheck() == BST_CHECKED ? 2 : 1;
  // The data model reads the mode from the searcher's flag word: kFields for the whole
  // document, kHeader for name and annotation only.
  flags |= mode == 2 ? Searcher::kHeader : Searcher::kFields;
  auto searcher = std::make_unique<Searcher>(pattern.c_str(), fields.c_str(), flags, mode);

  CFolder* scope = nullptr;
  if (CurrentFolder->GetCheck() == BST_CHECKED && TreeWindow) {
    CPlace* current = TreeWindow->Current();
    // A selected folder is the scope itself, and a selected document gives the folder that owns
    // it. With nothing selected the scope stays null and the whole tree is searched.
    scope = current && current->IsFolder() ? static_cast<CFolder*>(current) : current ? current->Owner : nullptr;
  }
  const bool period = Period->GetCheck() == BST_CHECKED;
  const bool months = Months->GetCheck() == BST_CHECKED, days = Days->GetCheck() == BST_CHECKED;
  int hits = 0;
  char text[96];
  // The size and the place are read anew on each pass, because messages handled between documents
  // can change the tree.
  for (size_t i = 0; TreeWindow && i < TreeWindow->Places().size(); ++i) {
    CPlace* place = TreeWindow->Places()[i];
    // Only places owned directly by the scope pass; documents in its subfolders are left out.
    if (scope && place->Owner != scope) continue;
    if (CPlaceTree::IsPlaceAlive(place) && place->IsDocument() && DBMan) {
      std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(static_cast<CDocument*>(place), 1));
      const size_t total = TreeWindow->Places().size();
      // With 200 places, index 49 gives 4900 / 200 = 24 percent. The cap covers a list that has
      // become shorter than the index.
      int percent = int(i * 100 / total);
      if (percent > 100) percent = 100;
      std::snprintf(text, sizeof text, kSearchProgress, percent);
      Status->SetText(text);
      // The dialog's own line is set for each document, the status bar only when the number
      // changes.
      if (percent != LastPercent && StatBar) {
        LastPercent = percent;
        std::snprintf(text, sizeof text, kSearchStatusBar, percent);
        StatBar->SetText(text);
      }
      bool passes = true;
      // A ticked period without a chosen unit filters nothing.
      if (document && period && (months || days)) {
        TBorlandTime now;
        // Days are subtracted in 64 bits and held at 0, so a huge count reaches back to the
        // beginning instead of wrapping round. For 30 days the start lies 2592000 seconds before
        // now.
        const uint32_t start = months ? PeriodStart(now, MonthCount->GetValue())
                                      : uint32_t(std::max<int64_t>(0, int64_t(now.Seconds()) -
                                                                          int64_t(DayCount->GetValue()) * 86400));
        const uint32_t changed = document->ModifyTime.Seconds();
        // Both ends count as inside; a document changed later than now is left out.
        passes = changed >= start && changed <= now.Seconds();
      }
      if (document && passes) {
        // One searcher serves all documents, so a hit left from the previous one would count for
        // this one too.
        searcher->ResetResult();
        document->ParamSearch(searcher.get());
        if (searcher->Result()) {
          int at = Hits->AddString(place->Name.Val());
          // LivingHit and the open and select handlers get the place back from this item data.
          if (at >= 0) Hits->SetItemData(at, LPARAM(place));
          ++hits;
        }
      }
    }
    const bool going = DispatchOne();
    // The message just handled may have destroyed the dialog, so this test comes before any member
    // is read. The explorer's handle is a local copy and can still be used.
    if (!*living) {
      if (explorerWindow && ::IsWindow(explorerWindow)) ::EnableWindow(explorerWindow, TRUE);
      return;
    }
    // A quit message ends the loop as the stop button does; the hits found so far stay listed and
    // counted.
    if (!going) Searching = 0;
    if (!Searching) break;
  }
  std::snprintf(text, sizeof text, kSearchFound, hits);
  Status->SetText(text);
  if (explorerWindow && ::IsWindow(explorerWindow)) ::EnableWindow(explorerWindow, TRUE);
  if (StatBar) StatBar->SetText(kSearchDone);
  if (Frame() && Frame()->HWindow) ::BringWindowToTop(Frame()->HWindow);
}

// The close that waited for the loop: histories saved, then the frame closes.
void VAdvancedSearch::Finish() {
  closeWanted = false;
  SaveState();
  // The close is posted, so the present call can return before the frame goes. CanClose then finds
  // no search running and agrees.
  if (Frame() && Frame()->HWindow) Frame()->PostMessage(WM_CLOSE);
}

bool VAdvancedSearch::CanClose() {
  if (Searching) {
    Searching = 0;
    // CmSearch calls Finish once the loop has ended, and that posts the close refused here.
    closeWanted = true;
    return false;
  }
  SaveState();
  return true;
}

void VAdvancedSearch::CmCancel() {
  if (Searching) {
    Searching = 0;
    closeWanted = true;
    return;
  }
  SaveState();
  if (Frame() && Frame()->HWindow) Frame()->PostMessage(WM_CLOSE);
}

void VAdvancedSearch::EvDestroy() {
  Searching = 0;
  // The combo boxes still exist at this message, so this is the last moment to read their
  // histories.
  SaveState();
  DefaultProcessing();
}
