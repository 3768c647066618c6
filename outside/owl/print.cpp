/*
 * Prints a TPrintout on a Windows printer while a small dialog offers Cancel. TPrinter keeps the
 * printer choice in Data and the outcome of the current job in Error, where zero means success.
 * Print makes a context, lets the print dialog replace it if asked to prompt, and hands over to
 * RunJob, which wraps the page loop in StartDoc and EndDoc, or AbortDoc after a failure. Cancel
 * takes effect through QueryAbort, which pumps messages before it answers, both for GDI's abort
 * procedure and after each page.
 */
#include "owlapp.h"
#include "owlprint.h"
#include "owltemplate.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "wintext.h"

namespace {

const char kPrintCaption[] = "\xCF\xE5\xF7\xE0\xF2\xFC";  // "Печать"

// The printer contexts alive on this thread, for the abort procedure that GDI calls.
std::vector<TPrintDC*>& LiveContexts() {
  static std::vector<TPrintDC*> contexts;
  return contexts;
}

// GDI passes only the handle, so the object is found by comparing handles. FALSE cancels the job;
// a handle not in the list lets it go on.
BOOL CALLBACK JobAbortProc(HDC dc, int) {
  for (TPrintDC* c : LiveContexts())
    if (c->GetHDC() == dc) return c->QueryAbort();
  return TRUE;
}

// Dispatches the waiting messages, dialog keys included. A WM_QUIT is left for the
// program's own loop; an exception of a handler stays pending for the caller's rethrow.
void PumpJobMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PeekMessage has already removed the WM_QUIT, so it is posted again with its exit code. The
    // return must follow, or the next turn would fetch the same message for ever.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(int(msg.wParam));
      return;
    }
    bool used = false;
    // Without an application object, the message's window and then its parents are asked in turn
    // until one uses the message.
    if (TApplication* app = GetApplicationObject())
      used = app->ProcessAppMsg(msg);
    else
      for (HWND h = msg.hwnd; h && !used; h = ::GetParent(h))
        if (TWindow* w = TWindow::GetWindowPtr(h)) used = w->PreProcessMsg(msg);
    if (!used) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

// In device pixels, and only the area the printer can mark, not the whole sheet.
TSize PrintableSize(const TDC& dc) { return TSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)); }

// The spooler calls fail with zero or a negative code. SP_OUTOFDISK stays as it is, but 0 becomes
// SP_ERROR, so that Error can't look like success.
int Failure(int code) { return code < 0 ? code : SP_ERROR; }

}  // namespace

// ---- printer context ----

TPrintDC::TPrintDC(const char* driver, const char* device, const char* output, const DEVMODEW* devMode)
    : TCreatedDC(driver, device, output, devMode) {
  Register();
}

TPrintDC::TPrintDC(HDC handle, bool autoDelete) : TCreatedDC(handle, autoDelete) { Register(); }

void TPrintDC::Register() {
  // A context that could not be created stays out of the list; Print finds that out through IsOK.
  if (!Handle) return;
  LiveContexts().push_back(this);
  SetAbortProc(JobAbortProc);
}

// Runs before the base destructor, so the abort procedure can't reach a context that is half gone.
TPrintDC::~TPrintDC() {
  auto& live = LiveContexts();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

int TPrintDC::StartDoc(const char* docName, const char* output) {
  std::wstring title = win::Wide(docName ? docName : "");
  // Both strings must outlive StartDocW, since info only points into them. A null output sends the
  // job to the device itself.
  std::wstring file = output ? win::FileName(output) : std::wstring();
  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = title.c_str();
  info.lpszOutput = output ? file.c_str() : nullptr;
  return ::StartDocW(Handle, &info);
}

// Pumping comes first, so that a waiting click on Cancel counts in this very answer. Any message
// handler may run during the call.
bool TPrintDC::QueryAbort() {
  PumpJobMessages();
  return !AbortRequested;
}

// ---- printout ----

TPrintout::TPrintout(const char* title) : Title(title ? title : "") {}

TPrintout::~TPrintout() = default;

void TPrintout::SetPrintParams(TDC* dc, TSize pageSize) {
  DC = dc;
  PageSize = pageSize;
}

// By default the range is open, 1 to 32767, and HasPage ends the job. A selFromPage of 0 makes
// RunDialog switch off the selection choice.
void TPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = 1;
  maxPage = 0x7FFF;
  selFromPage = selToPage = 0;
}

// ---- abort dialog ----

TPrinterAbortDlg::TPrinterAbortDlg(TWindow* parent, TPrintDC& dc, const char* title, const char* device)
    : TDialog(parent, TResId(0)), DC(dc), JobTitle(title ? title : ""), Device(device ? device : "") {
  // The template is built in memory, so no dialog resource is needed. The 3 in the header counts
  // the items that follow and must change with them.
  TTemplateBuilder b;
  b.Header(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME, 3, 0, 0, 180, 64, win::Wide(kPrintCaption));
  b.Item(SS_CENTER | SS_NOPREFIX, 6, 6, 168, 18, IDC_TITLE, 0x0082, L"");
  b.Item(SS_CENTER | SS_NOPREFIX, 6, 26, 168, 10, IDC_DEVICE, 0x0082, L"");
  b.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 65, 42, 50, 14, IDCANCEL, 0x0080,
         win::Wide("\xCE\xF2\xEC\xE5\xED\xE0"));  // "Отмена"
  SetTemplate(b.Bytes.data(), b.Bytes.size());
}

void TPrinterAbortDlg::SetupWindow() {
  TDialog::SetupWindow();
  // "Печать документа "..."" and "на "...""
  SetDlgItemText(IDC_TITLE, ("\xCF\xE5\xF7\xE0\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0 \"" + JobTitle + "\"").c_str());
  SetDlgItemText(IDC_DEVICE, ("\xED\xE0 \"" + Device + "\"").c_str());
  // Centred over the parent, kept on the screen.
  if (!Parent || !Parent->HWindow) return;
  TRect over = Parent->GetWindowRect(), self = GetWindowRect();
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // With a parent from -600 to 200 and a dialog 300 wide, the centre gives -350, which becomes 0
  // if the work area starts there. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp does not allow, when the dialog is wider than the work area.
  int x = std::clamp<int>(over.left + (over.Width() - self.Width()) / 2, work.left, std::max<int>(work.left, work.right - self.Width()));
  int y = std::clamp<int>(over.top + (over.Height() - self.Height()) / 2, work.top, std::max<int>(work.top, work.bottom - self.Height()));
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog stays open: RunJob still uses it and destroys it once the job has wound up.
void TPrinterAbortDlg::CmCancel() {
  DC.RequestAbort();
  ::EnableWindow(GetDlgItem(IDCANCEL), FALSE);
}

// ---- printer ----

TPrinter::TPrinter() {
  // Fetches the default printer without showing a dialog. The flag is cleared afterwards, or later
  // dialogs would not appear either.
  Data.Flags = PD_RETURNDEFAULT;
  TPrintDialog(nullptr, Data).Execute();  // Data.Error says when there is no printer
  Data.Flags &= ~(PD_RETURNDEFAULT | PD_RETURNDC | PD_RETURNIC);
  if (HDC dc = Data.TransferDC()) ::DeleteDC(dc);
}

TPrinter::~TPrinter() = default;

void TPrinter::Setup(TWindow* parent) {
  // PD_PRINTSETUP is set for this one call; left on, it would turn the next print dialog into the
  // setup one.
  Data.Flags = (Data.Flags & ~(PD_RETURNDEFAULT | PD_RETURNDC | PD_RETURNIC)) | PD_PRINTSETUP;
  TPrintDialog(parent, Data).Execute();
  Data.Flags &= ~PD_PRINTSETUP;
}

// The caller owns the result and must check IsOK.
TPrintDC* TPrinter::MakeDC() {
  std::string driver = Data.GetDriverName(), device = Data.GetDeviceName(), output = Data.GetOutputName();
  return new TPrintDC(driver.c_str(), device.c_str(), output.c_str(), Data.GetDevMode());
}

bool TPrinter::Print(TWindow* parent, TPrintout& printout, bool prompt) {
  Error = 0;
  std::unique_ptr<TPrintDC> dc(MakeDC());
  TPrintout::TRun run{printout};  // ends before the context is deleted
  if (!dc->IsOK()) {
    Error = SP_ERROR;
  } else {
    printout.SetPrintParams(dc.get(), PrintableSize(*dc));
    int first = 1, last = 1, selFrom = 0, selTo = 0;
    printout.GetDialogInfo(first, last, selFrom, selTo);
    if (prompt) {
      if (!RunDialog(parent, first, last, selFrom, selTo)) {
        // RunDialog returns false for Cancel and for failure alike; only Data.Error tells them
        // apart.
        if (Data.Error == 0) return false;  // the user's Cancel
        Error = SP_ERROR;
      } else if (HDC chosen = Data.TransferDC()) {  // the printer chosen in the dialog
        // The printout still points to the old context and its page size, so both are set again.
        dc.reset(new TPrintDC(chosen));
        printout.SetPrintParams(dc.get(), PrintableSize(*dc));
      }
    }
    if (!Error) RunJob(parent, *dc, printout, first, last);
  }
  // A user who cancelled needs no message, yet Print still returns false.
  if (Error && Error != SP_USERABORT) ReportError(parent, printout);
  return Error == 0;
}

bool TPrinter::RunDialog(TWindow* parent, int& first, int& last, int selFrom, int selTo) {
  const int lo = std::max(first, 1), hi = std::max(last, lo);
  Data.MinPage = lo;
  Data.MaxPage = hi;
  // Numbers left from an earlier job are fitted to this range: 40 to 50 becomes 12 to 12 for a
  // printout of 12 pages. FromPage goes first because it is the lower bound for ToPage.
  Data.FromPage = std::clamp(Data.FromPage, lo, hi);
  Data.ToPage = std::clamp(Data.ToPage, Data.FromPage, hi);
  Data.Flags = (Data.Flags & ~(PD_RETURNDEFAULT | PD_PRINTSETUP | PD_RETURNIC | PD_NOPAGENUMS)) | PD_RETURNDC;
  if (selFrom > 0)
    Data.Flags &= ~PD_NOSELECTION;
  else
    Data.Flags = (Data.Flags & ~PD_SELECTION) | PD_NOSELECTION;
  if (TPrintDialog(parent, Data).Execute() != IDOK) return false;
  if (Data.Flags & PD_PAGENUMS) {
    first = Data.FromPage;
    last = Data.ToPage;
  } else if (Data.Flags & PD_SELECTION) {
    first = selFrom;
    last = selTo;
  } else {
    first = lo;
    last = hi;
  }
  return true;
}

void TPrinter::RunJob(TWindow* parent, TPrintDC& dc, TPrintout& printout, int first, int last) {
  first = std::max(first, 1);  // pages count from 1
  printout.BeginPrinting();
  TPrinterAbortDlg abortDlg(parent, dc, printout.GetTitle(), Data.GetDeviceName().c_str());
  abortDlg.Create();
  HWND owner = parent ? parent->HWindow : nullptr;
  // Only a window that was enabled here is enabled again, so one already disabled by someone else
  // stays so.
  const bool disabled = owner && ::IsWindowEnabled(owner);
  if (disabled) ::EnableWindow(owner, FALSE);
  bool started = false;
  // Runs on both the normal and the exception path. The owner is enabled before the dialog goes,
  // or Windows could activate another program's window.
  auto finish = [&] {
    if (started) dc.AbortDoc();
    if (disabled) ::EnableWindow(owner, TRUE);
    abortDlg.Destroy();
    printout.EndPrinting();
  };
  try {
    dc.QueryAbort();  // lets the dialog show
    int job = dc.StartDoc(printout.GetTitle(), OutputFile.empty() ? nullptr : OutputFile.c_str());
    if (job <= 0) {
      Error = Failure(job);
    } else {
      started = true;
      printout.BeginDocument(first, last, pfBoth);
      PrintPages(dc, printout, first, last);
      printout.EndDocument();
      if (!Error) {
        // Cleared before EndDoc, so finish doesn't abort a document already ended. If PrintPages
        // set Error, started stays true and the document is aborted.
        started = false;
        if (int r = dc.EndDoc(); r <= 0) Error = Failure(r);
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TPrinter::PrintPages(TPrintDC& dc, TPrintout& printout, int first, int last) {
  const TSize size = PrintableSize(dc);
  // Stops at whichever comes first: an error, the last page, or HasPage refusing. A range of 1 to
  // 32767 thus prints three pages if HasPage(4) is false.
  for (int page = first; !Error && page <= last && printout.HasPage(page); ++page) {
    if (int r = dc.StartPage(); r <= 0) {
      Error = Failure(r);
      break;
    }
    // The whole page is one band, with banding or without.
    TRect band(0, 0, size.cx, size.cy);
    printout.PrintPage(page, band, pfBoth);
    if (int r = dc.EndPage(); r <= 0)
      Error = Failure(r);
    else if (!dc.QueryAbort())
      Error = SP_USERABORT;
    // Brings out an exception that a handler left pending during the pumping; RunJob's catch then
    // aborts the document and passes it on.
    OwlRethrowPending();
  }
}

void TPrinter::ReportError(TWindow* parent, TPrintout& printout) {
  std::string text;
  switch (Error) {
    case SP_OUTOFDISK:  // "Не хватает места на диске для задания печати."
      text = "\xCD\xE5 \xF5\xE2\xE0\xF2\xE0\xE5\xF2 \xEC\xE5\xF1\xF2\xE0 \xED\xE0 \xE4\xE8\xF1\xEA\xE5 "
             "\xE4\xEB\xFF \xE7\xE0\xE4\xE0\xED\xE8\xFF \xEF\xE5\xF7\xE0\xF2\xE8.";
      break;
    case SP_OUTOFMEMORY:  // "Не хватает памяти для задания печати."
      text = "\xCD\xE5 \xF5\xE2\xE0\xF2\xE0\xE5\xF2 \xEF\xE0\xEC\xFF\xF2\xE8 \xE4\xEB\xFF "
             "\xE7\xE0\xE4\xE0\xED\xE8\xFF \xEF\xE5\xF7\xE0\xF2\xE8.";
      break;
    default:  // "Документ "..." не напечатан на "..."."
      // Names the output file if one is set, otherwise the printer.
      text = std::string("\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2 \"") + printout.GetTitle() +
             "\" \xED\xE5 \xED\xE0\xEF\xE5\xF7\xE0\xF2\xE0\xED \xED\xE0 \"" +
             (OutputFile.empty() ? Data.GetDeviceName() : OutputFile) + "\".";
  }
  HWND owner = parent ? parent->HWindow : nullptr;
  ::MessageBoxW(owner, win::Wide(text).c_str(), win::Wide(kPrintCaption).c_str(), MB_OK | MB_ICONEXCLAMATION);
}
