// One column's properties: its title, alignment and colours.
#include "lpdialogs.h"
#include "owlcommdlg.h"

namespace {

enum : int {
  kFieldEdit = 104, kTitleEdit = 105, kLeft = 107, kCentred = 108, kRight = 109,
  kFocusText = 111, kText = 112, kFocusFill = 113, kBackground = 114,
  kHeaderBackground = 115, kHeaderText = 116, kHelp = 1052,
};

constexpr uint32 kColorFlags = CC_RGBINIT | CC_PREVENTFULLOPEN | CC_SHOWHELP;
constexpr int kTitleChars = 254;

// The colour dialog's custom colours, shared by every run of the dialog in the process.
TColor* CustomColors() {
  static TColor colors[16];  // black until the user changes them
  return colors;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(VDlgFieldProp, VDialog)
  EV_COMMAND(IDOK, CmClose),
  EV_COMMAND(kHelp, CmHelp),
  EV_COMMAND(kFocusText, CmFocusText),
  EV_COMMAND(kText, CmText),
  EV_COMMAND(kFocusFill, CmFocusFill),
  EV_COMMAND(kBackground, CmBackground),
  EV_COMMAND(kHeaderBackground, CmHeaderBackground),
  EV_COMMAND(kHeaderText, CmHeaderText),
END_RESPONSE_TABLE;

VDlgFieldProp::VDlgFieldProp(TWindow* parent, VViewCol* column, const char* fieldName)
    : VDialog(parent, kDlgFieldProp),
      column_(column),
      working_(new VViewCol(*column)),
      fieldName_(new AString(fieldName ? fieldName : "")),
      fieldEdit_(new TEdit(this, kFieldEdit)),
      titleEdit_(new TEdit(this, kTitleEdit, kTitleChars + 1)),
      left_(new TRadioButton(this, kLeft)),
      centred_(new TRadioButton(this, kCentred)),
      right_(new TRadioButton(this, kRight)) {}

VDlgFieldProp::~VDlgFieldProp() {
  delete working_;
  delete fieldName_;
}

void VDlgFieldProp::SetupWindow() {
  VDialog::SetupWindow();
  fieldEdit_->SetText(fieldName_->Val());
  titleEdit_->SetText(column_->Title.Val());
  TRadioButton* aligned = column_->Format == 0 ? left_ : column_->Format == 1 ? centred_ : right_;
  aligned->Check();
  PostSetup();
}

void VDlgFieldProp::ChooseColor(uint32_t& color) {
  TChooseColorDialog::TData data(kColorFlags, TColor(color), CustomColors());
  TChooseColorDialog dialog(this, data);
  if (dialog.Execute() == IDOK) color = data.Color.GetValue();
}

void VDlgFieldProp::CmClose() {
  char title[kTitleChars + 1] = {};
  titleEdit_->GetText(title, sizeof title);
  column_->Title = title;
  column_->EditMode = 1;
  column_->Format = left_->GetCheck() == BST_CHECKED ? 0 : centred_->GetCheck() == BST_CHECKED ? 1 : 2;
  VAttr& to = *column_->Attr;
  const VAttr& from = *working_->Attr;
  to.Kind = from.Kind;
  to.FocusTextColor = from.FocusTextColor;
  to.TextColor = from.TextColor;
  to.FocusFillColor = from.FocusFillColor;
  to.BkColor = from.BkColor;
  to.HeaderBkColor = from.HeaderBkColor;
  to.HeaderTextColor = from.HeaderTextColor;
  CloseWindow(IDOK);
}
