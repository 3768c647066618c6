#pragma once
// The print preview: a pop-up frame over the calling view that shows one printer sheet of
// the current form page, an overview of the whole page with its grid of sheets, and a tool
// bar to move between form pages, print, and set up the page and the printer. It runs in
// the application's modal loop (PRINTPREVIEW) until it is closed.
#include <memory>

#include "apxprintout.h"
#include "owl.h"
#include "panekit_api.h"
#include "previewgeom.h"

class VFormInfo;
class PreviewWindow;

enum {
  CM_PREVIEW_CLOSE = 24505,
  CM_PREVIEW_PRINT = 24337,
  CM_PREVIEW_PAGESETUP = 2001,
  CM_PREVIEW_PRINTERSETUP = 2031,
  IDG_PREVIEW_PAGETEXT = 24504,
  CM_PREVIEW_PREVIOUS = 24500,
  CM_PREVIEW_NEXT = 24501,
};

// The page pane: one sheet of the main printout; a click zooms it and back.
class PANEKIT_API TMyPreviewPage : public TPreviewPage {
 public:
  TMyPreviewPage(PreviewWindow* frame, TWindow* parent, TPrintout& printout, const TDC& printerInfo,
                 const TSize& printExtent, int pageNum);

 protected:
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvKeyDown(uint key, uint repeatCount, uint flags);
  void EvLButtonDown(uint modKeys, TPoint& point);

 private:
  PreviewWindow* Frame;
  DECLARE_RESPONSE_TABLE(TMyPreviewPage);
};

// The overview pane: the whole form page with the grid of its sheets, the current one
// inverted; a click selects the sheet under it.
class PANEKIT_API TPreviewMonitor : public TPreviewPage {
 public:
  TPreviewMonitor(PreviewWindow* frame, TWindow* parent, TPrintout& printout, const TDC& printerInfo,
                  const TSize& printExtent, int current);
  int GetCurrentSheet() const { return Current; }
  // The cell of a sheet in client pixels.
  TRect Cell(int sheet) const;

 protected:
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvKeyDown(uint key, uint repeatCount, uint flags);
  void EvLButtonDown(uint modKeys, TPoint& point);

 private:
  PreviewWindow* Frame;
  int Current;
  DECLARE_RESPONSE_TABLE(TPreviewMonitor);
};

class PANEKIT_API PreviewWindow : public TDecoratedFrame {
 public:
  PreviewWindow(TWindow* parent, TPrinter* printer, VFormInfo* form, const char* title, TLayoutWindow* client,
                PrintSettings* settings, int formPage);
  ~PreviewWindow() override;

  TMyPreviewPage* GetPagePane() const { return PagePane; }
  TPreviewMonitor* GetMonitorPane() const { return Monitor; }
  TControlBar* GetControlBar() const { return Bar; }
  int GetFormPage() const { return FormPage; }
  int SheetsAcross() const { return Across; }
  int SheetsDown() const { return Down; }
  bool IsZoomed() const { return Zoom != 0; }
  const PrintSettings& OverviewSettings() const { return Overview; }
  const TSize& PrintableSize() const { return PrintExtent; }
  const char* PageText() const;

  // Ends the preview's modal loop with the cancel result.
  void ClosePreview();
  // Called by the page pane: the zoom is done once the pane's message has returned, as
  // it re-creates the pane.
  void RequestZoom(const TPoint& point, int sheet);
  void UpdatePageText();

 protected:
  void SetupWindow() override;
  void CmClose();
  void CmPrint();
  void CmPageSetup();
  void CmPrinterSetup();
  void CmPrevious();
  void CmNext();
  void CePrevious(TCommandEnabler& ce);
  void CeNext(TCommandEnabler& ce);
  LRESULT EvZoom(WPARAM sheet, LPARAM point);

 private:
  void MakeInfoContext();
  std::unique_ptr<APXPrintOut> MakePrintout(const PrintSettings* settings) const;
  void ComputeOverviewSettings();
  void CreatePagePane(int sheet);
  void CreateMonitorPane(int sheet);
  void DeletePanes();
  void RebuildPreview();
  void ToggleZoom(const TPoint& point, int sheet);
  void SetSheetRange(int first) const;
  void ResetScroller() const;
  void EnableSteps();

  int FormPage;
  VFormInfo* Form;
  TWindow* Parent;
  TControlBar* Bar = nullptr;
  TTextGadget* PageTextGadget = nullptr;
  TMyPreviewPage* PagePane = nullptr;
  TPreviewMonitor* Monitor = nullptr;
  int Across = 1, Down = 1;
  TPrinter* Printer;
  std::unique_ptr<TIC> Info;
  TSize PrintExtent;
  PrintSettings* Settings;
  std::unique_ptr<APXPrintOut> MainPrintout, OverviewPrintout;
  PrintSettings Overview;
  int Zoom = 0;
  TLayoutWindow* Client;

  DECLARE_RESPONSE_TABLE(PreviewWindow);
};
