#pragma once
// The form printout: one page of a form onto the mosaic of printer sheets that the print
// settings give, or several small pages onto one A4 sheet. The printer object drives it,
// one job per form page; the form and the printer must outlive it.
#include "owl.h"
#include "panekit_api.h"
#include "printgeom.h"

class VFormInfo;

class PANEKIT_API APXPrintOut : public TPrintout {
 public:
  APXPrintOut(TPrinter* printer, const char* title, VFormInfo* form, const PrintSettings* settings,
              int formPage, int printing);

  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
  void BeginPrinting() override;
  bool HasPage(int page) override;
  void PrintPage(int page, TRect& band, uint flags) override;

  void SetFormPage(int index) { FormPage = index; }
  int GetFormPage() const { return FormPage; }
  // The geometry for the current printer and form page, metrics and sheet computed.
  APrintGeometry& Geometry();
  // The sheet that one printer page shows, in form units (window extent of the mapping).
  GRect SetupSheetMapping();
  void RestoreSheetMapping();

 private:
  void DrawGuideLines(const GPoint& origin);
  void DrawPages(int sheet, const GPoint& origin, const GA4Arrangement& a4, TRect& band);

  int FormPage;
  VFormInfo* Form;
  int Printing;
  TPrinter* Printer;
  PrintSettings Settings;
  APrintGeometry Geom;
  int SavedMapMode = 0;
  TSize SavedViewportExt, SavedWindowExt;
};
