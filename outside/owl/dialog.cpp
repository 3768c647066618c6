/*
 * Runs dialogs, modal or modeless, from a resource or an in-memory template, and adds a small
 * text-entry dialog on top. Execute and Create give the object's pointer to the system, which
 * passes it back with WM_INITDIALOG; OwlDlgProc then ties object and window together and starts
 * setup and data transfer. OK goes through CloseWindow, which asks CanClose and reads the controls
 * before closing, while Cancel skips both steps.
 */
#include "owlapp.h"
#include "owldialog.h"
#include "owlframe.h"
#include "owlinternal.h"
#include "owltemplate.h"

#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include "wintext.h"

DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
  EV_WM_CLOSE,
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

namespace {

bool CoversCyrillic(HFONT font) {
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  FONTSIGNATURE signature{};
  ::GetTextCharsetInfo(dc, &signature, 0);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return (signature.fsCsb[0] & FS_CYRILLIC) != 0;
}

// The system's dialog face in the Cyrillic set, at the template font's size and style, made once
// for the process: a face that every control draws, where the mapper's own pick for a bitmap face
// in that set is whatever face has the letters.
HFONT CyrillicFontLike(const LOGFONTW& like) {
  // The fonts in this list are not deleted here, so several dialogs can share one handle. A match
  // is made on height, weight and italic alone.
  static std::vector<std::pair<LOGFONTW, HFONT>> made;
  for (const auto& [lf, font] : made)
    if (lf.lfHeight == like.lfHeight && lf.lfWeight == like.lfWeight && lf.lfItalic == like.lfItalic)
      return font;
  LOGFONTW lf = like;
  lf.lfCharSet = RUSSIAN_CHARSET;
  std::wcscpy(lf.lfFaceName, L"MS Shell Dlg");
  HFONT font = ::CreateFontIndirectW(&lf);
  if (font) made.emplace_back(lf, font);
  return font;
}

// A template's font is made in the default character set, the ANSI code page's: under a code
// page other than 1251 a bitmap face such as "MS Sans Serif" then has no Cyrillic letters, and
// the dialog's texts show as boxes. Such a dialog and its controls take a face that has them.
void UseCyrillicFont(HWND dialog) {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  // The dialog is left alone if it uses the system font (null from WM_GETFONT), if its face
  // already has the letters, or if the font can't be described.
  if (!font || CoversCyrillic(font) || !::GetObjectW(font, sizeof lf, &lf)) return;
  HFONT cyrillic = CyrillicFontLike(lf);
  if (!cyrillic) return;
  ::SendMessageW(dialog, WM_SETFONT, WPARAM(cyrillic), FALSE);
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::SendMessageW(child, WM_SETFONT, WPARAM(cyrillic), FALSE);
}

}  // namespace

// Acts on WM_INITDIALOG alone; FALSE for other messages leaves them to the dialog manager. The
// font is changed before AttachHandle and EvInitDialog, so setup code already sees the final face.
INT_PTR CALLBACK OwlDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<TDialog*>(lParam);
  if (!dialog) return TRUE;
  UseCyrillicFont(hwnd);
  dialog->AttachHandle(hwnd);
  dialog->ClearFlag(wfPredefinedClass);
  return dialog->EvInitDialog(HWND(wParam));
}

TDialog::TDialog() = default;

TDialog::TDialog(TWindow* parent, TResId resId, TModule* module) {
  TWindow::Init(parent, nullptr, module);
  Init(resId);
}

void TDialog::Init(TResId resId) {
  ResId = resId;
  ClearFlag(wfAutoCreate);
  Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
}

TDialog::~TDialog() {
  if (HWindow && IsModal()) ::EndDialog(HWindow, IDCANCEL);
}

// Copies by byte count, since a template contains zero bytes. Once it is not empty, the memory
// template wins over ResId in Execute and Create.
void TDialog::SetTemplate(const void* dlgTemplate, size_t size) {
  MemTemplate.assign(static_cast<const char*>(dlgTemplate), size);
}

namespace {

HWND OwnerOf(TWindow* parent) {
  if (parent && parent->HWindow) return parent->HWindow;
  if (TApplication* app = GetApplicationObject())
    if (TWindow* main = app->GetMainWindow()) return main->HWindow;
  return nullptr;
}

}  // namespace

// Blocks until the dialog ends and returns the value given to EndDialog, or -1 if this object
// already has a window or the template is missing.
int TDialog::Execute() {
  if (HWindow) return -1;
  TModule* module = GetModule();
  HINSTANCE inst = module ? module->GetInstance() : ::GetModuleHandleW(nullptr);
  // Set before the call, because setup and closing run inside it and closing chooses its path by
  // modality.
  SetFlag(wfModalWindow);
  INT_PTR r;
  if (!MemTemplate.empty()) {
    r = ::DialogBoxIndirectParamW(inst, reinterpret_cast<const DLGTEMPLATE*>(MemTemplate.data()),
                                  OwnerOf(Parent), OwlDlgProc, reinterpret_cast<LPARAM>(this));
  } else if (!::FindResourceW(inst, ResId, MAKEINTRESOURCEW(5) /* RT_DIALOG */)) {
    r = -1;  // a missing template
  } else {
    r = ::DialogBoxParamW(inst, ResId, OwnerOf(Parent), OwlDlgProc, reinterpret_cast<LPARAM>(this));
  }
  ClearFlag(wfModalWindow | wfFullyCreated);
  OwlRethrowPending();
  return int(r);
}

bool TDialog::Create() {
  if (HWindow) return true;
  TModule* module = GetModule();
  HINSTANCE inst = module ? module->GetInstance() : ::GetModuleHandleW(nullptr);
  ClearFlag(wfModalWindow);
  HWND h;
  if (!MemTemplate.empty())
    h = ::CreateDialogIndirectParamW(inst, reinterpret_cast<const DLGTEMPLATE*>(MemTemplate.data()),
                                     OwnerOf(Parent), OwlDlgProc, reinterpret_cast<LPARAM>(this));
  else if (!::FindResourceW(inst, ResId, MAKEINTRESOURCEW(5)))
    h = nullptr;
  else
    h = ::CreateDialogParamW(inst, ResId, OwnerOf(Parent), OwlDlgProc, reinterpret_cast<LPARAM>(this));
  // A handle alone is not success: HWindow equals it only once OwlDlgProc has attached this
  // object.
  return h != nullptr && HWindow == h;
}

bool TDialog::EvInitDialog(HWND) {
  PerformSetupAndTransfer();
  return true;
}

void TDialog::SetupWindow() {
  if (Title) win::SetText(HWindow, Title);
  if (TApplication* app = GetApplicationObject()) app->SubclassCtl3dDialog(HWindow);
  TWindow::SetupWindow();
}

// EndDialog only marks a modal dialog to end; the window goes when its loop notices, and retVal
// becomes Execute's result.
void TDialog::Destroy(int retVal) {
  if (!HWindow) return;
  if (IsModal())
    ::EndDialog(HWindow, retVal);
  else
    TWindow::Destroy(retVal);
}

void TDialog::CloseWindow(int retVal) {
  if (!CanClose()) return;
  // Read while the controls still exist. A refusal from CanClose has returned by now, leaving the
  // caller's data untouched.
  TransferData(tdGetData);
  if (IsModal())
    Destroy(retVal);
  else
    ShutDownWindow(retVal);
}

void TDialog::CmOk() { CloseWindow(IDOK); }

void TDialog::CmCancel() {
  if (IsModal())
    Destroy(IDCANCEL);
  else
    ShutDownWindow(IDCANCEL);
}

void TDialog::EvClose() { DefaultProcessing(); }

bool TDialog::PreProcessMsg(MSG& msg) {
  if (TWindow::PreProcessMsg(msg)) return true;
  return HWindow && ::IsDialogMessageW(HWindow, &msg);
}

// ---- input dialog ----

TInputDialog::TInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer,
                           int bufferSize, TModule* module)
    : TDialog(parent, TResId(0), module), Prompt(prompt ? prompt : ""), Buffer(buffer),
      BufferSize(bufferSize) {
  SetCaption(title ? title : "");
  TTemplateBuilder b;
  b.Header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 4, 20, 20, 200, 62, win::Wide(Title));
  // The template class atoms 0x0082, 0x0081 and 0x0080 mean static, edit and button. The rows
  // share a right edge: 8 + 184 = 192 for the edit, 142 + 50 = 192 for Cancel.
  b.Item(SS_LEFT, 8, 6, 184, 10, IDC_PROMPT, 0x0082, L"");
  b.Item(ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 20, 184, 12, IDC_INPUT, 0x0081, L"");
  b.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 88, 40, 50, 14, IDOK, 0x0080, L"OK");
  b.Item(BS_PUSHBUTTON | WS_TABSTOP, 142, 40, 50, 14, IDCANCEL, 0x0080, win::Wide("\xCE\xF2\xEC\xE5\xED\xE0"));
  SetTemplate(b.Bytes.data(), b.Bytes.size());
  SetTransferBuffer(buffer);
}

TInputDialog::~TInputDialog() = default;

void TInputDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetDlgItemText(IDC_PROMPT, Prompt.c_str());
  // One place is kept for the terminating zero: a buffer of 32 takes 31 characters.
  if (BufferSize > 0) SendDlgItemMessage(IDC_INPUT, EM_LIMITTEXT, WPARAM(BufferSize - 1));
}

// Reads and writes the caller's own memory, which must stay alive until the dialog has closed.
void TInputDialog::TransferData(TTransferDirection direction) {
  if (!Buffer || BufferSize <= 0) return;
  if (direction == tdSetData)
    SetDlgItemText(IDC_INPUT, Buffer);
  else if (direction == tdGetData)
    GetDlgItemText(IDC_INPUT, Buffer, BufferSize);
}
