#pragma once
// Printing: printer contexts, printouts and the printer object that runs a printout as
// one print job. Texts are 1251. A job named with an output file goes to that file, not
// to the printer's queue.
#include <string>

#include "owlcommdlg.h"
#include "owldialog.h"

// A printer context made from a driver, a device, an output port and a device mode
// (IsOK false when the printer cannot be opened). Its abort procedure lets the thread's
// waiting messages through while the job runs and stops the job once RequestAbort was called.
class OWL_API TPrintDC : public TCreatedDC {
 public:
  TPrintDC(const char* driver, const char* device, const char* output,
           const DEVMODEW* devMode = nullptr);
  TPrintDC(HDC handle, bool autoDelete = true);
  ~TPrintDC() override;

  // Starts a job under the title; with an output file it is written there. Answers the
  // job number, 0 or a negative SP_ code on failure.
  int StartDoc(const char* docName, const char* output = nullptr);
  int StartPage() { return ::StartPage(Handle); }
  int EndPage() { return ::EndPage(Handle); }
  int EndDoc() { return ::EndDoc(Handle); }
  int AbortDoc() { return ::AbortDoc(Handle); }
  int SetAbortProc(ABORTPROC proc) { return ::SetAbortProc(Handle, proc); }
  // Runs the abort procedure: waiting messages are dispatched; false once the job is to stop.
  bool QueryAbort();
  void RequestAbort() { AbortRequested = true; }
  bool IsAbortRequested() const { return AbortRequested; }

 private:
  void Register();
  bool AbortRequested = false;
};

// What PrintPage is asked to print.
enum { pfGraphics = 0x01, pfText = 0x02, pfBoth = pfGraphics | pfText };

// A document to print: the printer object calls these in the order of their declaration
// (see TPrinter::Print). The context that SetPrintParams gives is valid only while the
// printer or the preview page drives it; after the run GetPrintDC answers null, and the
// printable size (device pixels) stays.
class OWL_API TPrintout {
 public:
  TPrintout(const char* title);
  virtual ~TPrintout();
  virtual void SetPrintParams(TDC* dc, TSize pageSize);
  // Default: pages 1 to 32767, no selection (from and to 0).
  virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage);
  virtual void BeginPrinting() {}
  virtual void BeginDocument(int /*startPage*/, int /*endPage*/, uint /*flags*/) {}
  virtual bool HasPage(int pageNumber) { return pageNumber == 1; }  // one page by default
  virtual void PrintPage(int /*page*/, TRect& /*band*/, uint /*flags*/) {}
  virtual void EndDocument() {}
  virtual void EndPrinting() {}

  const char* GetTitle() const { return Title.c_str(); }
  void SetTitle(const char* title) { Title = title ? title : ""; }
  bool WantBanding() const { return Banding; }
  void SetBanding(bool banding) { Banding = banding; }
  TDC* GetPrintDC() const { return DC; }
  const TSize& GetPageSize() const { return PageSize; }

 protected:
  std::string Title;
  bool Banding = false;
  TDC* DC = nullptr;
  TSize PageSize;

 private:
  friend class TPrinter;
  friend class TPreviewPage;
  // A run by one of them: when it ends, however it ends, the context it gave is forgotten.
  struct TRun {
    TPrintout& Printout;
    ~TRun() { Printout.DC = nullptr; }
  };
};

// The dialog shown over the parent while a job runs; its Cancel asks the job to stop.
class OWL_API TPrinterAbortDlg : public TDialog {
 public:
  TPrinterAbortDlg(TWindow* parent, TPrintDC& dc, const char* title, const char* device);
  enum { IDC_TITLE = 4093, IDC_DEVICE = 4094 };

 protected:
  void SetupWindow() override;
  void CmCancel() override;

 private:
  TPrintDC& DC;
  std::string JobTitle, Device;
};

// The printer: print-dialog data for the chosen printer (the default one at first),
// the printer set-up dialog, and print jobs. Error keeps the last job's failure (an SP_
// code, 0 after a job that printed); a failure is also shown in a box owned by the parent.
class OWL_API TPrinter {
 public:
  TPrinter();
  virtual ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The dialog data; its Error is set (as the print dialog reports it) when there is no
  // printer.
  TPrintDialog::TData& GetSetup() { return Data; }
  // The printer set-up dialog; the choice is kept for the next jobs.
  virtual void Setup(TWindow* parent);
  // Prints the printout as one job; true when the job was printed. With prompt the print
  // dialog comes first (Cancel answers false). An exception of the printout aborts the
  // job, runs EndPrinting and goes on to the caller.
  virtual bool Print(TWindow* parent, TPrintout& printout, bool prompt);
  int GetError() const { return Error; }
  // The file that the next jobs are written to; empty for the printer's queue.
  void SetOutputFile(const char* fileName) { OutputFile = fileName ? fileName : ""; }
  const std::string& GetOutputFile() const { return OutputFile; }

 protected:
  // A context on the chosen printer; IsOK false when it cannot be opened.
  virtual TPrintDC* MakeDC();
  virtual void ReportError(TWindow* parent, TPrintout& printout);

  TPrintDialog::TData Data;
  int Error = 0;
  std::string OutputFile;

 private:
  // The print dialog over the page range (in: the printout's lowest and highest page;
  // out: the range to print); false for Cancel or a failure of the dialog.
  bool RunDialog(TWindow* parent, int& first, int& last, int selFrom, int selTo);
  void RunJob(TWindow* parent, TPrintDC& dc, TPrintout& printout, int first, int last);
  void PrintPages(TPrintDC& dc, TPrintout& printout, int first, int last);
};
