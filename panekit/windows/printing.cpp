/*
 * Holds the process's one printer object, print settings and options, and carries out printing,
 * printer setup, preview and rendering to bitmaps with them. INITIALIZEPRINTER loads the settings
 * from the ini file and DEINITIALIZEPRINTER writes them back; in between, the entry points and the
 * preview share the same records and the printer's setup data. A shared dialog word tells the
 * preview panes when a dialog may be changing the printer, so that they stop drawing through it.
 */
#include "printing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "apxprintout.h"
#include "printpreview.h"
#include "platform.h"
#include "toolhelp.h"
#include "vdoc.h"
#include "vform.h"
#include "vglobal.h"

namespace {

// Created by PrintPrinter on first use; null before that, after a failed creation and after
// DEINITIALIZEPRINTER.
TPrinter* Printer = nullptr;
PrintSettings Settings;
PrintOptions Options;
// 1 while a print or setup dialog is up. The preview panes add bits 2 and 4 to note that they have
// gone blank; resetting the word to 0 clears those too.
uint16_t DialogOpen = 0;

// "Ошибка инициализации принтера. Возможно у Вас не установлен ни один принтер."
constexpr char kNoPrinter[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE8\xED\xE8\xF6\xE8\xE0\xEB\xE8\xE7\xE0\xF6\xE8\xE8 \xEF\xF0\xE8\xED\xF2\xE5"
    "\xF0\xE0. \xC2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF3 \xC2\xE0\xF1 \xED\xE5 \xF3\xF1\xF2\xE0\xED\xEE\xE2\xEB"
    "\xE5\xED \xED\xE8 \xEE\xE4\xE8\xED \xEF\xF0\xE8\xED\xF2\xE5\xF0.";
// "Ресурсы Вашего компьютера (%d%%) упали ниже минимального уровня (%d%%). Операция
// печати не может быть корректно выполнена. Рекомендуем Вам перезагрузить Windows."
constexpr char kLowResourcesPrint[] =
    "\xD0\xE5\xF1\xF3\xF0\xF1\xFB \xC2\xE0\xF8\xE5\xE3\xEE \xEA\xEE\xEC\xEF\xFC\xFE\xF2\xE5\xF0\xE0 (%d%%) "
    "\xF3\xEF\xE0\xEB\xE8 \xED\xE8\xE6\xE5 \xEC\xE8\xED\xE8\xEC\xE0\xEB\xFC\xED\xEE\xE3\xEE \xF3\xF0\xEE"
    "\xE2\xED\xFF (%d%%). \xCE\xEF\xE5\xF0\xE0\xF6\xE8\xFF \xEF\xE5\xF7\xE0\xF2\xE8 \xED\xE5 \xEC\xEE\xE6"
    "\xE5\xF2 \xE1\xFB\xF2\xFC \xEA\xEE\xF0\xF0\xE5\xEA\xF2\xED\xEE \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED\xE0. "
    "\xD0\xE5\xEA\xEE\xEC\xE5\xED\xE4\xF3\xE5\xEC \xC2\xE0\xEC \xEF\xE5\xF0\xE5\xE7\xE0\xE3\xF0\xF3\xE7"
    "\xE8\xF2\xFC Windows.";
// "Ресурсы Вашего компьютера (%d%%) упали ниже минимального уровня (%d%%). Операция просмотра перед печатью не может быть корректно выполнена. Рекомендуем Вам перезагрузить Windows."
constexpr char kLowResourcesPreview[] =
    "\xD0\xE5\xF1\xF3\xF0\xF1\xFB \xC2\xE0\xF8\xE5\xE3\xEE \xEA\xEE\xEC\xEF\xFC\xFE\xF2\xE5\xF0\xE0 "
    "(%d%%) \xF3\xEF\xE0\xEB\xE8 \xED\xE8\xE6\xE5 \xEC\xE8\xED\xE8\xEC\xE0\xEB\xFC\xED\xEE\xE3\xEE "
    "\xF3\xF0\xEE\xE2\xED\xFF (%d%%). \xCE\xEF\xE5\xF0\xE0\xF6\xE8\xFF "
    "\xEF\xF0\xEE\xF1\xEC\xEE\xF2\xF0\xE0 \xEF\xE5\xF0\xE5\xE4 \xEF\xE5\xF7\xE0\xF2\xFC\xFE \xED\xE5 "
    "\xEC\xEE\xE6\xE5\xF2 \xE1\xFB\xF2\xFC \xEA\xEE\xF0\xF0\xE5\xEA\xF2\xED\xEE "
    "\xE2\xFB\xEF\xEE\xEB\xED\xE5\xED\xE0. \xD0\xE5\xEA\xEE\xEC\xE5\xED\xE4\xF3\xE5\xEC \xC2\xE0\xEC "
    "\xEF\xE5\xF0\xE5\xE7\xE0\xE3\xF0\xF3\xE7\xE8\xF2\xFC Windows.";
// "ОШИБКА ! Инициализация принтера не прошла !"
constexpr char kInitFailed[] =
    "\xCE\xD8\xC8\xC1\xCA\xC0 ! \xC8\xED\xE8\xF6\xE8\xE0\xEB\xE8\xE7\xE0\xF6\xE8\xFF \xEF\xF0\xE8\xED\xF2"
    "\xE5\xF0\xE0 \xED\xE5 \xEF\xF0\xEE\xF8\xEB\xE0 !";
constexpr size_t kTitleChars = 49;
// Filled with the form page and the sheet, both from 1: page 1, sheet 3 gives test0103.bmp.
constexpr char kFaxFile[] = "c:\\test%02d%02d.bmp";

std::string SettingsFile() {
  VGlobal* global = GETGLOBAL();
  // Nothing is put between the two parts, so the root path must bring its own trailing separator.
  return std::string(global ? global->RootPath.Val() : "") + "papyrix.ini";
}

// The platform's box, modal to the thread's windows and so to the parent.
void Box(TWindow*, const std::string& text) { APlatform::Current().ShowMessage(text.c_str(), ""); }

// The printer exists and has a printer to print on, else the box is shown.
bool PrinterReady(TWindow* parent) {
  TPrinter* printer = PrintPrinter();
  if (printer && printer->GetSetup().Error == 0) return true;
  Box(parent, kNoPrinter);
  return false;
}

// The format must take two ints, the free percentage and then the minimum. A value equal to the
// minimum passes.
bool ResourcesEnough(TWindow* parent, const char* format) {
  const int free = FreeSystemResources();
  if (free >= Options.minimum_resource) return true;
  char text[512];
  std::snprintf(text, sizeof text, format, free, Options.minimum_resource);
  Box(parent, text);
  return false;
}

// Needs a form that is not null; PRINT checks that before it asks for the title.
std::string JobTitle(VFormInfo* form) {
  std::string title = form->Document ? form->Document->Name.Val() : form->Name.Val();
  if (title.size() > kTitleChars) title.resize(kTitleChars);
  return title;
}

}  // namespace

// A constructor that throws leaves the pointer null, so the next call tries again.
TPrinter* PrintPrinter() {
  if (!Printer) {
    try {
      Printer = new TPrinter;
    } catch (...) {
      Printer = nullptr;
      PrintTrace(kInitFailed);
    }
  }
  return Printer;
}

PrintSettings& GlobalPrintSettings() { return Settings; }
PrintOptions& GlobalPrintOptions() { return Options; }
uint16_t& PrintDialogOpen() { return DialogOpen; }

int PrintTrace(const char* text) {
  if (!Options.shouldLog || !text) return 0;
  wchar_t folder[MAX_PATH];
  // The result is the length without the terminator, or the needed size when the buffer is too
  // small; the next line rejects the latter and failure.
  const UINT n = ::GetWindowsDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 0;
  std::wstring path(folder, n);
  // A root such as "C:\" has 3 characters and already ends in a backslash; a longer folder path
  // does not.
  if (n > 3) path += L'\\';
  path += L"docspy.log";
  if (path.size() >= MAX_PATH) return 0;
  std::FILE* file = ::_wfopen(path.c_str(), L"at");
  if (!file) return 0;
  const std::time_t now = std::time(nullptr);
  // ctime ends its text with a newline, and the fallback "\n" below keeps the same layout.
  const char* when = std::ctime(&now);
  // "Запись от %s : %s\n\n"
  std::fprintf(file, "\xC7\xE0\xEF\xE8\xF1\xFC \xEE\xF2 %s : %s\n\n", when ? when : "\n", text);
  std::fclose(file);
  return 1;
}

int FreeSystemResources() {
  SYSHEAPINFO info{};
  // SystemHeapInfo requires the structure's size to be set before the call.
  info.dwSize = sizeof info;
  if (!SystemHeapInfo(&info)) return 100;
  // The mean of the two heaps, rounded down: 60 and 41 percent give 50.
  return (int(info.wUserFreePercent) + int(info.wGDIFreePercent)) / 2;
}

// The settings are read even when no printer could be created, so a later attempt finds them
// loaded.
void INITIALIZEPRINTER() {
  PrintPrinter();
  TProfile profile(kPrintSection, SettingsFile().c_str());
  ReadPrintSettings([&](const char* key, int def) { return profile.GetInt(key, def); }, Settings, Options);
}

// Must not run while a preview is open, because PreviewWindow keeps the raw printer pointer.
void DEINITIALIZEPRINTER() {
  delete Printer;
  Printer = nullptr;
  TProfile profile(kPrintSection, SettingsFile().c_str());
  WritePrintSettings([&](const char* key, int value) { profile.WriteInt(key, value); }, Settings, Options);
}

// Prints the chosen range of form pages, each through its own Print call. The printer and resource
// checks come first and show their own boxes; a null form ends the call without one.
void PRINT(VFormInfo* form, TWindow* parent, int showDialog) {
  if (!PrinterReady(parent) || !ResourcesEnough(parent, kLowResourcesPrint) || !form) return;
  TPrinter& printer = *Printer;
  TPrintDialog::TData& data = printer.GetSetup();
  DialogOpen = 1;
  data.Flags = (data.Flags & ~(PD_RETURNDEFAULT | PD_PRINTSETUP | PD_NOPAGENUMS)) | PD_RETURNDC |
               PD_NOSELECTION | PD_PAGENUMS;
  data.MinPage = data.FromPage = 1;
  data.MaxPage = data.ToPage = form->PageCount();
  // Holding Shift narrows the range to the current page; CurrentPage counts from 0 and the dialog
  // from 1, so 2 becomes page 3.
  if (::GetKeyState(VK_SHIFT) < 0) data.FromPage = data.ToPage = form->CurrentPage + 1;
  bool ok = true;
  if (showDialog) ok = TPrintDialog(parent, data).Execute() == IDOK;
  // Runs after a cancelled dialog as well, so a DC it handed over is released either way.
  if (HDC dc = data.TransferDC()) ::DeleteDC(dc);  // the printer object makes its own
  DialogOpen = 0;
  if (!ok) return;
  // Copied out before printing, since this setup data is shared and the preview panes write their
  // own sheet number into it when they paint.
  const int first = data.FromPage, last = data.ToPage;
  APXPrintOut printout(&printer, JobTitle(form).c_str(), form, &Settings, 0, 1);
  printout.SetBanding(true);
  for (int p = first; p <= last; ++p) {
    printout.SetFormPage(p - 1);
    // A printer that fails (gone, out of paper) has said so in its box: no further jobs.
    if (!printer.Print(parent, printout, false)) break;
  }
}

void PRINTERSETUP(TWindow* parent) {
  if (!PrinterReady(parent)) return;
  DialogOpen = 1;
  Printer->Setup(parent ? parent : GETGLOBALMAINWINDOW());
  DialogOpen = 0;
}

void PRINTPREVIEW(VFormInfo* form, TWindow* parent) {
  if (!PrinterReady(parent) || !ResourcesEnough(parent, kLowResourcesPreview) || !form) return;
  // CurrentPage is forced into the form's pages; a form without pages gives 0.
  const int page = std::clamp<int>(form->CurrentPage, 0, std::max(form->PageCount() - 1, 0));
  auto* frame = new PreviewWindow(parent, Printer, form, "Print Preview", new TLayoutWindow(nullptr), &Settings, page);
  if (frame->Create()) {
    // The modal loop runs until the preview calls EndModal; only then is the frame destroyed. The
    // delete below also covers a frame whose Create failed.
    if (TApplication* app = GetApplicationObject()) app->BeginModal(nullptr);
    frame->Destroy();
  }
  delete frame;
}

// One bitmap of the paper's size is reused for all sheets. Each form page gets its own preview DC
// and a full begin and end sequence on the printout, and each of its sheets is written to its own
// file.
void PREPAREFAX(VFormInfo* form, TWindow* parent) {
  if (!form) return;
  TPrinter* printer = PrintPrinter();
  if (!printer) return;
  APXPrintOut printout(printer, "Form print", form, &Settings, 0, 1);
  printout.SetBanding(true);
  const GRect paper = printout.Geometry().PaperRect();
  TDib dib(std::max(paper.Width(), 1), std::max(paper.Height(), 1), 32);
  TDibDC dc(dib);
  TPrintDialog::TData& data = printer->GetSetup();
  data.MinPage = data.FromPage = 1;
  data.MaxPage = data.ToPage = form->PageCount();
  // An information context is enough here: it answers questions about the device but is not drawn
  // on.
  TIC info(data.GetDriverName().c_str(), data.GetDeviceName().c_str(), data.GetOutputName().c_str(),
           data.GetDevMode());
  const TSize printable(std::max(info.GetDeviceCaps(HORZRES), 1), std::max(info.GetDeviceCaps(VERTRES), 1));
  const int pages = form->PageCount();
  for (int p = 1; p <= pages; ++p) {
    printout.SetFormPage(p - 1);
    TPrintPreviewDC preview(dc, info, TRect(0, 0, dib.Width(), dib.Height()));
    printout.SetPrintParams(&preview, printable);
    printout.BeginPrinting();
    printout.BeginDocument(p, p, pfBoth);
    // Every sheet of the page: the sheets are counted by the printout, not by the form's pages.
    for (int s = 1; printout.HasPage(s); ++s) {
      ::GdiFlush();
      // GDI batches its drawing, so it is flushed before the pixels are touched directly, and
      // again after PrintPage before the file is written.
      std::memset(dib.GetBits(), 0xFF, dib.SizeImage());  // white paper
      TRect band(0, 0, printable.cx, printable.cy);
      printout.PrintPage(s, band, pfBoth);
      ::GdiFlush();
      char name[32];
      std::snprintf(name, sizeof name, kFaxFile, p, s);
      // A failed write shows a box, and the loop goes on with the next sheet.
      if (!dib.WriteFile(name)) Box(parent, "dib.WriteFile");
    }
    printout.EndDocument();
    printout.EndPrinting();
  }
}
