// The field window base: property-sheet values, enable and pseudo-disable, pop-up help,
// the field's frame and the font commands.
#include "vdocelem.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "a_pack.h"
#include "gxstream.h"
#include "postkit.h"
#include "vbaseformview.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vsheetlink.h"

// Gives the field classes their common base: what a field is lives in its info, and the window,
// when there is one, is brought into line after each change that shows. SetProp and GetProp
// translate numbered properties to and from the info, and CreatePropInfo lays the same values out
// as a form. Derived fields call the base SetProp first and handle the ids it answers with 0. The
// font commands edit the info's font record and go through ApplyFont to property 50, the one place
// here where a changed record reaches the window.
int16_t VDocElem::Id = 100;
void* VDocElem::Parent_ptr = nullptr;

namespace {

// "Поле ", " - " and the kinds' names, in code page 1251.
constexpr char kField[] = "\xCF\xEE\xEB\xE5 ";
// Indexed by the info's Kind. Entry 0 is null, so a reader must keep to 1 to 8, as PopHelpText
// does.
const char* const kKindNames[] = {
    nullptr,
    "\xD0\xE5\xE4\xE0\xEA\xF2\xEE\xF0 ( Edit )",
    "\xD1\xEF\xE8\xF1\xEE\xEA \xE2\xFB\xE1\xEE\xF0\xE0 ( Combo Box )",
    "\xD1\xEF\xE8\xF1\xEE\xEA ( List Box )",
    "\xCF\xE5\xF0\xE5\xEA\xEB\xFE\xF7\xE0\xF2\xE5\xEB\xFC ( Check Box )",
    "\xCA\xED\xEE\xEF\xEA\xE0 ( Button )",
    "\xD2\xE0\xE1\xEB\xE8\xF6\xE0",
    "\xD1\xF1\xFB\xEB\xEA\xE0 \xED\xE0 \xE2\xED\xE5\xF8\xED\xE8\xE9 \xF4\xE0\xE9\xEB",
    "\xCF\xEE\xE4\xEF\xE8\xF1\xFC",
};
constexpr char kRoute[] = "\xCC\xE0\xF0\xF8\xF0\xF3\xF2: ";
constexpr char kFilledSeveral[] = "\xC7\xE0\xEF\xEE\xEB\xED\xFF\xEB\xE8: ";
constexpr char kFilledOne[] = "\xC7\xE0\xEF\xEE\xEB\xED\xE8\xEB: ";
constexpr char kDescription[] = "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5: ";
constexpr char kAnd[] = " \xE8 ";

AString DisplayName(const PKAddress& list, int index) {
  PKAddressInfo info;
  list.GetInfo(&info, index);
  // An entry without a name is shown by its address. The index has to be below the list's count,
  // which callers check.
  return info.Name.Len() ? info.Name : info.Address;
}

// The names joined with ", " and " и " before the last, closed with ".".
void AppendNames(AString& text, const PKAddress& list) {
  const int n = list.Count();
  // For three names, index 0 is followed by the comma (0 + 2 < 3), index 1 by kAnd and index 2 by
  // nothing. An empty list would leave a lone full stop, so callers test the count first.
  for (int i = 0; i < n; ++i) {
    text += DisplayName(list, i);
    if (i + 2 < n) text += ", ";
    else if (i + 1 < n) text += kAnd;
  }
  text += ".";
}

// A null id or one that doesn't start with a number gives 0, which no property uses, so it falls
// to the default case.
int PropId(const char* id) { return id ? std::atoi(id) : 0; }

void SetFlag(uint16_t& flags, uint16_t bit, bool on) {
  // The operators work in int, so the result is cut back to the 16 bits of the flags.
  flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
}

const char* Text(void* value) { return value ? static_cast<const char*>(value) : ""; }

AString Decimal(int n) {
  AString s;
  // The number is narrowed to 16 bits before it is appended, so values have to lie within -32768
  // to 32767.
  s += static_cast<int16_t>(n);
  return s;
}

}  // namespace

// Reads leading decimal digits and limits them to 16 bits: "12abc" gives 12, "70000" gives 32767,
// and null or "abc" gives 0. A number too long even for strtoll comes back as its largest or
// smallest value and is limited in the same way.
int16_t PropNumber(const char* text) {
  if (!text) return 0;
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 10);
  if (end == text) return 0;
  if (n < INT16_MIN) return INT16_MIN;
  if (n > INT16_MAX) return INT16_MAX;
  return static_cast<int16_t>(n);
}

VDocElem::VDocElem(VDocElemInfo* info) : Info(info), TimerFlag(0), AutoUpdate(1), PseudoDisable(0) {}
VDocElem::~VDocElem() = default;

TWindow* VDocElem::GetWindowPtr() { return nullptr; }
void VDocElem::SetNewSize(const VRect&) {}
VDrawTool* VDocElem::CreateDrawTool() { return nullptr; }
VRect VDocElem::GetDocElemRect() { return VRect(); }
void VDocElem::SetValue(void*) {}
void VDocElem::GetValue(void*) {}
void VDocElem::ValIsChanged() {}
void VDocElem::Recreate() {}
void VDocElem::SetReadOnly() { SetPseudoDisable(1); }
void VDocElem::UpdateInfo() {}
void VDocElem::PreSave() {}
int VDocElem::GetPseudoDisable() { return PseudoDisable; }
void VDocElem::SetPseudoDisable(int on) { PseudoDisable = static_cast<int16_t>(on); }
void VDocElem::FontColor() {}
void VDocElem::BackColor() {}

void VDocElem::SetEnableState(int enable) {
  uint32_t& style = Info->Attr.Style;
  // The bit is kept in the info even without a window. It is separate from the kElemDisabled flag,
  // which property 32 sets.
  style = enable ? style & ~kStyleDisabled : style | kStyleDisabled;
  if (TWindow* w = GetWindowPtr(); w && w->HWindow) w->SetStyle(style);
}

int VDocElem::Contains(VPoint p) {
  const VElemAttr& a = Info->Attr;
  // Uses the full width and height: X 10 and W 50 reach to 60, one more than the right edge the
  // button's GetDocElemRect gives.
  return VRect(a.X, a.Y, a.X + a.W, a.Y + a.H).Contains(p);
}

int VDocElem::GetParentDesignMode() {
  TWindow* w = GetWindowPtr();
  // A field with no window object, or with a parent that is no form canvas, counts as not being
  // designed.
  auto* canvas = w ? dynamic_cast<VFormWindow*>(w->Parent) : nullptr;
  return canvas && canvas->ViewKind() == kViewDesigner ? 1 : 0;
}

void VDocElem::RedrawFrame() {
  TWindow* w = GetWindowPtr();
  if (!w || !w->Parent || !w->Parent->HWindow) return;
  // The frame lies one pixel outside the field's rectangle, so it is drawn on the parent and not
  // in the field's own window.
  TClientDC dc(*w->Parent);
  DrawSelfFrame(dc);
}

// Writes the info first and then the window, if one exists. The result 1 means the id is known,
// even when a null value changed nothing; 0 leaves the id to the derived class. What value must
// point to depends on the id: text for 2 to 5, 100 and 105, a byte for 31 and 32, 16 bits for 106,
// and a PKAddress for 103 and 107 to 110.
int VDocElem::SetProp(const char* id, void* value) {
  VElemAttr& a = Info->Attr;
  TWindow* w = GetWindowPtr();
  const bool window = w && w->HWindow;
  switch (PropId(id)) {
    case 2: case 3:
      (PropId(id) == 2 ? a.X : a.Y) = PropNumber(Text(value));
      // Moves the window without resizing it; the zeros are ignored because of SWP_NOSIZE, as they
      // are for the position under SWP_NOMOVE below.
      if (window) w->SetWindowPos(nullptr, a.X, a.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return 1;
    case 4: case 5:
      (PropId(id) == 4 ? a.W : a.H) = PropNumber(Text(value));
      if (window) w->SetWindowPos(nullptr, 0, 0, a.W, a.H, SWP_NOMOVE | SWP_NOZORDER);
      return 1;
    case 12:
      Info->Frame.SetProp("12", value);
      RedrawFrame();
      return 1;
    case 31: SetFlag(Info->Flags, kElemVisible, value && *static_cast<uint8_t*>(value)); return 1;
    case 32: SetFlag(Info->Flags, kElemDisabled, value && *static_cast<uint8_t*>(value)); return 1;
    // Takes the packed form of kLogFontBytes bytes that GetProp writes for the same id. The cached
    // font must be dropped before GetFont is called, or the window would get the old one again.
    case 50: {
      if (!value) return 1;
      AMemPack bytes;
      bytes.Write(value, kLogFontBytes);
      bytes.ResetRead();
      ReadLogFont(bytes, Info->LogFont);
      Info->FontCache = nullptr;  // shared: made again from the record
      if (window) w->SetWindowFont(*Info->GetFont(), true);
      return 1;
    }
    case 51: if (value) std::memcpy(&Info->TextColor, value, 4); return 1;
    case 52:
      if (!value) return 1;
      std::memcpy(&Info->BkColor, value, 4);
      // The info holds its own brush, so the old one is deleted before the new one takes its
      // place.
      delete Info->BkBrush;
      Info->BkBrush = new TBrush(TColor(Info->BkColor));
      // Asks for the window object alone, not its handle, so the colour is also passed on before
      // the window has been created.
      if (w) w->SetBkgndColor(TColor(Info->BkColor));
      return 1;
    case 53:
      Info->Frame.SetProp("53", value);
      RedrawFrame();
      return 1;
    // The frame knows this property as "51", a number that already means the text colour here, so
    // the field offers it as 57. GetProp translates it the same way.
    case 57:
      Info->Frame.SetProp("51", value);
      RedrawFrame();
      return 1;
    case 100: Info->Name = Text(value); return 1;
    // Accepted without storing anything, so a derived SetProp sees it as handled and stops.
    case 102: return 1;
    case 103: if (value) Info->Address = *static_cast<PKAddress*>(value); return 1;
    case 105: Info->HelpText = Text(value); return 1;
    case 106:
      SetFlag(Info->Flags, kElemExtra, value && *static_cast<int16_t*>(value));
      return 1;
    case 107: if (value) Info->WriteAccess = *static_cast<PKAddress*>(value); return 1;
    case 108: if (value) Info->VisibleAccess = *static_cast<PKAddress*>(value); return 1;
    case 109: if (value) Info->CopyList = *static_cast<PKAddress*>(value); return 1;
    case 110: if (value) Info->ReceiptList = *static_cast<PKAddress*>(value); return 1;
    default: return 0;
  }
}

// Copies out without any size check: the caller's buffer must hold kLogFontBytes bytes for 50,
// four for 51 and 52 and two for 53, and be a PKAddress for 103 and 107 to 110.
int VDocElem::GetProp(const char* id, void* out) {
  if (!out) return 0;
  switch (PropId(id)) {
    case 50: {
      AMemPack bytes;
      WriteLogFont(bytes, Info->LogFont);
      std::memcpy(out, bytes.GetData(), kLogFontBytes);
      return 1;
    }
    case 51: std::memcpy(out, &Info->TextColor, 4); return 1;
    case 52: std::memcpy(out, &Info->BkColor, 4); return 1;
    case 53: std::memcpy(out, &Info->Frame.Style, 2); return 1;  // the frame's style word
    case 57: return Info->Frame.GetProp("51", out);
    case 103: *static_cast<PKAddress*>(out) = Info->Address; return 1;
    case 107: *static_cast<PKAddress*>(out) = Info->WriteAccess; return 1;
    case 108: *static_cast<PKAddress*>(out) = Info->VisibleAccess; return 1;
    case 109: *static_cast<PKAddress*>(out) = Info->CopyList; return 1;
    case 110: *static_cast<PKAddress*>(out) = Info->ReceiptList; return 1;
    // The call is virtual, so a derived field fills in its own events, methods and properties.
    case 112: FillVESRef(static_cast<VESRef*>(out)); return 1;
    default: return 0;
  }
}

VFormInfo* VDocElem::CreatePropInfo() {
  auto* form = new VFormInfo;
  VGlobal* settings = GETGLOBAL();
  AMemPack* stream = settings ? settings->GetFormStream(Info->Kind) : nullptr;
  // Without its system form the property form is a bare new form.
  if (stream && stream->Length()) form->UnPack(stream);
    const VElemAttr& a = Info->Attr;
  const int numbers[] = {a.X, a.Y, a.W, a.H};
  const char* const ids[] = {"2", "3", "4", "5"};
  for (int i = 0; i < 4; ++i) {
    AString text = Decimal(numbers[i]);
    form->SetFieldValue(ids[i], const_cast<char*>(text.Val()));
  }
  // The flag bits become 16-bit values of 1 or 0, whatever their place in Flags.
  int16_t visible = Info->Flags & kElemVisible ? 1 : 0, disabled = Info->Flags & kElemDisabled ? 1 : 0;
  form->SetFieldValue("31", &visible);
  form->SetFieldValue("32", &disabled);
  form->SetFieldValue("100", const_cast<char*>(Info->Name.Val()));
  // The form shows just the first address. The count is tested because DisplayName needs a valid
  // index.
  AString first = Info->Address.Count() ? DisplayName(Info->Address, 0) : AString();
  form->SetFieldValue("103", const_cast<char*>(first.Val()));
  form->SetFieldValue("105", const_cast<char*>(Info->HelpText.Val()));
  int16_t extra = Info->Flags & kElemExtra ? 1 : 0;
  form->SetFieldValue("106", &extra);
  form->SetFieldValue("53", &Info->Frame.Style);
  AString width = Decimal(Info->Frame.LineWidth);
  form->SetFieldValue("12", const_cast<char*>(width.Val()));
  return form;
}

void VDocElem::RefreshPropSht() {
  // The sheet follows a field only while it is being designed; on a filled-in form its numbers are
  // left alone.
  if (!pk::SheetExists() || !GetParentDesignMode()) return;
  const VRect r = GetDocElemRect();
  const int values[] = {r.left, r.top, r.Width(), r.Height()};
  const char* const ids[] = {"2", "3", "4", "5"};
  for (int i = 0; i < 4; ++i) {
    AString text = Decimal(values[i]);
    pk::SheetSetPropValue(ids[i], const_cast<char*>(text.Val()));
  }
}

AString VDocElem::PopHelpText() const {
  AString text(kField);
  text += Info->Name;
  // Keeps the index inside kKindNames and away from its null entry; another kind leaves the name
  // without a suffix.
  if (Info->Kind >= 1 && Info->Kind <= 8) {
    text += " - ";
    text += kKindNames[Info->Kind];
  }
  // This part and the two after it start a new line of their own, so an empty one leaves no blank
  // line behind.
  if (Info->Address.Count()) {
    text += "\n";
    text += kRoute;
    AppendNames(text, Info->Address);
  }
  if (Info->FilledBy.Count()) {
    text += "\n";
    text += Info->FilledBy.Count() > 1 ? kFilledSeveral : kFilledOne;
    AppendNames(text, Info->FilledBy);
  }
  if (Info->HelpText.Len()) {
    text += "\n";
    text += kDescription;
    text += Info->HelpText;
  }
  return text;
}

void VDocElem::SetPopHelpText() {
  VGlobal* settings = GETGLOBAL();
  TWindow* help = settings ? settings->HelpWindow : nullptr;
  if (!help || !help->HWindow) return;
  AString text = PopHelpText();
  // SendMessage returns only after the help window has handled the text, so the local string
  // outlives its use. A posted message would carry a dangling pointer.
  help->SendMessage(kPopHelpMessage, 0, reinterpret_cast<LPARAM>(text.Val()));
}

void VDocElem::DrawSelfFrame(TDC& dc) {
  const VRect r = GetDocElemRect();
  // One pixel wider on every side: a field from 10 to 59 gets a frame from 9 to 60.
  VRect frame(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
  Info->Frame.SetBoundRect(frame);
  Info->Frame.Draw(dc, nullptr);
}

void VDocElem::ApplyFont() {
  AMemPack bytes;
  WriteLogFont(bytes, Info->LogFont);
  // The record has already been changed in place. Sending it through property 50 drops the cached
  // font and gives the window a new one, which changing the record alone wouldn't do.
  SetProp("50", const_cast<char*>(bytes.GetData()));
  if (TWindow* w = GetWindowPtr(); w && w->HWindow) w->Invalidate(true);
}

void VDocElem::FontUp() {
  VLogFont& f = Info->LogFont;
  // Windows uses the sign of lfHeight to tell cell height from character height, so the size grows
  // away from 0: 12 becomes 14 and -12 becomes -14.
  f.lfHeight += f.lfHeight >= 0 ? 2 : -2;
  // A width of 0 lets Windows choose one that suits the new height; an old width would distort the
  // letters.
  f.lfWidth = 0;
  ApplyFont();
}

void VDocElem::FontDown() {
  VLogFont& f = Info->LogFont;
  // Stops before 0, which Windows takes as the default height: 3 becomes 1 and -3 becomes -1,
  // while 2 and -2 stay as they are.
  if (f.lfHeight >= 0 && f.lfHeight - 2 > 0) f.lfHeight -= 2;
  else if (f.lfHeight < 0 && f.lfHeight + 2 < 0) f.lfHeight += 2;
  f.lfWidth = 0;
  ApplyFont();
}

void VDocElem::FontDefault() {
  // Without the global settings the record stays as it is and is simply applied again.
  if (VGlobal* settings = GETGLOBAL()) Info->LogFont = settings->DefaultLogFont;
  ApplyFont();
}

void VDocElem::FontBold() {
  VLogFont& f = Info->LogFont;
  f.lfWeight = f.lfWeight == 0 ? 700 : 400;
  f.lfWidth = 0;
  ApplyFont();
}

void VDocElem::FontItalic() {
  // Any value but 0 counts as italic and is switched off, so repeated calls alternate between 1
  // and 0.
  Info->LogFont.lfItalic = Info->LogFont.lfItalic ? 0 : 1;
  Info->LogFont.lfWidth = 0;
  ApplyFont();
}

void VDocElem::FontUnderline() {
  Info->LogFont.lfUnderline = Info->LogFont.lfUnderline ? 0 : 1;
  Info->LogFont.lfWidth = 0;
  ApplyFont();
}
