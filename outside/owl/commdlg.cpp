/*
 * Puts the system's common dialogs behind classes that keep their settings and answers in a TData
 * record. A modal dialog fills the system structure from the record, converts 1251 texts to wide
 * ones, shows the dialog and copies the answers back on IDOK; on IDCANCEL, Data.Error tells a
 * failure from a plain cancel, which leaves 0. Find and replace is modeless: Create returns at
 * once and the dialog reports to its owner by registered messages. TEditSearch receives those,
 * searches its own text, and deletes the dialog object through a posted message once the dialog
 * ends.
 */
#include "owlapp.h"
#include "owlcommdlg.h"
#include "owlframe.h"

#include <commdlg.h>

#include <cstring>
#include <vector>

#include "wintext.h"

namespace {

// The buffer starts zeroed and strncpy stops one short of its end, so the text is always
// terminated. The size must be at least 1, and the caller releases the buffer with delete[].
char* NewBuffer(int size, const char* init) {
  char* p = new char[size_t(size)]();
  if (init) std::strncpy(p, init, size_t(size) - 1);
  return p;
}

// A 1251 text into a fixed 1251 buffer.
void CopyOut(const std::string& s, char* out, size_t size) {
  if (!out || !size) return;
  // Longer texts are cut to leave room for the zero: "abcdef" into 4 bytes becomes "abc".
  size_t n = std::min(s.size(), size - 1);
  std::memcpy(out, s.data(), n);
  out[n] = 0;
}

// Both structures have the same layout up to lfFaceName, so that part is copied as a block and
// only the name is converted.
LOGFONTW WideFont(const LOGFONTA& a) {
  LOGFONTW w;
  std::memcpy(&w, &a, offsetof(LOGFONTA, lfFaceName));
  std::memset(w.lfFaceName, 0, sizeof w.lfFaceName);
  // The narrow name may fill its array without a terminator, hence strnlen. Copying one character
  // less than the array holds leaves a zero at the end of the wide one.
  win::Wide(std::string_view(a.lfFaceName, strnlen(a.lfFaceName, LF_FACESIZE))).copy(w.lfFaceName, LF_FACESIZE - 1);
  return w;
}

// The reverse of WideFont; CopyOut cuts and terminates the name.
LOGFONTA NarrowFont(const LOGFONTW& w) {
  LOGFONTA a;
  std::memcpy(&a, &w, offsetof(LOGFONTA, lfFaceName));
  std::memset(a.lfFaceName, 0, sizeof a.lfFaceName);
  CopyOut(win::Narrow(w.lfFaceName), a.lfFaceName, LF_FACESIZE);
  return a;
}

}  // namespace

// The find and replace dialogs' text boxes (edt1, edt2).
constexpr int kFindEdit = 0x480;
constexpr int kReplaceEdit = 0x481;

// Registering the same string gives the same number throughout the session, so this is the message
// the system dialogs send. It is asked for once and kept.
uint OwlFindMessage() {
  static uint msg = ::RegisterWindowMessageW(FINDMSGSTRINGW);
  return msg;
}

// ---- base ----

TCommonDialog::TCommonDialog(TWindow* parent, const char* title, TModule* module)
    : TDialog(parent, TResId(), module) {
  if (title) SetCaption(title);
}

int TCommonDialog::Execute() { return DoExecute(); }

// Prefers the parent's window, then the application's main window. The result may be null, and
// then the dialog has no owner and disables nothing.
HWND TCommonDialog::OwnerWindow() const {
  if (Parent && Parent->HWindow) return Parent->HWindow;
  if (TApplication* app = GetApplicationObject())
    if (TWindow* main = app->GetMainWindow()) return main->HWindow;
  return nullptr;
}

// ---- file open and save ----

TOpenSaveDialog::TData::TData(uint32 flags, const char* filter, char* customFilter, const char* initialDir,
                              const char* defExt, int maxPath, int filterIndex)
    : Flags(flags), CustomFilter(customFilter), FilterIndex(filterIndex),
      InitialDir(initialDir ? initialDir : ""), DefExt(defExt ? defExt : ""),
      MaxPath(maxPath > 0 ? maxPath : MAX_PATH) {
  // FileName always has MaxPath characters, and Run relies on that when it writes back. A maxPath
  // of zero or less was replaced by MAX_PATH above.
  FileName = NewBuffer(MaxPath, nullptr);
  SetFilter(filter);
}

TOpenSaveDialog::TData::~TData() { delete[] FileName; }

void TOpenSaveDialog::TData::SetFilter(const char* filter) { Filter = filter ? filter : ""; }

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data, TResId, const char* title, TModule* module)
    : TCommonDialog(parent, title, module), Data(data) {}

// The colon counts as a separator too, so "C:a.txt" gives "a.txt". The answer is false when no
// path is set; title then becomes empty, and a maxChars of zero or less writes nothing.
bool TOpenSaveDialog::GetFileTitle(char* title, int maxChars) const {
  std::string path = Data.FileName;
  size_t slash = path.find_last_of("\\/:");
  CopyOut(slash == std::string::npos ? path : path.substr(slash + 1), title, size_t(std::max(maxChars, 0)));
  return !path.empty();
}

int TOpenSaveDialog::Run(bool save) {
  // The filter's '|' separators become the zeros the system wants, ended by two.
  std::wstring filter = win::Wide(Data.Filter);
  // "Text|*.txt" turns into "Text", zero, "*.txt", zero, zero. A filter that already ends with '|'
  // gets just one more zero.
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  if (!filter.empty() && filter.back() != L'\0') filter.push_back(L'\0');
  filter.push_back(L'\0');
  // One element more than the system is told about, so a zero stands behind whatever it writes and
  // the scan below can look one ahead.
  std::vector<wchar_t> file(size_t(Data.MaxPath) + 1, L'\0');
  std::wstring init = win::Wide(Data.FileName);
  init.copy(file.data(), std::min<size_t>(init.size(), size_t(Data.MaxPath) - 1));
  // The structure below only points at these strings, so they have to outlive the dialog call.
  std::wstring dir = win::Wide(Data.InitialDir), ext = win::Wide(Data.DefExt);
  std::wstring title = Title ? win::Wide(Title) : std::wstring();

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = OwnerWindow();
  ofn.lpstrFilter = Data.Filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = DWORD(Data.FilterIndex);
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = DWORD(Data.MaxPath);
  ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
  ofn.lpstrTitle = Title ? title.c_str() : nullptr;
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  // No hook or template is supplied, so flags promising one are removed. The Explorer style also
  // makes multiple names come separated by zeros, which the scan below needs.
  ofn.Flags = (Data.Flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) | OFN_EXPLORER;
  BOOL ok = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
  // The extended error is 0 when the user just cancelled, and nonzero when the dialog failed, for
  // instance because the buffer was too small.
  Data.Error = ok ? 0 : ::CommDlgExtendedError();
  if (!ok) return IDCANCEL;
  if (Data.Flags & OFN_ALLOWMULTISELECT) {  // zero-separated names: keep them all
    // Stops at the first of two zeros in a row. For "dir", zero, "a", zero, zero it ends at n = 5,
    // and the 6 characters copied include the zero after "a".
    size_t n = 0;
    while (n + 1 < file.size() && (file[n] || file[n + 1])) ++n;
    std::string all = win::Narrow(std::wstring_view(file.data(), n + 1));
    size_t len = std::min(all.size(), size_t(Data.MaxPath) - 1);
    std::memcpy(Data.FileName, all.data(), len);
    // Clearing the rest supplies the second zero that ends the list and wipes what is left of a
    // longer earlier answer.
    std::memset(Data.FileName + len, 0, size_t(Data.MaxPath) - len);
  } else {
    CopyOut(win::Narrow(file.data()), Data.FileName, size_t(Data.MaxPath));
  }
  Data.FilterIndex = int(ofn.nFilterIndex);
  // Only the read-only bit is taken from the dialog; the caller's other flags stay as they were.
  Data.Flags = (Data.Flags & ~OFN_READONLY) | (ofn.Flags & OFN_READONLY);
  return IDOK;
}

// ---- font ----

TChooseFontDialog::TData::TData(uint32 flags, bool) : Flags(flags) { std::memset(&LogFont, 0, sizeof LogFont); }

TChooseFontDialog::TChooseFontDialog(TWindow* parent, TData& data, TResId, const char* title, TModule* module)
    : TCommonDialog(parent, title, module), Data(data) {}

namespace {

// The font dialog has no title field: a hook gives it the caption.
UINT_PTR CALLBACK FontTitleHook(HWND dialog, UINT msg, WPARAM, LPARAM l) {
  // With this message the system passes the CHOOSEFONTW it was given, and lCustData holds the
  // title pointer that DoExecute put there.
  if (msg == WM_INITDIALOG) {
    auto* cf = reinterpret_cast<CHOOSEFONTW*>(l);
    if (cf && cf->lCustData) ::SetWindowTextW(dialog, reinterpret_cast<const wchar_t*>(cf->lCustData));
  }
  // Zero lets the dialog go on with its own handling of the message.
  return 0;
}

}  // namespace

int TChooseFontDialog::DoExecute() {
  // Must live until ChooseFontW returns, because the hook reads it through a bare pointer.
  const std::wstring title = Title ? win::Wide(Title) : std::wstring();
  LOGFONTW lf = WideFont(Data.LogFont);
  // The system reads the style from this buffer and writes the chosen one back into it, so it is a
  // writable array. At most 63 characters go in, which keeps the final zero.
  std::vector<wchar_t> style(64, L'\0');
  win::Wide(Data.Style).copy(style.data(), 63);
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = OwnerWindow();
  cf.hDC = Data.DC;
  cf.lpLogFont = &lf;
  // The caller's hook and template flags go first; the hook flag is set again below only together
  // with this code's own hook.
  cf.Flags = Data.Flags & ~(CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE);
  if (cf.Flags & CF_USESTYLE) cf.lpszStyle = style.data();
  cf.rgbColors = Data.Color.GetValue();
  cf.nFontType = Data.FontType;
  cf.nSizeMin = Data.SizeMin;
  cf.nSizeMax = Data.SizeMax;
  if (!title.empty()) {
    cf.Flags |= CF_ENABLEHOOK;
    cf.lpfnHook = FontTitleHook;
    cf.lCustData = reinterpret_cast<LPARAM>(title.c_str());
  }
  BOOL ok = ::ChooseFontW(&cf);
  Data.Error = ok ? 0 : ::CommDlgExtendedError();
  if (!ok) return IDCANCEL;
  // Reached only after OK, so a cancelled dialog leaves the record's font as it was.
  Data.LogFont = NarrowFont(lf);
  Data.PointSize = cf.iPointSize;
  Data.Color = cf.rgbColors;
  Data.FontType = cf.nFontType;
  if (cf.Flags & CF_USESTYLE) Data.Style = win::Narrow(style.data());
  return IDOK;
}

// ---- colour ----

TChooseColorDialog::TData::TData(uint32 flags, TColor color, TColor* customColors)
    : Flags(flags), Color(color), CustColors(customColors) {}

TChooseColorDialog::TChooseColorDialog(TWindow* parent, TData& data, TResId, const char* title, TModule* module)
    : TCommonDialog(parent, title, module), Data(data) {}

int TChooseColorDialog::DoExecute() {
  COLORREF custom[16];
  // The system needs an array of 16 colours even when the caller keeps none; white fills in then.
  for (int i = 0; i < 16; ++i) custom[i] = Data.CustColors ? Data.CustColors[i].GetValue() : RGB(255, 255, 255);
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = OwnerWindow();
  cc.rgbResult = Data.Color.GetValue();
  cc.lpCustColors = custom;
  cc.Flags = Data.Flags & ~(CC_ENABLEHOOK | CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE);
  BOOL ok = ::ChooseColorW(&cc);
  Data.Error = ok ? 0 : ::CommDlgExtendedError();
  // Copied back before the result is looked at, because the user may define custom colours and
  // then cancel.
  if (Data.CustColors)
    for (int i = 0; i < 16; ++i) Data.CustColors[i] = custom[i];
  if (!ok) return IDCANCEL;
  Data.Color = cc.rgbResult;
  return IDOK;
}

// ---- find and replace ----

TFindReplaceDialog::TData::TData(uint32 flags, int buffSize) : Flags(flags), BuffSize(std::max(buffSize, 2)) {}

TFindReplaceDialog::TFindReplaceDialog(TWindow* parent, TData& data, bool replace, TResId, const char* title,
                                       TModule* module)
    : TCommonDialog(parent, title, module), Data(data), Replace(replace) {}

// Takes down a dialog that is still open, since the system holds pointers into this object.
TFindReplaceDialog::~TFindReplaceDialog() {
  if (HWindow) ::DestroyWindow(HWindow);
}

// Calling it with the dialog already open changes nothing and answers true, so the buffers are
// never reassigned while the system uses them.
bool TFindReplaceDialog::Create() {
  if (HWindow) return true;
  // These buffers and Fr are members, not locals, because the system goes on using them after
  // Create has returned.
  FindBuffer.assign(size_t(Data.BuffSize), L'\0');
  ReplaceBuffer.assign(size_t(Data.BuffSize), L'\0');
  win::Wide(Data.FindWhat).copy(FindBuffer.data(), size_t(Data.BuffSize) - 1);
  win::Wide(Data.ReplaceWith).copy(ReplaceBuffer.data(), size_t(Data.BuffSize) - 1);
  Fr = FINDREPLACEW{};
  Fr.lStructSize = sizeof Fr;
  Fr.hwndOwner = OwnerWindow();
  // UpdateData stores the flags of the last message, so an earlier action such as FR_REPLACEALL
  // may still be in Data.Flags. Those bits are dropped here so that the new dialog does not start
  // with them.
  Fr.Flags = Data.Flags & ~(FR_ENABLEHOOK | FR_ENABLETEMPLATE | FR_ENABLETEMPLATEHANDLE | FR_DIALOGTERM |
                            FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL);
  Fr.lpstrFindWhat = FindBuffer.data();
  Fr.wFindWhatLen = WORD(Data.BuffSize);
  if (Replace) {
    Fr.lpstrReplaceWith = ReplaceBuffer.data();
    Fr.wReplaceWithLen = WORD(Data.BuffSize);
  }
  HWND h = Replace ? ::ReplaceTextW(&Fr) : ::FindTextW(&Fr);
  Data.Error = h ? 0 : ::CommDlgExtendedError();
  if (!h) return false;
  AttachHandle(h);
  ClearFlag(wfPredefinedClass);
  // Some implementations pass the texts through the ANSI code page; the edit controls
  // themselves hold them whole.
  ::SetDlgItemTextW(h, kFindEdit, FindBuffer.c_str());
  if (Replace) ::SetDlgItemTextW(h, kReplaceEdit, ReplaceBuffer.c_str());
  return true;
}

void TFindReplaceDialog::UpdateData(LPARAM findReplace) {
  // With a zero parameter the dialog's own Fr serves, which lets CmEditFindNext refresh the data
  // without a message.
  const FINDREPLACEW* fr = findReplace ? reinterpret_cast<const FINDREPLACEW*>(findReplace) : &Fr;
  Data.Flags = fr->Flags;
  // The flags come from the record, but the texts from the edit controls while these exist, for
  // the reason given in Create. The record's texts serve only as a fallback.
  if (HWindow && ::GetDlgItem(HWindow, kFindEdit)) {
    Data.FindWhat = win::GetItemText(HWindow, kFindEdit);
    if (Replace) Data.ReplaceWith = win::GetItemText(HWindow, kReplaceEdit);
    return;
  }
  if (fr->lpstrFindWhat) Data.FindWhat = win::Narrow(fr->lpstrFindWhat);
  if (fr->lpstrReplaceWith) Data.ReplaceWith = win::Narrow(fr->lpstrReplaceWith);
}

// ---- print ----

TPrintDialog::TData::TData() = default;

// Frees what the record still owns. A context handed out by TransferDC is no longer among it.
TPrintDialog::TData::~TData() {
  if (HDevMode) ::GlobalFree(HDevMode);
  if (HDevNames) ::GlobalFree(HDevNames);
  if (HDc) ::DeleteDC(HDc);
}

namespace {

// Picks the driver for 0, the device for 1 and the output for anything else; without a block the
// answer is an empty string.
std::string DevName(HGLOBAL names, int which) {
  if (!names) return std::string();
  auto* dn = static_cast<DEVNAMES*>(::GlobalLock(names));
  if (!dn) return std::string();
  WORD offset = which == 0 ? dn->wDriverOffset : which == 1 ? dn->wDeviceOffset : dn->wOutputOffset;
  // The offsets count characters from the start of the structure, so they are added to a wchar_t
  // pointer, not to a byte pointer. The text is copied before the block is unlocked.
  std::string s = win::Narrow(reinterpret_cast<const wchar_t*>(dn) + offset);
  ::GlobalUnlock(names);
  return s;
}

}  // namespace

std::string TPrintDialog::TData::GetDriverName() const { return DevName(HDevNames, 0); }
std::string TPrintDialog::TData::GetDeviceName() const { return DevName(HDevNames, 1); }
std::string TPrintDialog::TData::GetOutputName() const { return DevName(HDevNames, 2); }

// The block stays the record's property. SetDevMode frees it and the print dialog may replace it,
// so the pointer should not be kept across either.
const DEVMODEW* TPrintDialog::TData::GetDevMode() const {
  if (!HDevMode) return nullptr;
  // Fixed global memory: the pointer stays valid while the record lives.
  auto* p = static_cast<const DEVMODEW*>(::GlobalLock(HDevMode));
  ::GlobalUnlock(HDevMode);
  return p;
}

// Stores a copy. The old block is freed first, so devMode must not point into this record's own
// block; null just clears the setting.
void TPrintDialog::TData::SetDevMode(const DEVMODEW* devMode) {
  if (HDevMode) ::GlobalFree(HDevMode);
  HDevMode = nullptr;
  if (!devMode) return;
  // The driver's private data follows directly after the public part and has to be copied with it.
  size_t size = size_t(devMode->dmSize) + devMode->dmDriverExtra;
  HDevMode = ::GlobalAlloc(GMEM_FIXED, size);
  // For fixed memory the handle is the address itself, so it can be written without locking.
  if (HDevMode) std::memcpy(HDevMode, devMode, size);
}

void TPrintDialog::TData::SetDevNames(const char* driver, const char* device, const char* output) {
  std::wstring names[3] = {win::Wide(driver ? driver : ""), win::Wide(device ? device : ""),
                           win::Wide(output ? output : "")};
  // DEVNAMES: four word offsets (in characters), then the three texts, each ended by 0.
  size_t chars = sizeof(DEVNAMES) / sizeof(wchar_t);
  // With "a", "bc" and "" the block takes 4 + 2 + 3 + 1 = 10 characters, and the offsets come out
  // as 4, 6 and 9.
  for (const std::wstring& n : names) chars += n.size() + 1;
  HGLOBAL mem = ::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, chars * sizeof(wchar_t));
  // If memory runs out the former names stay in place, as they are freed only after the new block
  // is filled.
  if (!mem) return;
  auto* dn = static_cast<DEVNAMES*>(mem);
  auto* text = reinterpret_cast<wchar_t*>(dn);
  WORD at = WORD(sizeof(DEVNAMES) / sizeof(wchar_t));
  WORD* offsets[3] = {&dn->wDriverOffset, &dn->wDeviceOffset, &dn->wOutputOffset};
  for (int i = 0; i < 3; ++i) {
    *offsets[i] = at;
    // The zero after each text comes from GMEM_ZEROINIT; only the characters are copied.
    names[i].copy(text + at, names[i].size());
    at = WORD(at + names[i].size() + 1);
  }
  if (HDevNames) ::GlobalFree(HDevNames);
  HDevNames = mem;
}

// Hands the context over: the record forgets it, and the caller has to delete it. A second call
// gives null.
HDC TPrintDialog::TData::TransferDC() {
  HDC dc = HDc;
  HDc = nullptr;
  return dc;
}

TPrintDialog::TPrintDialog(TWindow* parent, TData& data, TResId, TResId, const char* title, TModule* module)
    : TCommonDialog(parent, title, module), Data(data) {}

int TPrintDialog::DoExecute() {
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = OwnerWindow();
  pd.hDevMode = Data.HDevMode;
  pd.hDevNames = Data.HDevNames;
  pd.Flags = Data.Flags & ~(PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_ENABLEPRINTTEMPLATE |
                            PD_ENABLESETUPTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE | PD_ENABLESETUPTEMPLATEHANDLE);
  pd.nFromPage = WORD(Data.FromPage);
  pd.nToPage = WORD(Data.ToPage);
  pd.nMinPage = WORD(Data.MinPage);
  pd.nMaxPage = WORD(Data.MaxPage);
  pd.nCopies = WORD(Data.Copies);
  BOOL ok = ::PrintDlgW(&pd);
  Data.Error = ok ? 0 : ::CommDlgExtendedError();
  // Taken back even after a cancel, because the dialog may have freed or replaced the blocks
  // passed in, and the old handles could then be stale.
  Data.HDevMode = pd.hDevMode;
  Data.HDevNames = pd.hDevNames;
  if (!ok) return IDCANCEL;
  Data.Flags = pd.Flags;
  Data.FromPage = pd.nFromPage;
  Data.ToPage = pd.nToPage;
  Data.Copies = pd.nCopies;
  // The context of an earlier run is deleted before the new one is stored. The new handle is null
  // unless the flags asked for a context.
  if (Data.HDc) ::DeleteDC(Data.HDc);
  Data.HDc = pd.hDC;
  return IDOK;
}

// ---- searching edit control ----

DEFINE_RESPONSE_TABLE1(TEditSearch, TEdit)
  EV_COMMAND(CM_EDITFIND, CmEditFind),
  EV_COMMAND(CM_EDITREPLACE, CmEditReplace),
  EV_COMMAND(CM_EDITFINDNEXT, CmEditFindNext),
  EV_COMMAND_ENABLE(CM_EDITFINDNEXT, CeEditFindNext),
  EV_REGISTERED("commdlg_FindReplace", EvFindMsg),
  EV_REGISTERED("OwlDeleteFindDialog", EvDeleteDialog),
END_RESPONSE_TABLE;

TEditSearch::TEditSearch(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module)
    : TEdit(parent, id, text, x, y, w, h, 0, true, module) {}

TEditSearch::TEditSearch(TWindow* parent, int resourceId, TModule* module) : TEdit(parent, resourceId, 0, module) {}

TEditSearch::~TEditSearch() {
  delete SearchDialog;
  // CleanupWindow and the destructor both delete the dialog; clearing the pointer makes the second
  // delete do nothing.
  SearchDialog = nullptr;
}

// The dialog goes before the base class cleans up, while the edit window that owns it is still
// there.
void TEditSearch::CleanupWindow() {
  delete SearchDialog;
  SearchDialog = nullptr;
  TEdit::CleanupWindow();
}

// Find and replace share one SearchDialog, so only one can be open. If either is, this command
// just gives it the focus.
void TEditSearch::CmEditFind() {
  if (SearchDialog) {
    SearchDialog->SetFocus();
    return;
  }
  // Closing the previous dialog left this flag in the shared data, where it means that the dialog
  // is ending.
  SearchData.Flags &= ~FR_DIALOGTERM;
  SearchDialog = new TFindDialog(this, SearchData);
  if (!SearchDialog->Create()) {
    // Back to null after a failure, so the next command tries again instead of focusing a dialog
    // that never opened.
    delete SearchDialog;
    SearchDialog = nullptr;
  }
}

void TEditSearch::CmEditReplace() {
  if (SearchDialog) {
    SearchDialog->SetFocus();
    return;
  }
  SearchData.Flags &= ~FR_DIALOGTERM;
  SearchDialog = new TReplaceDialog(this, SearchData);
  if (!SearchDialog->Create()) {
    delete SearchDialog;
    SearchDialog = nullptr;
  }
}

void TEditSearch::CmEditFindNext() {
  // Fetches what has been typed into an open dialog, so the search does not run with an older
  // text.
  if (SearchDialog) SearchDialog->UpdateData();
  if (SearchData.FindWhat.empty())
    CmEditFind();
  else if (!DoSearch())
    ::MessageBeep(0);
}

void TEditSearch::CeEditFindNext(TCommandEnabler& ce) { ce.Enable(!SearchData.FindWhat.empty()); }

bool TEditSearch::DoSearch() {
  bool matchCase = (SearchData.Flags & FR_MATCHCASE) != 0;
  bool wholeWord = (SearchData.Flags & FR_WHOLEWORD) != 0;
  // The system marks only the downward direction; a missing FR_DOWN means up.
  bool up = !(SearchData.Flags & FR_DOWN);
  const char* what = SearchData.FindWhat.c_str();
  if (SearchData.Flags & FR_REPLACEALL) {
    int count = 0;
    uint pos = 0;
    for (;;) {
      int at = Search(pos, what, matchCase, wholeWord, false);
      if (at < 0) break;
      Insert(SearchData.ReplaceWith.c_str());
      // Goes on behind the inserted text, so a replacement containing the search text cannot loop
      // for ever. Replacing "a" by "aa" in "aba" finds 0, then 3, and stops with "aabaa" after two
      // rounds. Insert relies on Search having selected the match.
      pos = uint(at) + uint(SearchData.ReplaceWith.size());
      ++count;
    }
    LastFound = count ? int(pos) : -1;
    return count > 0;
  }
  uint start, end;
  GetSelection(start, end);
  if (SearchData.Flags & FR_REPLACE) {
    // The found text is replaced first, then the next one is looked for.
    if (start != end && GetSelectedText().size() == SearchData.FindWhat.size() &&
        Search(start, what, matchCase, wholeWord, false) == int(start)) {
      // Replaces only if the selection is itself a match: same length, and a search from its start
      // finds it right there. A selection the user made elsewhere is left alone.
      Insert(SearchData.ReplaceWith.c_str());
      GetSelection(start, end);
    }
  }
  // Starting behind the selection when going down, and before it when going up, keeps the current
  // match from being found again.
  LastFound = Search(up ? start : end, what, matchCase, wholeWord, up);
  return LastFound >= 0;
}

LRESULT TEditSearch::EvFindMsg(WPARAM, LPARAM lParam) {
  // Messages that arrive after the dialog has been given up are ignored.
  if (!SearchDialog) return 0;
  SearchDialog->UpdateData(lParam);
  if (SearchData.Flags & FR_DIALOGTERM) {
    // The system destroys the dialog after this message; its object goes afterwards.
    TFindReplaceDialog* d = SearchDialog;
    // Cleared before the message is posted, so a new dialog can be opened at once. Posting delays
    // the delete until the system has finished with the old one.
    SearchDialog = nullptr;
    PostMessage(OwlRegisterMessage("OwlDeleteFindDialog"), 0, reinterpret_cast<LPARAM>(d));
    return 0;
  }
  if (!DoSearch()) ::MessageBeep(0);
  return 0;
}

LRESULT TEditSearch::EvDeleteDialog(WPARAM, LPARAM lParam) {
  // The pointer comes out of a message, so it is only compared until a child matches; an object
  // already deleted together with the window is thus left alone.
  auto* d = reinterpret_cast<TFindReplaceDialog*>(lParam);
  // Only a dialog object that is still this edit's child.
  for (TWindow* c : GetChildren())
    if (c == d) {
      delete d;
      // Deleting a child changes the list being walked, so the loop must end here.
      break;
    }
  return 0;
}
