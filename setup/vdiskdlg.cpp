/*
 * Runs a modal dialog that asks for an existing installation folder. The caller's string is held
 * by reference: it seeds the edit, and both Browse and OK write to it before their outcome is
 * known, so its content counts only after IDOK. OK closes the dialog only when the loader is found
 * in the folder.
 */
#include "vdiskdlg.h"

#include "setuptexts.h"
#include "update.h"
#include "varfont.h"
#include "wintext.h"

namespace {

void CentreOnScreen(TWindow& window) {
  TRect r = window.GetWindowRect();
  window.MoveWindow((::GetSystemMetrics(SM_CXSCREEN) - r.Width()) / 2,
                    (::GetSystemMetrics(SM_CYSCREEN) - r.Height()) / 2, r.Width(), r.Height());
}

}  // namespace

DEFINE_RESPONSE_TABLE1(VDiskDialog, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IdBrowse, CmBrowse),
END_RESPONSE_TABLE;

VDiskDialog::VDiskDialog(TWindow* parent, std::wstring& installedFolder)
    : TWindow(parent),
      TDialog(parent, TResId(1)),
      Edit(new TEdit(this, IdFolder)),
      Font(MakeVariableFont()),
      Folder(installedFolder) {}

VDiskDialog::~VDiskDialog() = default;

// The folder stays UTF-16 from the edit to the copy; it is never cut.
std::wstring VDiskDialog::EditText() const {
  // The reported length leaves out the terminator, so one character more is allocated. The copy
  // returns the count without it: a 5-character text gets 6 places and is resized to 5.
  std::wstring text(::GetWindowTextLengthW(*Edit) + 1, L'\0');
  text.resize(::GetWindowTextW(*Edit, text.data(), int(text.size())));
  return text;
}

void VDiskDialog::SetEditText(const std::wstring& text) { ::SetWindowTextW(*Edit, text.c_str()); }

void VDiskDialog::SetupWindow() {
  TDialog::SetupWindow();
  Show(SW_HIDE);
  CentreOnScreen(*this);
  SetEditText(Folder);
  // WM_SETFONT hands over only a handle, so the font is a member that outlives this method.
  for (HWND child = ::GetWindow(HWindow, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::SendMessageW(child, WM_SETFONT, WPARAM(HFONT(*Font)), TRUE);
  Show(SW_SHOW);
  UpdateWindow();
}

void VDiskDialog::CmOk() {
  std::wstring folder = EditText();
  ::CharUpperBuffW(folder.data(), DWORD(folder.size()));
  Folder = WithBackslash(folder);
  if (!FileExists(Folder + L"loader.exe")) {
    MessageBox(kNoLoader, kNoLoaderCaption, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CloseWindow(IDOK);
}

void VDiskDialog::CmBrowse() {
  Folder = EditText();
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "*.exe|*.exe|",
                              nullptr, win::Narrow(Folder).c_str());
  // On cancel the folder already holds the edit's text.
  if (TFileOpenDialog(this, data, TResId(), kBrowseTitle).Execute() != IDOK) return;
  Folder = FolderOf(win::Wide(data.FileName));
  SetEditText(Folder);
}
