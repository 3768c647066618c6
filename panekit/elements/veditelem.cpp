// The edit field's window: construction and set-up from its description, validators,
// property-sheet values, the value exchange with scripts and the canvas, re-creation.
#include "veditelem.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "postkit.h"
#include "scriptkit.h"
#include "vfields.h"
#include "vform.h"
#include "vformwindow.h"
#include "vtool.h"
#include "vvalid.h"
#include "wintext.h"

namespace {

// Both bits are cleared before a new alignment is set. ES_LEFT is zero, so left alignment is the
// absence of both.
constexpr uint32_t kAlignBits = ES_CENTER | ES_RIGHT;
constexpr uint32_t kCaseBits = ES_UPPERCASE | ES_LOWERCASE;

const char* const kEditMethods[] = {
    "Clear()", "DeleteLine( LineNum )", "SetSelection( Begin, End )", "Cut()", "Copy()", "Paste()",
    "Undo()", "GetLine( LineNum )", "Insert( Text )", "GetNumLines()", "Search( SubText )",
    "Search( Start, SubText, Case, Word, Up )", "SetText( Text )"};
const char* const kEditProperties[] = {"value", "readonly", "multiline", "vscroll", "hscroll"};

int PropId(const char* id) { return id ? std::atoi(id) : 0; }
const char* Text(void* value) { return value ? static_cast<const char*>(value) : ""; }
// The value must point at a 16-bit number, not an int; null reads as off.
bool On(void* value) { return value && *static_cast<int16_t*>(value) != 0; }

void SetBit(uint32_t& style, uint32_t bit, bool on) { style = on ? style | bit : style & ~bit; }

// The text box's check for the description's validator type; null for none, or for a
// picture the window class library's validator refuses.
TValidator* MakeValidator(const VValidator& v) {
  if (v.GetType() == kCheckRange) return new VRangeValidator(0, kRangeMax);
  const char* picture = v.CheckPicture();
  if (!picture) return nullptr;
  auto* check = new VPXPictureValidator(picture, true);
  if (check->SyntaxCheck()) return check;
  delete check;
  return nullptr;
}

}  // namespace

VEditElem::VEditElem(VFormWindow* canvas, VEditElemInfo* info)
    : VDocElem(info),
      TEdit(canvas, VDocElem::Id++, "", info->Attr.X, info->Attr.Y, info->Attr.W, info->Attr.H,
            0, (info->Attr.Style & ES_MULTILINE) != 0),
      ReadOnly(0),
      Life(std::make_shared<bool>(true)) {
  info->SetupInfo();
  // There is no window yet, so this sets only the creation attributes, limit, validator and
  // colour. SetupWindow calls it again once text and font can be applied.
  SetupFromInfo(0);
}

// Handlers keep their own copy of the shared flag, so they can still read it after the field is
// gone and learn that they must not touch it.
VEditElem::~VEditElem() {
  *Life = false;
  StopTimer();
}

VDocElem* VEditElem::Make(VFormWindow* canvas, VDocElemInfo* info) {
  auto* edit = dynamic_cast<VEditElemInfo*>(info);
  // A description of another kind gives null instead of a field. This check is what makes the
  // unchecked cast in EditInfo valid for fields made here.
  return edit ? new VEditElem(canvas, edit) : nullptr;
}

VEditElemInfo* VEditElem::EditInfo() const { return static_cast<VEditElemInfo*>(Info); }
VFormWindow* VEditElem::Canvas() const { return dynamic_cast<VFormWindow*>(Parent); }
bool VEditElem::Flowing() const {
  return (Info->Attr.Style & ES_MULTILINE) && (Info->Flags & kElemFlow);
}
bool VEditElem::Password() const { return (Info->Attr.Style & ES_PASSWORD) != 0; }

void VEditElem::SetupFromInfo(int position) {
  VEditElemInfo* info = EditInfo();
  // ReadOnly is the window's own state, set by SetReadOnly without changing the description.
  // Adding it here keeps a field read-only when Recreate builds a new window.
  Attr.Style = info->Attr.Style | (ReadOnly ? ES_READONLY : 0);
  Attr.ExStyle = info->Attr.ExStyle;
  Attr.X = info->Attr.X, Attr.Y = info->Attr.Y, Attr.W = info->Attr.W, Attr.H = info->Attr.H;
  TextLimit = uint(std::max<int>(0, info->MaxLength));
  SetValidator(MakeValidator(*info->Validator));
  SetBkgndColor(TColor(info->BkColor));
  // Everything above works without a window and prepares its creation; everything below needs the
  // handle.
  if (!HWindow) return;
  SetText(info->Text.Val());
  SetTextLimit(TextLimit);
  if (TFont* font = info->GetFont()) SetWindowFont(*font, true);
  if (position) SetWindowPos(nullptr, Attr.X, Attr.Y, Attr.W, Attr.H, SWP_NOZORDER | SWP_SHOWWINDOW);
  if (ReadOnly) TEdit::SetReadOnly(true);
}

void VEditElem::SetupWindow() {
  SetupFromInfo(1);
  TEdit::SetupWindow();
  // Hiding must follow SetupFromInfo(1), which shows the window whatever the visible flag says.
  if (!(Info->Flags & kElemVisible)) ShowWindow(SW_HIDE);
  if (Info->Flags & kElemDisabled) EnableWindow(false);
  // The text box is subclassed once made, so its creation messages are never seen here:
  // the created event runs its two runs now.
  auto life = Life;
  PlayEvent(0x30);
  if (*life) PlayEvent(0x30);
}

bool VEditElem::CanClose() { return TEdit::CanClose(); }

void VEditElem::SetNewSize(const VRect& r) {
  Info->Attr.X = r.left, Info->Attr.Y = r.top;
  // The rectangle's right and bottom edges belong to the field, so 1 is added back, undoing what
  // GetDocElemRect takes off.
  Info->Attr.W = r.Width() + 1, Info->Attr.H = r.Height() + 1;
  SetupFromInfo(1);
}

VDrawTool* VEditElem::CreateDrawTool() {
  if (HWindow) BringWindowToTop();
  VRect r = GetDocElemRect();
  return new VBoxTool(Parent, r, 1, 1);
}

VRect VEditElem::GetDocElemRect() {
  // Edges are inclusive: a field at X 10 with W 100 spans 10 to 109.
  return VRect(Attr.X, Attr.Y, Attr.X + Attr.W - 1, Attr.Y + Attr.H - 1);
}

void VEditElem::ShowInfoText() {
  if (HWindow) SetText(EditInfo()->Text.Val());
  if (Flowing()) FlowBySelfText();
}

// Unlike SetVRTType, this does not call ValIsChanged, so no change event runs and the canvas is
// not told.
void VEditElem::SetValue(void* value) {
  Info->SetValue(value);
  ShowInfoText();
}

void VEditElem::SetReadOnly() {
  Attr.Style |= ES_READONLY;
  if (HWindow) {
    SetStyle(GetStyle() | ES_READONLY);
    TEdit::SetReadOnly(true);
  }
  ReadOnly = 1;
}

void VEditElem::UpdateInfo() {
  // Without a window the description already holds the only text, so it is kept.
  if (!HWindow) return;
  // Read from the text box itself: every script run of the field starts here.
  const int n = std::max(0, int(DefWindowProc(WM_GETTEXTLENGTH, 0, 0)));
  // One extra place is for the terminating zero: for 5 characters the buffer holds 6, and the text
  // is then cut back to the count really copied.
  std::wstring text(size_t(n) + 1, L'\0');
  const int got = int(DefWindowProc(WM_GETTEXT, WPARAM(n + 1), LPARAM(text.data())));
  text.resize(size_t(std::clamp(got, 0, n)));
  EditInfo()->Text = win::Narrow(text).c_str();
}

void VEditElem::SetVRTType(VRTType& value) {
  Info->SetVRTType(value);
  // The new text must be in the box before ValIsChanged, whose UpdateInfo reads the box back. The
  // other way round, the old text would overwrite the value just set.
  ShowInfoText();
  ValIsChanged();
}

void VEditElem::GetVRTType(VRTType& out) {
  UpdateInfo();
  Info->GetVRTType(out);
}

void VEditElem::ValIsChanged() {
  UpdateInfo();
  VFormWindow* canvas = Canvas();
  AString text = EditInfo()->Text;
  // In a designer the text goes to the canvas as property "1", and neither the change script nor
  // FilledBy is involved.
  if (GetParentDesignMode()) {
    if (canvas) canvas->ElemChangeValue("1", const_cast<char*>(text.Val()));
    return;
  }
  // The address is recorded once, however often the same user changes the value.
  if (OwnAddress && !Info->FilledBy.Contains(OwnAddress)) Info->FilledBy.Add(*OwnAddress);
  const AString name = Info->Name;
  PlayEvent(0x16);
  // The script may have closed this field: only copies and the canvas are used after it.
  if (canvas) canvas->ElemChangeValue(name.Val(), const_cast<char*>(text.Val()));
}

void VEditElem::ReportModified() {
  VFormWindow* canvas = Canvas();
  // Once the canvas is marked there is nothing more to report, so later calls skip asking the box.
  if (!canvas || canvas->Modified || ReadOnly) return;
  if (DefWindowProc(EM_GETMODIFY, 0, 0)) canvas->Modified = 1;
}

// Asked of the text box itself, past the window object's message dispatch: typing asks it
// at every character.
int VEditElem::LineCount() { return HWindow ? int(DefWindowProc(EM_GETLINECOUNT, 0, 0)) : 0; }

// ---- Property sheet ----

int VEditElem::SetProp(const char* id, void* value) {
  // The base gets the id first; only ids it does not take reach the switch below.
  if (VDocElem::SetProp(id, value)) {
    // The base moved or sized the window: its rectangle follows the description.
    Attr.X = Info->Attr.X, Attr.Y = Info->Attr.Y, Attr.W = Info->Attr.W, Attr.H = Info->Attr.H;
    return 1;
  }
  VEditElemInfo* info = EditInfo();
  uint32_t& style = info->Attr.Style;
  switch (PropId(id)) {
    case 1: {
      AString text(Text(value));
      if (int(text.Len()) > info->MaxLength) text.Truncate(unsigned(std::max(0, info->MaxLength - 1)));
      info->Text = text;
      break;
    }
    case 14: info->Flags = uint16_t(On(value) ? info->Flags | kElemFlow : info->Flags & ~kElemFlow); break;
    case 15: SetBit(style, ES_MULTILINE, On(value)); break;
    case 16: SetBit(style, WS_VSCROLL, On(value)); break;
    case 17: SetBit(style, WS_HSCROLL, On(value)); break;
    case 18: info->MaxLength = PropNumber(Text(value)); break;
    case 20: info->SetValidatorType(value ? *static_cast<int16_t*>(value) : 0); break;
    case 21: info->SetValidatorPic(Text(value)); break;
    case 25: {
      const int16_t n = value ? *static_cast<int16_t*>(value) : 0;
      // 0 is centre, 1 left, anything else right. CreatePropInfo maps the style back to the same
      // numbers, so the two must change together.
      style = (style & ~kAlignBits) | (n == 0 ? ES_CENTER : n == 1 ? ES_LEFT : ES_RIGHT);
      break;
    }
    case 26: {
      const int16_t n = value ? *static_cast<int16_t*>(value) : 0;
      // 0 leaves letters alone, 1 makes them lower case, anything else upper case; CreatePropInfo
      // reports the last as 2.
      style = (style & ~kCaseBits) | (n == 0 ? 0 : n == 1 ? ES_LOWERCASE : ES_UPPERCASE);
      break;
    }
    case 27: SetBit(style, ES_OEMCONVERT, On(value)); break;
    case 28: SetBit(style, ES_PASSWORD, On(value)); break;
    case 29: SetBit(style, ES_READONLY, On(value)); break;
    // An unknown id leaves before Recreate, so the window is not rebuilt for nothing.
    default: return 0;
  }
  // Some styles, such as ES_MULTILINE, take effect only when a text box is created, so the window
  // is made anew.
  Recreate();
  return 1;
}

VFormInfo* VEditElem::CreatePropInfo() {
  VFormInfo* form = VDocElem::CreatePropInfo();
  VEditElemInfo* info = EditInfo();
  const uint32_t style = info->Attr.Style;
  form->SetFieldValue("1", const_cast<char*>(info->Text.Val()));
  const struct {
    const char* id;
    bool on;
  } bits[] = {{"15", (style & ES_MULTILINE) != 0}, {"16", (style & WS_VSCROLL) != 0},
              {"17", (style & WS_HSCROLL) != 0},   {"27", (style & ES_OEMCONVERT) != 0},
              {"28", (style & ES_PASSWORD) != 0},  {"29", (style & ES_READONLY) != 0},
              {"14", (info->Flags & kElemFlow) != 0}};
  for (const auto& b : bits) {
    // The switches travel as 16-bit numbers, the form in which SetProp reads them back.
    int16_t n = b.on ? 1 : 0;
    form->SetFieldValue(b.id, &n);
  }
  AString length;
  // Appending to an empty string turns the limit into decimal text, which SetProp parses again
  // with PropNumber.
  length += info->MaxLength;
  form->SetFieldValue("18", const_cast<char*>(length.Val()));
  const uint32_t align = style & kAlignBits;
  int16_t alignment = align == ES_CENTER ? 0 : align == ES_LEFT ? 1 : 2;
  form->SetFieldValue("25", &alignment);
  int16_t letters = (style & ES_LOWERCASE) ? 1 : (style & ES_UPPERCASE) ? 2 : 0;
  form->SetFieldValue("26", &letters);
  return form;
}

// The new window takes its text from the description, so typing survives only if UpdateInfo has
// read it before. PlayEvent does so ahead of each script run.
void VEditElem::Recreate() {
  SetBit(Info->Attr.Style, kStyleDisabled, (Info->Flags & kElemDisabled) != 0);
  Destroy();
  SetupFromInfo(0);
  Create();
  // Done after Create, so that in a designer the new window is disabled whatever its own flag
  // says.
  if (GetParentDesignMode()) SetEnableState(0);
  if (VFormWindow* canvas = Canvas()) {
    TRect frame = VFormWindow::GetElemFrameRect(Info);
    // The repainted area must cover the frame's line as well: with a line width of 3, each side
    // grows by 5.
    const int grow = 2 + Info->Frame.LineWidth;
    canvas->InvalidateRect(TRect(frame.left - grow, frame.top - grow, frame.right + grow,
                                 frame.bottom + grow), 1);
  }
}

// ---- Scripts ----

VBaseContext* VEditElem::CreateContext() { return new VElemContext(Info, this); }

void VEditElem::FillVESRef(VESRef* ref) {
  VDocElem::FillVESRef(ref);
  // The base returns quietly on null, so the check is needed again before the edit field's own
  // names are added.
  if (!ref) return;
  for (const char* m : kEditMethods) ref->Methods.Add(new AString(m));
  for (const char* p : kEditProperties) ref->Properties.Add(new AString(p));
}

// Registered while panekit is loaded.
namespace {
struct Registration {
  // The constructor of the file-level object below does the registering, so no other code has to
  // call it.
  Registration() { VFormWindow::SetElemMaker(kElemEdit, &VEditElem::Make); }
} gRegistration;
}  // namespace
