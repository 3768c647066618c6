// The canvas's designer dialogs and file commands: route order and route information,
// the route rebuilt from the addressee fields, find field, tab order, the form check,
// the Basic editor on the selection or the form, and the current page as a picture file.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "notekit.h"
#include "owlcommdlg.h"
#include "postkit.h"
#include "scriptkit.h"
#include "vbaseformview.h"
#include "vbasicwin.h"
#include "vdlgcheck.h"
#include "vdlgelems.h"
#include "vdlgroute.h"
#include "vdocelem.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vpreview.h"
#include "vpropsht.h"
#include "vroute.h"
#include "wintext.h"

namespace {

// Runs the canvas's commands that open a dialog, a message or an editor over Form. The modal
// dialogs for route order, finding a field and tab order hide the property sheet through
// TSheetHidden until they return. CmGenRoutePoints rewrites Form->Route from the fields' addresses
// and can lead on to CmRouteOrder. CmMacroEditor instead leaves a window open and returns,
// choosing its subject by SelectKind and Selected. CmPrintToFile draws the page into a bitmap
// sized by PrintToFileSize, saves it and has the shell open it.
constexpr char kNextCaption[] = "\xD1\xEB\xE5\xE4\xF3\xFE\xF9\xE8\xE9 \xEF\xEE\xEB\xF3\xF7\xE0\xF2\xE5\xEB\xFC";
constexpr char kRoadCaption[] = "\xCF\xEE\xEB\xED\xFB\xE9 \xEF\xF3\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
constexpr char kMessageCaption[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";
constexpr char kRouteEmpty[] =
    "\xCC\xE0\xF0\xF8\xF0\xF3\xF2\xED\xFB\xE9 \xEB\xE8\xF1\xF2 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0 \xEF\xF3\xF1\xF2 \xE8 "
    "\xED\xE5 \xEC\xEE\xE6\xE5\xF2 \xE1\xFB\xF2\xFC \xEF\xE5\xF0\xE5\xF1\xF2\xF0\xEE\xE5\xED.";
constexpr char kRebuildQuestion[] =
    "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xE8 \xEA\xEE\xF0\xF0\xE5\xEA\xF6\xE8\xFF \xEC\xE0\xF0\xF8\xF0\xF3\xF2\xE0.\r\n\xCD\xE0"
    "\xE6\xEC\xE8\xF2\xE5 \xED\xE0 \xEA\xED\xEE\xEF\xEA\xF3 <\xC4\xE0> \xE4\xEB\xFF \xE7\xE0\xEF\xF3\xF1\xEA\xE0 \xEF\xF0\xEE"
    "\xF6\xE5\xE4\xF3\xF0\xFB \xEF\xF0\xEE\xE2\xE5\xF0\xEA\xE8 \xE8 \xEF\xE5\xF0\xE5\xF1\xF2\xF0\xEE\xE9\xEA\xE8 \xEC\xE0\xF0"
    "\xF8\xF0\xF3\xF2\xED\xEE\xE3\xEE \xEB\xE8\xF1\xF2\xE0";
constexpr char kRebuiltQuestion[] =
    "\xCC\xE0\xF0\xF8\xF0\xEA\xF2 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0 \xF1\xF4\xEE\xF0\xEC\xE8\xF0\xEE\xE2\xE0\xED \xE7\xE0"
    "\xED\xEE\xE2\xEE.\r\n\xC7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xFC \xE4\xE8\xE0\xEB\xEE\xE3 \xF0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xEE"
    "\xE2\xE0\xED\xE8\xFF \xEC\xE0\xF0\xF8\xF0\xF3\xF2\xE0 ?";
constexpr char kFieldScripts[] =
    "\xD0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xEC\xE0\xEA\xF0\xEE\xF1\xEE\xE2 \xE4\xEB\xFF \xEF\xEE\xEB\xFF ( ";
constexpr char kFormScripts[] =
    "\xD0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xEC\xE0\xEA\xF0\xEE\xF1\xEE\xE2 \xE4\xEB\xFF \xF4\xEE\xF0\xEC\xFB - ";
constexpr char kPrintTitle[] = "\xCF\xE5\xF7\xE0\xF2\xFC \xE2 \xF4\xE0\xE9\xEB";
constexpr char kPictureFilter[] = "\xC8\xE7\xEE\xE1\xF0\xE0\xE6\xE5\xED\xE8\xE5 (*.bmp)|*.bmp|";
constexpr char kWriteError[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 \xE7\xE0\xEF\xE8\xF1\xE8 \xF4\xE0\xE9\xEB\xE0";
constexpr char kOpenError[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5 \xEE\xE1\xF0\xE0\xE1\xE0\xF2\xFB\xE2\xE0\xFE\xF9\xE5"
    "\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF. \xD4\xE0\xE9\xEB \xF3\xF1\xEF\xE5\xF8\xED\xEE \xF1\xEE\xE7\xE4\xE0\xED.";
constexpr char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";

// Null when there is no main window yet, rather than a read through a null pointer.
HWND MainHandle() {
  TWindow* main = GETGLOBALMAINWINDOW();
  return main ? main->HWindow : nullptr;
}

// The property sheet is hidden while a dialog runs and shown again after it.
struct TSheetHidden {
  // Must be a named local: a temporary would bring the sheet back at the end of its own statement,
  // before the dialog runs. The destructor covers early returns too.
  TSheetHidden() { HIDEPROPSHT(); }
  ~TSheetHidden() { RESTOREPROPSHT(); }
};

// The screen taken as 800 x 600 pixels on 169 x 127 millimetres, scaled.
constexpr double kScreenScale = 0.7751937984496123;
constexpr int kPictureDpi = 300;

}  // namespace

namespace pk {

// The picture's size for a page of w x h pixels at 300 dots per inch.
TSize PrintToFileSize(int w, int h) {
  // px and py are pixels per millimetre, about 3.67 and 3.66. A width of 367 is 100.01 mm or 3.937
  // inches, hence 1181 dots; a height of 366 gives 1180. Fractions are cut off, not rounded.
  const float px = float(kScreenScale * 800 / 169), py = float(kScreenScale * 600 / 127);
  return TSize(int(w / px / 25.4 * kPictureDpi), int(h / py / 25.4 * kPictureDpi));
}

}  // namespace pk

void VFormWindow::CmRouteOrder() {
  TSheetHidden hidden;
  VDlgRouteOrder(this, this).Execute();
}

void VFormWindow::CmFirstRouteOrder() {
  PKAddress next;
  Form->GetFirstRouteOrder(next);
  PKAddressInfo info;
  next.GetInfo(&info, 0);
  // A null Val() is shown as an empty text.
  MarkupMessageBox(MainHandle(), info.Name.Val() ? info.Name.Val() : "", kNextCaption, MB_OK);
}

void VFormWindow::CmFullRoadMap() {
  AString road;
  Form->RoadMap(road, 1);
  MarkupMessageBox(MainHandle(), road.Val() ? road.Val() : "", kRoadCaption, MB_OK);
}

void VFormWindow::CmGenRoutePoints() {
  // An empty route ends the command here, so it rebuilds an existing route and does not start a
  // first one.
  if (Form->Route.Count() == 0) {
    MarkupMessageBox(HWindow, kRouteEmpty, kMessageCaption, MB_OK);
    return;
  }
  // Asked before RemoveAll, because the old points are gone after it; any answer but Yes leaves
  // the route as it was.
  if (MarkupMessageBox(HWindow, kRebuildQuestion, kMessageCaption, MB_YESNO) != IDYES) return;
  Form->Route.RemoveAll();
  for (int p = 0; p < Form->PageCount(); ++p) {
    AVector& fields = Form->Page(p)->Elements;
    for (int i = 0; i < fields.Count(); ++i) {
      auto* field = static_cast<VDocElemInfo*>(fields[short(i)]);
      // The new route follows page order and, within a page, the order of the field list. With A
      // and C addressed and B not, it becomes A, C. If no field has an address, the route ends up
      // empty.
      if (field && field->Address.Count() > 0) Form->Route.Add(new VRoutePoint(field->Name.Val()));
    }
  }
  if (MarkupMessageBox(HWindow, kRebuiltQuestion, kMessageCaption, MB_YESNO) == IDYES) CmRouteOrder();
}

void VFormWindow::CmFindElem() {
  TSheetHidden hidden;
  VDlgFindElem(Parent, this).Execute();
}

void VFormWindow::CmTabOrder() {
  TSheetHidden hidden;
  VDlgTabOrder(this, this).Execute();
  // The page is selected again whatever the dialog answered, since its result is not looked at.
  // The sheet is still hidden here, as hidden lives to the end of the method.
  SelectPage(Form->CurrentPage);
}

// True just when the report is closed with OK; closing it in another way counts as a failed check.
bool VFormWindow::CheckForm() {
  VDlgCheckFormInfo report(GETGLOBALMAINWINDOW(), Form, this);
  return report.Execute() == IDOK;
}

void VFormWindow::CmMacroEditor() {
  auto* ref = new VESRef;
  // Works in the designer alone and not for a selected decoration. ref already exists at this
  // point, so this way out has to delete it.
  if (ViewKind() != kViewDesigner || SelectKind == 1) {
    delete ref;
    return;
  }
  GetActiveElemProp("112", ref);
  std::string caption;
  // With no field selected, a group included, the caption names the form. The field's prefix ends
  // in an open bracket, which is closed here.
  if (SelectKind == 2 && Selected)
    caption = std::string(kFieldScripts) + static_cast<VDocElem*>(Selected)->Info->Name.Val() + " )";
  else
    caption = std::string(kFormScripts) + Form->Name.Val();
  // The editor gets ref and is not modal: the method returns while the window is open, so neither
  // of them is deleted here.
  auto* editor = new VBasicWindow(GETGLOBALMAINWINDOW(), ref, caption.c_str(), this);
  editor->Create();
}

void VFormWindow::CmPrintToFile() {
  const TSize size = pk::PrintToFileSize(GetPaperW(), GetPaperH());
  TBitmap picture(size.cx, size.cy, 1, 1);
  // The page is drawn before the file name is asked for; if the user cancels, the picture is
  // simply dropped with the local object.
  FILLPREVIEWBMP(Form, picture, nullptr, nullptr, 2);
  // The flags make the dialog ask before overwriting a file and keep the process's current
  // directory unchanged.
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, kPictureFilter, nullptr,
                              nullptr, "bmp");
  if (TFileSaveDialog(nullptr, data, TResId(), kPrintTitle).Execute() != IDOK || !data.FileName) return;
  TDib dib(picture);
  if (!dib.WriteFile(data.FileName)) {
    MarkupMessageBox(HWindow, kWriteError, kErrorCaption, MB_OK);
    return;
  }
  // The written picture opens in the program the shell has for it, never through a command line.
  const std::wstring path = win::FileName(data.FileName);
  // ShellExecuteW reports success with a value above 32. The picture is already on disk here, so a
  // failure costs just the viewing.
  if (reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) <= 32)
    MarkupMessageBox(HWindow, kOpenError, kErrorCaption, MB_OK);
}
