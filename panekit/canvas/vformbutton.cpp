// The button fields' action codes: colour, font, file and address-book dialogs whose
// results go to the canvas as changed values. The designer runs none of them.
#include <array>
#include <cstring>

#include "a_pack.h"
#include "gxstream.h"
#include "owl.h"
#include "postkit.h"
#include "vdecor.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vpropview.h"

namespace {

enum VDialogKind { kNone, kColour, kFont, kPicture, kAnyFile, kOneAddress, kAddresses };

// The kind picks the dialog function; first and second are the ids under which the results are
// sent.
struct VAction {
  VDialogKind kind;
  const char* first;
  const char* second;  // the font's colour
};

// The action code is the index into this table, so rows must keep their places: action 1 is the
// font row "50" with colour "51". An id may recur with another kind: "64" takes a file name in
// action 14 and a colour in action 17.
constexpr VAction kActions[] = {
    {kColour, "52", nullptr},     {kFont, "50", "51"},       {kColour, "51", nullptr},
    {kPicture, "54", nullptr},    {kFont, "55", "56"},       {kColour, "57", nullptr},
    {kFont, "58", "59"},          {kColour, "60", nullptr},  {kFont, "61", "62"},
    {kColour, "63", nullptr},     {kOneAddress, "103", nullptr}, {kAddresses, "107", nullptr},
    {kAddresses, "108", nullptr}, {kAddresses, "109", nullptr},  {kAnyFile, "64", nullptr},
    {kAddresses, "110", nullptr}, {kAddresses, "111", nullptr},  {kColour, "64", nullptr},
};
// Bounds both the action check and the number of custom colour tables, so a new row extends them
// too.
constexpr int kActionCount = int(sizeof kActions / sizeof kActions[0]);

constexpr uint32 kColourFlags = CC_RGBINIT | CC_PREVENTFULLOPEN | CC_SHOWHELP;  // 0x000D
constexpr uint32 kFontFlags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;  // 0x0141
constexpr uint32 kFileFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;  // 0x1804

// The starting value: from the designer canvas in a property view, else empty.
void StartValue(VFormWindow& canvas, const char* id, void* value) {
  // In any other view the value is left untouched, so callers must set up their own default first.
  if (auto* view = dynamic_cast<VPropView*>(canvas.View); view && canvas.ViewKind() == kViewProperty)
    view->GetActiveElemProp(id, value);
}

// Takes the action number rather than its row, because CustomColors is indexed by it.
void ChooseColour(VFormWindow& canvas, TWindow* owner, int action) {
  TColor colour;
  StartValue(canvas, kActions[action].first, &colour);
  TChooseColorDialog::TData data(kColourFlags, colour, VFormWindow::CustomColors(action));
  if (TChooseColorDialog(owner, data).Execute() != IDOK) return;
  canvas.ElemChangeValue(kActions[action].first, &data.Color);
}

// The canvas exchanges a font as packed bytes, so the record is unpacked for the dialog and packed
// again afterwards. Cancelling sends neither font nor colour.
void ChooseFont(VFormWindow& canvas, TWindow* owner, const VAction& a) {
  uint8_t face[kLogFontBytes] = {};
  TChooseFontDialog::TData data(kFontFlags);
  StartValue(canvas, a.first, face);
  StartValue(canvas, a.second, &data.Color);
  AMemPack start;
  start.Write(face, kLogFontBytes);
  // Reading must restart at the beginning of the bytes just written.
  start.ResetRead();
  ReadLogFont(start, data.LogFont);
  data.FontType = SCREEN_FONTTYPE;
  if (TChooseFontDialog(owner, data).Execute() != IDOK) return;
  CORRECTLOGFONT(&data.LogFont);
  AMemPack chosen;
  WriteLogFont(chosen, data.LogFont);
  // Font and colour go out as two separate changes, the font first.
  canvas.ElemChangeValue(a.first, const_cast<char*>(chosen.GetData()));
  canvas.ElemChangeValue(a.second, &data.Color);
}

// Starts without the field's present value; only the filter and default extension differ between
// the two kinds.
void ChooseFile(VFormWindow& canvas, TWindow* owner, const VAction& a) {
  const bool picture = a.kind == kPicture;
  TOpenSaveDialog::TData data(kFileFlags, picture ? "BMP files (*.bmp)|*.bmp|" : "All files |*.*|",
                              nullptr, nullptr, picture ? "bmp" : nullptr);
  if (TFileOpenDialog(owner, data).Execute() != IDOK) return;
  canvas.ElemChangeValue(a.first, data.FileName);
}

void ChooseAddresses(VFormWindow& canvas, TWindow* owner, const VAction& a) {
  PKAddress list;
  StartValue(canvas, a.first, &list);
  // The second argument is 1 for the address-list kinds and 0 for the single address.
  if (!list.Select(owner ? owner->GetHandle() : nullptr, a.kind == kAddresses ? 1 : 0, nullptr)) return;
  canvas.ElemChangeValue(a.first, &list);
}

}  // namespace

// One table of 16 colours for each action, zeroed at first and shared by all canvases. Being
// static, it outlives the dialog that gets its address. Actions that aren't colours get null.
TColor* VFormWindow::CustomColors(int action) {
  static std::array<std::array<TColor, 16>, kActionCount> tables{};
  if (action < 0 || action >= kActionCount || kActions[action].kind != kColour) return nullptr;
  return tables[action].data();
}

int VFormWindow::ButtonProcessor(int action) {
  if (ViewKind() == kViewDesigner || action < 0 || action >= kActionCount) return 0;
  VGlobal* settings = GETGLOBAL();
  // Paired with RestorePropSht below. The dialog functions return here on cancel as well, so the
  // sheet comes back either way.
  if (settings) settings->HidePropSht();
  TWindow* owner = GETGLOBALMAINWINDOW();
  const VAction& a = kActions[action];
  switch (a.kind) {
    case kColour: ChooseColour(*this, owner, action); break;
    case kFont: ChooseFont(*this, owner, a); break;
    case kPicture: case kAnyFile: ChooseFile(*this, owner, a); break;
    case kOneAddress: case kAddresses: ChooseAddresses(*this, owner, a); break;
    case kNone: break;
  }
  if (settings) settings->RestorePropSht();
  return 0;
}
