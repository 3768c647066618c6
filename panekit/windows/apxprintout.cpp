/*
 * Prints a form page across one or more printer sheets, or packs several form pages onto one.
 * BeginPrinting computes the geometry and turns its sheet count into the page range that HasPage
 * checks. PrintPage then sets the mapping, clips, draws lines, decorations and elements, and puts
 * the mapping back. The geometry is rebuilt from the printer setup for every sheet, so a changed
 * form page or printer takes effect at the next call. SetupSheetMapping leaves the old mapping in
 * members for RestoreSheetMapping, so the two calls must be paired and not nested.
 */
#include "apxprintout.h"

#include <cstdio>

#include "printing.h"
#include "vdecor.h"
#include "vform.h"
#include "vpage.h"

namespace {

// Long enough to carry the dotted lines past the page edges; the clip region cuts off the rest.
constexpr int kGuideReach = 5000;  // form units the guide lines reach beyond the page

// "Поля не помещаются на лист: печать без них."
constexpr char kMarginsDropped[] =
    "\xCF\xEE\xEB\xFF \xED\xE5 \xEF\xEE\xEC\xE5\xF9\xE0\xFE\xF2\xF1\xFF \xED\xE0 \xEB\xE8\xF1\xF2: "
    "\xEF\xE5\xF7\xE0\xF2\xFC \xE1\xE5\xE7 \xED\xE8\xF5.";

// Texts over 255 characters are cut to fit the buffer.
template <typename... A>
void Trace(const char* format, A... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  PrintTrace(text);
}

}  // namespace

// The settings are copied, so the caller's may go away afterwards. Geom is built from the copy,
// which needs Settings to stay declared before Geom in the class.
APXPrintOut::APXPrintOut(TPrinter* printer, const char* title, VFormInfo* form, const PrintSettings* settings,
                         int formPage, int printing)
    : TPrintout(title), FormPage(formPage), Form(form), Printing(printing), Printer(printer),
      Settings(*settings), Geom(Settings) {}

// A wide provisional range; BeginPrinting sets the real one once the sheets are counted.
void APXPrintOut::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = 0;
  maxPage = 999;
  selFromPage = 0;
  selToPage = 999;
}

// The paper size comes from the device context, or from an information context for the chosen
// printer when there is none yet. If that fails too, the size stays 0 by 0.
APrintGeometry& APXPrintOut::Geometry() {
  TPrintDialog::TData& data = Printer->GetSetup();
  int hs = 0, vs = 0;
  if (DC) {
    hs = DC->GetDeviceCaps(HORZSIZE), vs = DC->GetDeviceCaps(VERTSIZE);
  } else {
    TIC ic(data.GetDriverName().c_str(), data.GetDeviceName().c_str(), data.GetOutputName().c_str(),
           data.GetDevMode());
    if (ic.IsOK()) hs = ic.GetDeviceCaps(HORZSIZE), vs = ic.GetDeviceCaps(VERTSIZE);
  }
  const DEVMODEW* mode = data.GetDevMode();
  // Starting afresh keeps nothing of an earlier printer or page. The paper must be set before the
  // margins are asked about, and both paper and form page before the metrics.
  Geom = APrintGeometry(Settings);
  Geom.SetPaper(hs, vs, mode ? mode->dmPaperSize : 0, mode ? mode->dmOrientation : DMORIENT_PORTRAIT);
  if (Geom.DroppedMargins()) PrintTrace(kMarginsDropped);
  const VPoint size = Form->GetPageSize(FormPage);
  Geom.SetFormPage(size.x, size.y, Form->PageCount());
  Geom.ComputePageMetrics(0, 0);
  return Geom;
}

void APXPrintOut::BeginPrinting() {
  // Called for its effect on Geom, whose sheet count is read below; the restore leaves the device
  // context's mapping as it was.
  SetupSheetMapping();
  RestoreSheetMapping();
  TPrintDialog::TData& data = Printer->GetSetup();
  data.MinPage = 1;
  data.MaxPage = Geom.Sheets();
}

bool APXPrintOut::HasPage(int page) {
  const TPrintDialog::TData& data = Printer->GetSetup();
  return data.MinPage <= page && page <= data.MaxPage;
}

// Without printing or a device context only the rectangle is computed and the mapping stays
// untouched.
GRect APXPrintOut::SetupSheetMapping() {
  Geometry();
  const GRect sheet = Geom.ComputeSheetRect();
  if (!Printing || !DC) return sheet;
  // The mode must come first, because Windows ignores extents set in the fixed modes. A sheet 2000
  // units wide on 4000 device pixels then draws each unit as two pixels.
  SavedMapMode = DC->SetMapMode(MM_ANISOTROPIC);
  DC->SetWindowExt(TSize(sheet.Width(), sheet.Height()), &SavedWindowExt);
  DC->SetViewportExt(PageSize, &SavedViewportExt);
  DC->IntersectClipRect(TRect(0, 0, sheet.Width(), sheet.Height()));
  return sheet;
}

void APXPrintOut::RestoreSheetMapping() {
  if (!Printing || !DC) return;
  // The extents go back while the mode is still anisotropic, for the same reason. The guard
  // matches the one in SetupSheetMapping, so unsaved values are not applied.
  DC->SetWindowExt(SavedWindowExt);
  DC->SetViewportExt(SavedViewportExt);
  DC->SetMapMode(SavedMapMode);
}

// Works in sheet coordinates, before the window origin moves, so the origin is subtracted here.
// With o.x 300 and a page 1000 wide the vertical lines fall at -300 and 700.
void APXPrintOut::DrawGuideLines(const GPoint& o) {
  const VPoint size = Form->GetPageSize(FormPage);
  TPen dotted(TColor(0, 0, 0), 1, PS_DOT);
  DC->SelectObject(dotted);
  for (int x : {-o.x, -o.x + size.x}) {
    DC->MoveTo(x, -o.y - kGuideReach);
    DC->LineTo(x, -o.y + size.y + kGuideReach);
  }
  for (int y : {-o.y, -o.y + size.y}) {
    DC->MoveTo(-o.x - kGuideReach, y);
    DC->LineTo(-o.x + size.x + kGuideReach, y);
  }
  DC->RestorePen();
}

void APXPrintOut::DrawPages(int sheet, const GPoint& o, const GA4Arrangement& a4, TRect& band) {
  const bool packed = Geom.A4LayoutClass() != 0;
  for (int i = 0; i < a4.columns; ++i) {
    for (int j = 0; j < a4.rows; ++j) {
      // Cells fill column by column: with three rows, column 1 row 0 takes page 3. The first index
      // past the last page ends the drawing and leaves the remaining cells blank.
      const int idx = i * a4.rows + j;
      if (idx >= Form->PageCount()) return;
      VFormPage* page = Form->Page(packed ? idx : FormPage);
      if (!page) return;
      TPoint before;
      // Lowering the window origin moves the drawing right and down: with o.x 0 and a4.dx 500,
      // column 1 gets origin -500 and its page starts 500 units across.
      DC->SetWindowOrg(TPoint(o.x - i * a4.dx, o.y - j * a4.dy), &before);
      // "Начинаем печать %d декораций страницы принтера=%d  страницы формы=%d..."
      Trace("\xCD\xE0\xF7\xE8\xED\xE0\xE5\xEC \xEF\xE5\xF7\xE0\xF2\xFC %d \xE4\xE5\xEA\xEE\xF0\xE0\xF6\xE8\xE9 "
            "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xFB \xEF\xF0\xE8\xED\xF2\xE5\xF0\xE0=%d  \xF1\xF2\xF0\xE0\xED\xE8\xF6"
            "\xFB \xF4\xEE\xF0\xEC\xFB=%d...",
            page->DecorCount(), sheet, FormPage);
      // Decorations go first so that the elements paint over them.
      for (int k = 0; k < page->DecorCount(); ++k) page->Decor(k)->Draw(*DC, nullptr);
      // "Закончили печать декораций."
      PrintTrace("\xC7\xE0\xEA\xEE\xED\xF7\xE8\xEB\xE8 \xEF\xE5\xF7\xE0\xF2\xFC \xE4\xE5\xEA\xEE\xF0\xE0\xF6\xE8\xE9.");
      // "Начинаем печать %d элементов страницы принтера=%d  страницы формы=%d..."
      Trace("\xCD\xE0\xF7\xE8\xED\xE0\xE5\xEC \xEF\xE5\xF7\xE0\xF2\xFC %d \xFD\xEB\xE5\xEC\xE5\xED\xF2\xEE\xE2 "
            "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xFB \xEF\xF0\xE8\xED\xF2\xE5\xF0\xE0=%d  \xF1\xF2\xF0\xE0\xED\xE8\xF6"
            "\xFB \xF4\xEE\xF0\xEC\xFB=%d...",
            page->ElemCount(), sheet, FormPage);
      for (int k = 0; k < page->ElemCount(); ++k) page->Elem(k)->Print(*DC, 0, band);
      // "Закончили печать элементов."
      PrintTrace("\xC7\xE0\xEA\xEE\xED\xF7\xE8\xEB\xE8 \xEF\xE5\xF7\xE0\xF2\xFC \xFD\xEB\xE5\xEC\xE5\xED\xF2\xEE\xE2.");
      DC->SetWindowOrg(before);
    }
  }
}

void APXPrintOut::PrintPage(int page, TRect& band, uint) {
  const GRect sheet = SetupSheetMapping();
  if (Printing) DC->DPtoLP(band);
  TPrintDialog::TData& data = Printer->GetSetup();
  const int from = data.FromPage, to = data.ToPage;
  // The setup's range names just this sheet while it is drawn; the job's own range is put back
  // below.
  data.FromPage = data.ToPage = page;
  GRect clip;
  // Printer pages count from 1, sheets in the geometry from 0.
  const GPoint o = Geom.SheetOrigin(page - 1, sheet, clip);
  const GA4Arrangement a4 = Geom.A4Arrangement();
  if (dynamic_cast<TPrintPreviewDC*>(DC) && Geom.A4LayoutClass() == 0) DrawGuideLines(o);
  // The clip and the cut lines are in sheet coordinates, so they must come before the origin moves
  // to the form page.
  DC->IntersectClipRect(TRect(clip.left, clip.top, clip.right, clip.bottom));
  if (!a4.cuts.empty()) {
    TPen solid(TColor(0, 0, 0), 1, PS_SOLID);
    DC->SelectObject(solid);
    for (const GLine& cut : a4.cuts) {
      DC->MoveTo(cut.from.x, cut.from.y);
      DC->LineTo(cut.to.x, cut.to.y);
    }
    DC->RestorePen();
  }
  TPoint before;
  DC->SetWindowOrg(TPoint(o.x, o.y), &before);
  DrawPages(page, o, a4, band);
  DC->SetWindowOrg(before);
  data.FromPage = from;
  data.ToPage = to;
  // The band goes back to device units before the mapping is restored, since the conversion must
  // use the mapping that made it logical.
  if (Printing) DC->LPtoDP(band);
  RestoreSheetMapping();
}
