/*
 * Moves print settings between a record and the dialog's controls. SetupWindow fills the controls,
 * and EnableModeControls enables either the scale edits or the sheet counts, following the radio
 * buttons. CmOk validates first, gathers the values in a local copy, reconciles them with
 * ApplyConsistency, and then stores the copy and passes two of the modes to the global object. The
 * record is borrowed and must outlive the dialog.
 */
#include "vpagesetup.h"

#include <cstdlib>
#include <string>

#include "vglobal.h"
#include "wintext.h"

namespace {

constexpr int kScaleLabels[] = {2013, 2012, 2011};
constexpr int kFitLabels[] = {2010, 2009, 2008};
constexpr int kDigitsRead = 14;

// Digits up to 32767; an empty edit stands for 0.
class TEmptyOrRange : public TRangeValidator {
 public:
  TEmptyOrRange() : TRangeValidator(0, 32767) {}
  bool IsValid(const char* str) override { return !*str || TRangeValidator::IsValid(str); }
};

TEdit* RangeEdit(TWindow* parent, int id) {
  auto* edit = new TEdit(parent, id);
  edit->SetValidator(new TEmptyOrRange);
  return edit;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TPageSetupDlg, VDialog)
  EV_COMMAND(TPageSetupDlg::IDC_USESCALE, EnableModeControls),
  EV_COMMAND(TPageSetupDlg::IDC_USEFIT, EnableModeControls),
  EV_COMMAND(TPageSetupDlg::IDC_PAGEHELP, CmHelp),
END_RESPONSE_TABLE;

TPageSetupDlg::TPageSetupDlg(TWindow* parent, int resId, PrintSettings* settings)
    : VDialog(parent, TResId(resId)), Settings(settings) {
  MarginLeft = RangeEdit(this, IDC_MARGINLEFT);
  MarginTop = RangeEdit(this, IDC_MARGINTOP);
  MarginRight = RangeEdit(this, IDC_MARGINRIGHT);
  MarginBottom = RangeEdit(this, IDC_MARGINBOTTOM);
  Individual = new TCheckBox(this, IDC_INDIVIDUAL);
  UseScale = new TRadioButton(this, IDC_USESCALE);
  ScaleX = RangeEdit(this, IDC_SCALEX);
  ScaleY = RangeEdit(this, IDC_SCALEY);
  UseFit = new TRadioButton(this, IDC_USEFIT);
  // The sheet counts are 16-bit fields too: the same range as the others.
  PagesX = RangeEdit(this, IDC_PAGESX);
  PagesY = RangeEdit(this, IDC_PAGESY);
  DownAcross = new TRadioButton(this, IDC_DOWNACROSS);
  AcrossDown = new TRadioButton(this, IDC_ACROSSDOWN);
  BlackWhite = new TCheckBox(this, IDC_BLACKWHITE);
  FitA4 = new TCheckBox(this, IDC_FITA4);
  TextStretch = new TCheckBox(this, IDC_TEXTSTRETCH);
}

// An unset value appears as an empty edit rather than 0; the validator accepts that, and Value
// reads it back as 0.
void TPageSetupDlg::Show(TEdit* edit, int value, bool shown) {
  edit->SetText(shown ? std::to_string(value).c_str() : "");
}

void TPageSetupDlg::SetupWindow() {
  VDialog::SetupWindow();
  const PrintSettings& s = *Settings;
  // The edit shows the percentage, but it is the stored scaleX that decides whether it is blank.
  Show(ScaleX, s.scaleXPercent, s.scaleX != 0);
  Show(ScaleY, s.scaleYPercent, s.scaleY != 0);
  Show(PagesX, s.numPageX, s.numPageX != 0);
  Show(PagesY, s.numPageY, s.numPageY != 0);
  Show(MarginLeft, s.marginLeft, true);
  Show(MarginTop, s.marginTop, true);
  Show(MarginRight, s.marginRight, true);
  Show(MarginBottom, s.marginBottom, true);
  BlackWhite->SetCheck(s.blackWhite == 1 ? BST_CHECKED : BST_UNCHECKED);
  FitA4->SetCheck(s.fitA4 == 1 ? BST_CHECKED : BST_UNCHECKED);
  TextStretch->SetCheck(s.TextStretch == 1 ? BST_CHECKED : BST_UNCHECKED);
  Individual->SetCheck(s.marginIndividual == 1 ? BST_CHECKED : BST_UNCHECKED);
  (s.printOrder ? AcrossDown : DownAcross)->Check();
  (s.adjust == 1 ? UseScale : UseFit)->Check();
  // Called once here so that the enabled controls match the record before the first click.
  EnableModeControls();
}

// Decides from UseScale alone, so exactly one group is enabled. Disabled edits keep their text,
// and CmOk still checks and stores it.
void TPageSetupDlg::EnableModeControls() {
  const bool scale = UseScale->GetCheck() == BST_CHECKED;
  for (TEdit* edit : {ScaleX, ScaleY}) edit->EnableWindow(scale);
  for (TEdit* edit : {PagesX, PagesY}) edit->EnableWindow(!scale);
  for (int id : kScaleLabels) ::EnableWindow(GetDlgItem(id), scale);
  for (int id : kFitLabels) ::EnableWindow(GetDlgItem(id), !scale);
}

// Call this only after the validator has accepted the edit; the cast to 16 bits relies on that
// range.
int16_t TPageSetupDlg::Value(TEdit* edit) const {
  std::string text = edit->GetText().substr(0, kDigitsRead);
  return static_cast<int16_t>(std::atoi(text.c_str()));  // accepted: 0 to 32767
}

void TPageSetupDlg::CmOk() {
  // Every edit is checked before anything reaches the record or the data model.
  for (TEdit* edit : {MarginLeft, MarginTop, MarginRight, MarginBottom, ScaleX, ScaleY, PagesX, PagesY})
    if (!edit->IsValid(true)) {
      // The first rejected edit gets the focus, and the dialog stays open because the base CmOk is
      // not reached.
      edit->SetFocus();
      return;
    }
  PrintSettings s = *Settings;
  s.scaleXPercent = Value(ScaleX);
  s.scaleYPercent = Value(ScaleY);
  // The scale is the reciprocal of the percentage in whole numbers: 50 gives 200 and 75 gives 133.
  // A percentage of 0 stays 0, which avoids dividing by zero, and the largest result, 10000 for 1
  // percent, fits 16 bits.
  s.scaleX = s.scaleXPercent ? static_cast<int16_t>(10000 / s.scaleXPercent) : 0;
  s.scaleY = s.scaleYPercent ? static_cast<int16_t>(10000 / s.scaleYPercent) : 0;
  s.numPageX = Value(PagesX);
  s.numPageY = Value(PagesY);
  s.marginLeft = Value(MarginLeft);
  s.marginTop = Value(MarginTop);
  s.marginRight = Value(MarginRight);
  s.marginBottom = Value(MarginBottom);
  s.marginIndividual = Individual->GetCheck() == BST_CHECKED ? 1 : 0;
  s.blackWhite = BlackWhite->GetCheck() == BST_CHECKED ? 1 : 0;
  s.fitA4 = FitA4->GetCheck() == BST_CHECKED ? 1 : 0;
  s.TextStretch = TextStretch->GetCheck() == BST_CHECKED ? 1 : 0;
  s.printOrder = DownAcross->GetCheck() == BST_CHECKED ? 0 : 1;
  s.adjust = UseScale->GetCheck() == BST_CHECKED ? 1 : 0;
  // Runs on the copy, so the caller's record and the global object both receive the reconciled
  // values.
  ApplyConsistency(s);
  *Settings = s;
  // Without a global object the record is still stored and the dialog still closes.
  if (VGlobal* global = GETGLOBAL()) {
    global->SetPrinterBlackWhiteMode(s.blackWhite);
    global->SetPrinterTextStretchMode(s.TextStretch);
  }
  VDialog::CmOk();
}

void TPageSetupDlg::CmHelp() { ::WinHelpW(HWindow, L"preview.hlp", HELP_CONTENTS, 0); }
