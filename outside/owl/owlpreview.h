#pragma once
// Print preview: a context that shows a printer page on a screen, memory or DIB context,
// and a window that shows one page of a printout.
#include <functional>
#include <vector>

#include "owlprint.h"
#include "owlwindow.h"

// Draws on the target as the printer would on its page: the printer page's device pixels
// map onto pageRect (target device pixels), and drawing is clipped to it. Device questions
// (GetDeviceCaps) and the mapping calls are answered as on the printer, from its
// information context; text scales with the page. Target and printer context must
// outlive it; the target's state comes back when it is deleted.
class OWL_API TPrintPreviewDC : public TDC {
 public:
  TPrintPreviewDC(TDC& target, const TDC& printerInfo, const TRect& pageRect);
  ~TPrintPreviewDC() override;

  int SaveDC() const override;
  bool RestoreDC(int savedIndex = -1) override;
  int GetDeviceCaps(int index) const override { return Printer.GetDeviceCaps(index); }
  int GetMapMode() const override { return Map.Mode; }
  int SetMapMode(int mode) override;
  TPoint GetViewportOrg() const override { return Map.ViewportOrg; }
  bool SetViewportOrg(const TPoint& origin, TPoint* oldOrigin = nullptr) override;
  bool OffsetViewportOrg(const TPoint& delta, TPoint* oldOrigin = nullptr) override;
  TSize GetViewportExt() const override { return Map.ViewportExt; }
  bool SetViewportExt(const TSize& extent, TSize* oldExtent = nullptr) override;
  TPoint GetWindowOrg() const override { return Map.WindowOrg; }
  bool SetWindowOrg(const TPoint& origin, TPoint* oldOrigin = nullptr) override;
  bool OffsetWindowOrg(const TPoint& delta, TPoint* oldOrigin = nullptr) override;
  TSize GetWindowExt() const override { return Map.WindowExt; }
  bool SetWindowExt(const TSize& extent, TSize* oldExtent = nullptr) override;
  bool DPtoLP(TPoint* points, int count = 1) const override;
  bool LPtoDP(TPoint* points, int count = 1) const override;
  int SelectClipRgn(HRGN region) override;  // printer device units
  using TDC::DPtoLP;
  using TDC::LPtoDP;
  using TDC::SelectClipRgn;

  const TRect& GetPageRect() const { return PageRect; }

 private:
  struct TMapping {
    int Mode = MM_TEXT;
    TPoint WindowOrg, ViewportOrg;
    TSize WindowExt{1, 1}, ViewportExt{1, 1};
  };
  // Runs a mapping call on the printer's context set to this mapping, then takes the
  // printer's resulting mapping; the printer context is left as it was.
  bool OnPrinter(const std::function<bool(HDC)>& call, TMapping* result) const;
  bool Change(const std::function<bool(HDC)>& call);
  void Mirror();  // sets the target to the printer mapping scaled onto the page

  const TDC& Printer;
  TRect PageRect;
  TSize PrinterPage;  // HORZRES x VERTRES
  TMapping Map;
  int TargetSaved;
  HRGN PageClip;  // the target's clip at the start, within the page
  mutable std::vector<std::pair<int, TMapping>> SavedMaps;  // by the target's save level
};

// A window that shows page PageNum of a printout scaled into its client: white paper with a
// frame and a shadow. Painting drives the printout for that page on a TPrintPreviewDC
// (SetPrintParams, BeginPrinting, BeginDocument, PrintPage, EndDocument, EndPrinting).
// Printout and printer context must outlive the window.
class OWL_API TPreviewPage : public TWindow {
 public:
  TPreviewPage(TWindow* parent, TPrintout& printout, const TDC& printerInfo,
               const TSize& printExtent, int pageNum = 1);
  void SetPageNumber(int pageNum);
  int GetPageNumber() const { return PageNum; }
  // The part of the client that the printer page maps onto.
  TRect GetPaperRect() const;

 protected:
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvSize(uint sizeType, TSize& size);

  int PageNum;
  TPrintout& Printout;
  const TDC& PrnDC;
  TSize PrintExtent;

  DECLARE_RESPONSE_TABLE(TPreviewPage);
};
