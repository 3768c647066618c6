/*
 * Runs the form albums dialog: it fills the list from the catalogue, paints a miniature of the
 * selected form and creates a document from the chosen one. List rows carry the address of a form
 * record that the dialog owns, and both painting and choosing go through that address. Painting
 * tries the miniature file first and builds the picture from the form only when that fails, then
 * writes the file for later paints. The last selected and last failed rows are static, so they
 * outlast the dialog.
 */
#include "formsdlg.h"

#include <algorithm>
#include <string>

#include "a_pack.h"
#include "automation.h"
#include "dbman.h"
#include "dlgtexts.h"
#include "dmfile.h"
#include "iconman.h"
#include "notekit.h"
#include "placetree.h"
#include "shellsys.h"
#include "treewindow.h"
#include "vdoc.h"
#include "vglobal.h"
#include "waitdlg.h"
#include "wintext.h"

namespace {

HWND MainHandle() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->MainWindow ? settings->MainWindow->GetHandle() : nullptr;
}

std::string RootFolder() {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->RootPath.Val() : "";
}

// The system cursor constants are small resource numbers in pointer form, so the cast to 16 bits
// gets the number back for IconMan.
void ShowCursor(LPCWSTR cursor) {
  if (IconMan)
    IconMan->SetCursor(uint16_t(reinterpret_cast<uintptr_t>(cursor)));
  else
    ::SetCursor(::LoadCursorW(nullptr, cursor));
}

}  // namespace

int16_t CDialogFormsList::LastSelected = 0;
int16_t CDialogFormsList::LastFailed = -1;

DEFINE_RESPONSE_TABLE1(CDialogFormsList, CBaseDialog)
  EV_WM_PAINT,
  EV_LBN_SELCHANGE(IdList, SelectionChanged),
  EV_LBN_DBLCLK(IdList, Choose),
  EV_COMMAND(IDOK, Choose),
END_RESPONSE_TABLE;

CDialogFormsList::CDialogFormsList(TWindow* parent)
    : TWindow(parent), CBaseDialog(parent, TResId(kResource)), List(new TListBox(this, IdList)),
      Preview(new TStatic(this, IdPreview)) {}

CDialogFormsList::~CDialogFormsList() = default;

void CDialogFormsList::SetupWindow() {
  CBaseDialog::SetupWindow();
  const std::string catalogue = FormListPath(RootFolder());
  if (!shellsys::Exists(catalogue.c_str())) {
    const std::string text = kFormsNoCatalogue + catalogue + kFormsFileEnd;
    MarkupMessageBox(MainHandle(), text.c_str(), kFormsError, MB_OK | MB_ICONSTOP);
    CloseWindow(IDCANCEL);
    return;
  }
  CenterOnScreen();
  Show(SW_SHOW);
  FillList();
  // An empty list means that no album was read, because each album adds at least its title and a
  // blank row.
  if (List->GetCount() > 0) {
    List->SetHorizontalExtent(Widest);
    List->SetSelIndex(LastSelected);
    return;
  }
  MarkupMessageBox(HWindow, kFormsNoAlbums, kFormsAttention, MB_OK | MB_ICONSTOP);
  CloseWindow(IDCANCEL);
}

void CDialogFormsList::FillList() {
  for (FormAlbum& album : ReadFormAlbums(RootFolder())) {
    List->AddString(album.title.c_str());
    for (FormItem& form : album.forms) {
      const int at = List->AddString((kFormsIndent + form.title).c_str());
      // Each record is a heap object of its own, so the address stored in the row stays valid when
      // the vector grows or moves its elements.
      items.push_back(std::make_unique<FormItem>(std::move(form)));
      // Title and blank rows get no data, which is how ItemAt tells them from forms.
      if (at >= 0) List->SetItemData(at, LPARAM(items.back().get()));
    }
    List->AddString("");
  }
  TClientDC dc(*List);
  // The text is measured in the list's own font; a fresh device context has another one selected,
  // and the scroll width would not match.
  HGDIOBJ old = ::SelectObject(dc, HFONT(List->SendMessage(WM_GETFONT)));
  for (int i = 0, n = List->GetCount(); i < n; ++i) {
    const std::string text = List->GetString(i);
    Widest = std::max(Widest, int(dc.GetTextExtent(text.c_str(), int(text.size())).cx));
  }
  ::SelectObject(dc, old);
}

const FormItem* CDialogFormsList::ItemAt(int index) const {
  if (index < 0) return nullptr;
  const LPARAM data = List->GetItemData(index);
  // The row's value is only compared with the owned records and never used as a pointer itself, so
  // a title row or a failed query ends as null.
  for (const auto& item : items)
    if (LPARAM(item.get()) == data) return item.get();
  return nullptr;
}

void CDialogFormsList::Choose() {
  const int index = List->GetSelIndex();
  if (index >= 0) LastSelected = int16_t(index);
  const FormItem* chosen = ItemAt(index);
  if (!chosen) {
    ::MessageBeep(MB_ICONHAND);
    return;
  }
  // A copy is taken because the record belongs to the dialog, which is closed before the path and
  // title are used.
  const FormItem item = *chosen;
  CloseWindow(IDOK);
  const std::string loading = std::string(kFormsLoadingCaption) + "\r\n" + item.title;
  CDialogMessage message(loading.c_str());
  // Cleared first, so that the error read after a failed creation is not left over from an earlier
  // call.
  SetInterfaceLastError(kAccNoError);
  const long handle = accDocument().CreateFrom(item.path.c_str(), item.title.c_str());
  CTreeWindow* tree = CTreeWindow::Active;
  if (handle && tree) {
    CPlace* made = PlaceTree.FindPlaceByHandle(uint32_t(handle));
    // A document whose place is not found in the tree leads to the root instead.
    tree->SelectPlace(made ? made : PlaceTree.Root, 0);
  } else if (!handle) {
    const long error = InterfaceLastError();
    // A creation that a module's hook refused is no damaged file.
    if (error == kAccNoFile || error == kAccFileOpen)
      ShowUnreadable(MainHandle(), kFormsLoadingCaption, item);
  }
}

void CDialogFormsList::SelectionChanged() {
  const int index = List->GetSelIndex();
  // Selecting the same row again asks for no repaint.
  if (index < 0 || index == LastSelected) return;
  LastSelected = int16_t(index);
  InvalidateControl(Preview);
}

void CDialogFormsList::EvPaint() {
  // The default painting has to come first, since the miniature is drawn directly on the screen
  // and not by the control.
  DefaultProcessing();
  DrawPreviewOfSelection();
}

void CDialogFormsList::DrawPreviewOfSelection() {
  const int index = List->GetSelIndex();
  if (index < 0) return;
  const FormItem* item = ItemAt(index);
  if (!item) {
    TBitmap picture(GetModule() ? GetModule()->GetInstance() : ::GetModuleHandleW(nullptr),
                    TResId(kNoFormPicture));
    if (HBITMAP(picture)) DrawBitmap(Preview, picture, 1);
    return;
  }
  // A form that failed last is not tried again at each paint, and a paint that arrives while a
  // miniature is being made must not start a second one.
  if (index == LastFailed || preparing) return;
  if (DrawCachedPreview(*item)) return;
  preparing = true;
  ShowCursor(IDC_WAIT);
  DrawFormPreview(index, *item);
  ShowCursor(IDC_ARROW);
  preparing = false;
}

int CDialogFormsList::DrawCachedPreview(const FormItem& item) {
  const TRect frame = Preview->GetClientRect();
  const std::string cache = PreviewCachePath(dm::TempFilePath("").Val(), item);
  // The picture is 4 pixels smaller than the control each way: a client area of 100 x 80 needs a
  // file of exactly 96 x 76, so a control of another size makes the file useless.
  if (!PreviewCacheUsable(cache, item.path, frame.Width() - 4, frame.Height() - 4)) return 0;
  TDib dib(cache.c_str());
  if (!dib.IsOK()) return 0;
  TBitmap picture(dib);
  return DrawBitmap(Preview, picture, 0);
}

// The form read and checked, then a document made on it without grants (its event 5 run,
// as a new document's), drawn, and its miniature kept for the next time.
void CDialogFormsList::DrawFormPreview(int index, const FormItem& item) {
  AMemPack stream;
  std::unique_ptr<VDocInfo> document;
  if (dm::LoadRecordFile(item.path.c_str(), stream)) {
    TRect frame = ControlRect(Preview);
    TClientDC dc(HWindow);
    HGDIOBJ old = ::SelectObject(dc, ShellVariableFont());
    dc.SetBkMode(TRANSPARENT);
    TRect text = frame;
    // This call only measures. With a frame 100 high and a text 20 high, the top then moves down
    // by 40 and the second call draws the text centred.
    dc.DrawText(kFormsPreparing, -1, text, DT_CENTER | DT_CALCRECT);
    frame.top += (frame.Height() - text.Height()) / 2;
    dc.DrawText(kFormsPreparing, -1, frame, DT_CENTER);
    ::SelectObject(dc, old);
    document.reset(CDBMan::NewFromForm(stream, 0));
  }
  if (!document) {
    // Noted before the message box and the repaint requested below, which would otherwise load the
    // same form and report it again.
    LastFailed = int16_t(index);
    ShowCursor(IDC_ARROW);
    ShowUnreadable(HWindow, kFormsPreviewCaption, item);
    InvalidateControl(Preview);
    return;
  }
  DrawPreview(Preview, document.get());
  std::unique_ptr<TBitmap> picture(MakePreview(Preview, document.get()));
  // From the next paint on, DrawCachedPreview can use this file without running the form.
  TDib(*picture).WriteFile(PreviewCachePath(dm::TempFilePath("").Val(), item).c_str());
}

void CDialogFormsList::ShowUnreadable(HWND parent, const char* caption, const FormItem& item) {
  const std::string text = kFormsUnreadable + item.path + kFormsFileEnd;
  MarkupMessageBox(parent, text.c_str(), caption, MB_OK | MB_ICONSTOP);
}
