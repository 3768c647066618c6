#pragma once
// The page set-up dialog (template 2002 of the application): edits a print settings
// record in place. The record is changed only by an OK that every edit accepts.
#include "askbox.h"
#include "panekit_api.h"
#include "printsettings.h"

inline constexpr int kPageSetupDialog = 2002;

class PANEKIT_API TPageSetupDlg : public VDialog {
 public:
  TPageSetupDlg(TWindow* parent, int resId, PrintSettings* settings);

  enum {
    IDC_MARGINLEFT = 2020, IDC_MARGINTOP = 2019, IDC_MARGINRIGHT = 2018, IDC_MARGINBOTTOM = 2014,
    IDC_INDIVIDUAL = 2015, IDC_USESCALE = 2005, IDC_SCALEX = 2017, IDC_SCALEY = 2016,
    IDC_USEFIT = 2006, IDC_PAGESX = 2022, IDC_PAGESY = 2021, IDC_DOWNACROSS = 2003,
    IDC_ACROSSDOWN = 2004, IDC_BLACKWHITE = 2028, IDC_FITA4 = 2029, IDC_TEXTSTRETCH = 2030,
    IDC_PAGEHELP = 998
  };

 protected:
  void SetupWindow() override;
  void CmOk() override;
  void EnableModeControls();
  void CmHelp();

 private:
  void Show(TEdit* edit, int value, bool shown);
  int16_t Value(TEdit* edit) const;

  PrintSettings* Settings;
  TEdit *MarginLeft, *MarginTop, *MarginRight, *MarginBottom, *ScaleX, *ScaleY, *PagesX, *PagesY;
  TCheckBox *Individual, *BlackWhite, *FitA4, *TextStretch;
  TRadioButton *UseScale, *UseFit, *DownAcross, *AcrossDown;

  DECLARE_RESPONSE_TABLE(TPageSetupDlg);
};
