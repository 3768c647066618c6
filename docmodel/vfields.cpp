/*
 * Gives the five plain field kinds (text, choice list, list, check box and button) their starting
 * state, copying, stream records and value access. Each kind's Pack and UnPack run the base
 * field's version first and then handle the kind's own members in one order, which has to stay the
 * same on both sides. Raw values arrive through SetValue and script values through SetVRTType or
 * SetVRTProp, and both land in the same members. The two list kinds share the selection helpers at
 * the top, which take an index outside the items as no choice. A static counter per kind follows
 * its live objects.
 */
#include "vfields.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "dmstream.h"
#include "dmtext.h"

int32_t VEditElemInfo::Instances = 0;
int32_t VComboBoxInfo::Instances = 0;
int32_t VListBoxInfo::Instances = 0;
int32_t VCheckBoxInfo::Instances = 0;
int32_t VButtonInfo::Instances = 0;

namespace {

constexpr unsigned kEditTextMax = 255;
constexpr int kCheckBoxId = 1001;
constexpr int kButtonId = 1000;
constexpr int16_t kButtonAction = 100;

// The rectangle constructors' placement: corners exchanged when the first is greater.
void Place(VElemAttr& attr, VPoint a, VPoint b) {
  // The points are exchanged whole, so width and height come from one ordered pair. Corners (110,
  // 40) and (10, 20), once exchanged, give X 10, Y 20, W 100 and H 20.
  if (a > b) std::swap(a, b);
  attr.X = a.x;
  attr.Y = a.y;
  attr.W = b.x - a.x;
  attr.H = b.y - a.y;
}

void SetBox(VElemAttr& attr, int x, int y, int w, int h) {
  attr.X = x;
  attr.Y = y;
  attr.W = w;
  attr.H = h;
}

// Copies the two bytes instead of casting the pointer, so the caller's buffer need not be aligned
// for int16_t. The pointer must not be null; both callers test it first.
int16_t Value16(const void* value) {
  int16_t v = 0;
  std::memcpy(&v, value, sizeof v);
  return v;
}

// Reads into a local string first, so a failed read leaves `text` with its former content.
bool ReadText(APack* pack, AString& text) {
  AString read;
  if (!dm::ReadString(pack, read)) return false;
  text = read;
  return true;
}

bool ReadWord(APack* pack, int16_t& word) { return dm::Read16(pack, word); }

// The strings are duplicated because each vector owns its items; with shared pointers two vectors
// would delete the same string. Whatever `to` held is dropped first.
void CopyItems(ATVector<AString>& to, ATVector<AString>& from) {
  to.RemoveAll();
  for (int i = 0; i < from.Count(); ++i) to.Add(new AString(from[static_cast<short>(i)]));
}

// --- What the choice list and the list share: items and a selection into them.

AString* SelectedItem(ATVector<AString>& items, int16_t selection) {
  // An empty list has no usable index, so even selection 0 gives null until an item is added. The
  // returned string still belongs to the vector.
  if (selection < 0 || selection >= items.Count()) return nullptr;
  return &items[selection];
}

// A value that fits no item leaves the selection as it was, be it a number out of range or an
// unmatched string. Fractions are cut: with 3 items, 2.7 selects item 2, while 3 and -1 are
// ignored. Of several equal items the lowest index wins.
void SelectByScript(ATVector<AString>& items, int16_t& selection, VRTType& value) {
  if (value.IsNumber()) {
    if (value.num >= 0 && value.num < items.Count()) selection = static_cast<int16_t>(value.num);
    return;
  }
  for (int i = 0; i < items.Count(); ++i) {
    if (items[static_cast<short>(i)] == value.GetString()) {
      selection = static_cast<int16_t>(i);
      return;
    }
  }
}

void SelectedToScript(ATVector<AString>& items, int16_t selection, VRTType& out) {
  if (AString* item = SelectedItem(items, selection)) out.SetString(item->Val());
}

// Item "red" at selection 2 gives "red[2]", cut by snprintf where needed so that the terminator
// still fits.
void ChoiceText(ATVector<AString>& items, int16_t selection, char* out, unsigned size) {
  if (!out || size == 0) return;
  if (AString* item = SelectedItem(items, selection))
    std::snprintf(out, size, "%s[%d]", item->Val(), selection);
  else
    dm::CopyCut(out, size, kNothingChosen);
}

int ItemsHave(ATVector<AString>& items, const char* text, int exact) {
  for (int i = 0; i < items.Count(); ++i)
    if (dm::HasText(items[static_cast<short>(i)], text, exact)) return 1;
  return 0;
}

// Each item whole with a comma after it, while it fits before the terminator.
void JoinItems(ATVector<AString>& items, char* out, unsigned size) {
  if (!out || size == 0) return;
  size_t length = 0;
  out[0] = 0;
  for (int i = 0; i < items.Count(); ++i) {
    const AString& item = items[static_cast<short>(i)];
    // The 1 counts the comma, and >= keeps a place for the terminator. With size 8, "abc" and "de"
    // give "abc,de,", which is 7 characters; a following "f" would bring the sum to 9, so the loop
    // ends. Shorter items after that one are not tried.
    if (length + item.Len() + 1 >= size) break;
    std::memcpy(out + length, item.Val(), item.Len());
    length += item.Len();
    out[length++] = ',';
    out[length] = 0;
  }
}

// The edit field's style properties by name; 0 for any other name.
uint32_t EditStyleBit(const char* name) {
  // Zero can serve as the answer for an unknown name because each of the four bits is itself not
  // zero.
  if (dm::SameWord(name, "readonly")) return kEditReadOnly;
  if (dm::SameWord(name, "multiline")) return kEditMultiLine;
  if (dm::SameWord(name, "vscroll")) return kEditVScroll;
  if (dm::SameWord(name, "hscroll")) return kEditHScroll;
  return 0;
}

}  // namespace

// --- VEditElemInfo

VEditElemInfo::VEditElemInfo() : MaxLength(255), Validator(new VValidator) {
  classId = kIdEditElemInfo;
  Kind = kElemEdit;
  Attr.Style = kEditStyle;
  SetBox(Attr, 10, 10, 100, 20);
  Frame.Style = kFrameRect;
  // Counted here and not in the corner constructor, which delegates to this one; counting in both
  // would leave the counter one too high after the field is destroyed.
  ++Instances;
}

VEditElemInfo::VEditElemInfo(VPoint topLeft, VPoint bottomRight) : VEditElemInfo() {
  Place(Attr, topLeft, bottomRight);
}

// The copy makes a validator of its own, since each field's destructor deletes the one it holds.
// It also counts itself, to match the decrement in the destructor.
VEditElemInfo::VEditElemInfo(VEditElemInfo& other)
    : VDocElemInfo(other), Text(other.Text), MaxLength(other.MaxLength),
      Validator(new VValidator(other.Validator)) {
  classId = kIdEditElemInfo;
  Kind = kElemEdit;
  ++Instances;
}

VEditElemInfo::~VEditElemInfo() {
  delete Validator;
  --Instances;
}

void VEditElemInfo::Pack(APack* pack) const {
  if (!pack) return;
  VDocElemInfo::Pack(pack);
  Text.Pack(pack);
  dm::Write16(pack, MaxLength);
  Validator->Pack(pack);
}

void VEditElemInfo::UnPack(APack* pack) {
  VDocElemInfo::UnPack(pack);
  // Each read runs only when the one before it succeeded, so after a failure the later members
  // keep what they had. The base field's result comes first in the chain.
  bool ok = IsValid() && ReadText(pack, Text) && ReadWord(pack, MaxLength);
  if (ok) {
    Validator->UnPack(pack);
    // The validator tells of a failed read through its own validity flag, so it is asked after
    // reading and its answer decides for the whole field.
    ok = Validator->IsValid() != 0;
  }
  // Done after a failed read too. A stored style of 0x54010080 becomes 0x54010000.
  Attr.Style &= ~kEditAutoHScroll;
  SetValid(ok);
}

// A null pointer leaves the text alone, unlike SetTextValue, where null empties it.
void VEditElemInfo::SetValue(void* value) {
  if (value) Text = static_cast<const char*>(value);
}

void VEditElemInfo::SetVRTType(VRTType& value) {
  if (value.IsString()) {
    Text = value.GetString();
    return;
  }
  // Wide enough for any double in "%.2f".
  char text[400];
  // The remainder is 0 for whole numbers, negative ones included: 3 gives "3", -3 gives "-3" and
  // 2.5 gives "2.50".
  const char* format = std::fmod(value.num, 1.0) == 0 ? "%.0f" : "%.2f";
  const int n = std::snprintf(text, sizeof text, format, value.num);
  // The largest doubles print more than 300 digits, so the cut is made in the buffer before Text
  // takes the characters.
  if (n > static_cast<int>(kEditTextMax)) text[kEditTextMax] = 0;
  Text = n < 0 ? "" : text;
}

void VEditElemInfo::GetVRTType(VRTType& out) { out.SetString(Text.Val()); }

int VEditElemInfo::SetVRTProp(const char* name, VRTType& value) {
  // The base field sees the name first, so a name it accepts does not reach the checks below.
  if (VDocElemInfo::SetVRTProp(name, value)) return 1;
  if (dm::SameWord(name, "value")) {
    SetVRTType(value);
    return 1;
  }
  const uint32_t bit = EditStyleBit(name);
  // A style name given with a string value is refused with 0, just like an unknown name.
  if (!bit || !value.IsNumber()) return 0;
  // Any number other than 1 clears the bit, so 2 or 0.5 act as 0 does. The remaining style bits
  // are untouched.
  Attr.Style = value.num == 1 ? (Attr.Style | bit) : (Attr.Style & ~bit);
  return 1;
}

int VEditElemInfo::GetVRTProp(const char* name, VRTType& out) {
  if (VDocElemInfo::GetVRTProp(name, out)) return 1;
  if (dm::SameWord(name, "value")) {
    GetVRTType(out);
    return 1;
  }
  // The answer comes from the style word itself, so bits that arrived with a stored record are
  // reported like those set by a script.
  const uint32_t bit = EditStyleBit(name);
  if (!bit) return 0;
  out.SetNumber((Attr.Style & bit) ? 1 : 0);
  return 1;
}

void VEditElemInfo::GetStringValue(char* out, unsigned size) { dm::CopyCut(out, size, Text.Val()); }

int VEditElemInfo::SearchString(const char* text, int exact) { return dm::HasText(Text, text, exact); }

void VEditElemInfo::GetContentsAsString(char* out, unsigned size) {
  dm::CopyCut(out, size, Text.Val());
}

// Adds the kind's fixed bits to the caller's style and clears none of those already there. The
// other kinds do the same with their own constants.
void VEditElemInfo::AddStyleBits(uint32_t& style) { style |= kEditStyle; }

void VEditElemInfo::SetTextValue(const char* text) { Text = text ? text : ""; }

// --- VComboBoxInfo

VComboBoxInfo::VComboBoxInfo() : TextLimit(10), Items(1), Selection(0) {
  // With no items yet, Selection 0 means nothing is chosen. The first AddString then makes its
  // item the chosen one without changing Selection.
  classId = kIdComboBoxInfo;
  Kind = kElemCombo;
  Attr.Style = kComboStyle;
  SetBox(Attr, 10, 10, 100, 20);
  ++Instances;
}

VComboBoxInfo::VComboBoxInfo(VPoint topLeft, VPoint bottomRight) : VComboBoxInfo() {
  Place(Attr, topLeft, bottomRight);
}

VComboBoxInfo::VComboBoxInfo(VComboBoxInfo& other)
    : VDocElemInfo(other), TextLimit(other.TextLimit), Items(1), Selection(other.Selection) {
  classId = kIdComboBoxInfo;
  Kind = kElemCombo;
  CopyItems(Items, other.Items);
  ++Instances;
}

VComboBoxInfo::~VComboBoxInfo() { --Instances; }

void VComboBoxInfo::Pack(APack* pack) const {
  if (!pack) return;
  VDocElemInfo::Pack(pack);
  dm::Write16(pack, TextLimit);
  Items.Pack(pack);
  dm::Write16(pack, Selection);
}

void VComboBoxInfo::UnPack(APack* pack) {
  VDocElemInfo::UnPack(pack);
  // Kept apart from `ok` so that an unclean item list does not by itself stop the selection from
  // being read. It still makes the field not valid at the end.
  bool clean = true;
  const bool ok = IsValid() && ReadWord(pack, TextLimit) &&
                  dm::ReadList<AString>(pack, Items, clean) && ReadWord(pack, Selection);
  SetValid(ok && clean);
}

void VComboBoxInfo::SetValue(void* value) {
  // The index is stored without a range check. One outside the items makes Selected return null
  // and GetStringValue show the nothing-chosen text, until enough items exist.
  if (value) Selection = Value16(value);
}

void VComboBoxInfo::SetVRTType(VRTType& value) { SelectByScript(Items, Selection, value); }
void VComboBoxInfo::GetVRTType(VRTType& out) { SelectedToScript(Items, Selection, out); }

int VComboBoxInfo::SetVRTProp(const char* name, VRTType& value) {
  return dm::SetValueProp(*this, name, value);
}

int VComboBoxInfo::GetVRTProp(const char* name, VRTType& out) {
  return dm::GetValueProp(*this, name, out);
}

void VComboBoxInfo::GetStringValue(char* out, unsigned size) {
  ChoiceText(Items, Selection, out, size);
}

int VComboBoxInfo::SearchString(const char* text, int exact) { return ItemsHave(Items, text, exact); }

void VComboBoxInfo::GetContentsAsString(char* out, unsigned size) { JoinItems(Items, out, size); }

void VComboBoxInfo::AddStyleBits(uint32_t& style) { style |= kComboStyle; }

// The vector owns the new string once Add returns kVectorOk; on any other result it still belongs
// to this method and is deleted. A null text is added as an empty item.
void VComboBoxInfo::AddString(const char* text) {
  auto* item = new AString(text ? text : "");
  if (Items.Add(item) != kVectorOk) delete item;
}

void VComboBoxInfo::MyAddString(VRTType& value) {
  if (value.IsString()) AddString(value.GetString());
}

const AString* VComboBoxInfo::Selected() { return SelectedItem(Items, Selection); }

// --- VListBoxInfo

VListBoxInfo::VListBoxInfo() : Items(1), Selection(0) {
  classId = kIdListBoxInfo;
  Kind = kElemList;
  Attr.Style = kListStyle;
  SetBox(Attr, 1, 1, 10, 10);
  // A new list holds one placeholder item, and Selection 0 points at it. AddString appends behind
  // the placeholder, while SetValue removes it along with the other items.
  AddString(kListEmptyItem);
  ++Instances;
}

VListBoxInfo::VListBoxInfo(VPoint topLeft, VPoint bottomRight) : VListBoxInfo() {
  Place(Attr, topLeft, bottomRight);
}

// Does not go through the default constructor, which would add the placeholder item; the copy's
// items come from `other` alone.
VListBoxInfo::VListBoxInfo(VListBoxInfo& other)
    : VDocElemInfo(other), Items(1), Selection(other.Selection) {
  classId = kIdListBoxInfo;
  Kind = kElemList;
  CopyItems(Items, other.Items);
  ++Instances;
}

VListBoxInfo::~VListBoxInfo() { --Instances; }

void VListBoxInfo::Pack(APack* pack) const {
  if (!pack) return;
  VDocElemInfo::Pack(pack);
  Items.Pack(pack);
  dm::Write16(pack, Selection);
}

void VListBoxInfo::UnPack(APack* pack) {
  VDocElemInfo::UnPack(pack);
  bool clean = true;
  const bool ok = IsValid() && dm::ReadList<AString>(pack, Items, clean) && ReadWord(pack, Selection);
  SetValid(ok && clean);
}

// Selection is not adjusted, so after the replacement it can name a different item or, when there
// are fewer, none. A null pointer keeps the old items.
void VListBoxInfo::SetValue(void* value) {
  if (!value) return;
  // Cut on a copy: callers may hand in constant texts.
  std::string text(static_cast<const char*>(value));
  Items.RemoveAll();
  size_t start = 0;
  // In "one\r\n\r\ntwo" the pieces start at 0, 4, 5, 6 and 7. Those at 4, 5 and 6 are empty and
  // skipped, which leaves "one" and "two".
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    const size_t stop = end == std::string::npos ? text.size() : end;
    if (stop > start) AddString(text.substr(start, stop - start).c_str());
    // Steps over one separator. After the last piece this passes the end of the text and stops the
    // loop.
    start = stop + 1;
  }
}

void VListBoxInfo::SetVRTType(VRTType& value) { SelectByScript(Items, Selection, value); }
void VListBoxInfo::GetVRTType(VRTType& out) { SelectedToScript(Items, Selection, out); }

int VListBoxInfo::SetVRTProp(const char* name, VRTType& value) {
  return dm::SetValueProp(*this, name, value);
}

int VListBoxInfo::GetVRTProp(const char* name, VRTType& out) {
  return dm::GetValueProp(*this, name, out);
}

void VListBoxInfo::GetStringValue(char* out, unsigned size) {
  ChoiceText(Items, Selection, out, size);
}

int VListBoxInfo::SearchString(const char* text, int exact) { return ItemsHave(Items, text, exact); }

void VListBoxInfo::GetContentsAsString(char* out, unsigned size) { JoinItems(Items, out, size); }

void VListBoxInfo::AddStyleBits(uint32_t& style) { style |= kListStyle; }

void VListBoxInfo::AddString(const char* text) {
  auto* item = new AString(text ? text : "");
  if (Items.Add(item) != kVectorOk) delete item;
}

void VListBoxInfo::MyAddString(VRTType& value) {
  if (value.IsString()) AddString(value.GetString());
}

const AString* VListBoxInfo::Selected() { return SelectedItem(Items, Selection); }

// --- VCheckBoxInfo

VCheckBoxInfo::VCheckBoxInfo() : Caption(kCheckCaption), State(0) {
  classId = kIdCheckBoxInfo;
  Kind = kElemCheck;
  Attr.Style = kCheckStyle;
  Attr.Id = kCheckBoxId;
  SetBox(Attr, 1, 1, 10, 10);
  ++Instances;
}

VCheckBoxInfo::VCheckBoxInfo(VPoint topLeft, VPoint bottomRight) : VCheckBoxInfo() {
  Place(Attr, topLeft, bottomRight);
}

VCheckBoxInfo::VCheckBoxInfo(VCheckBoxInfo& other)
    : VDocElemInfo(other), Caption(other.Caption), State(other.State) {
  classId = kIdCheckBoxInfo;
  Kind = kElemCheck;
  ++Instances;
}

VCheckBoxInfo::~VCheckBoxInfo() { --Instances; }

void VCheckBoxInfo::Pack(APack* pack) const {
  if (!pack) return;
  VDocElemInfo::Pack(pack);
  Caption.Pack(pack);
  dm::Write16(pack, State);
}

void VCheckBoxInfo::UnPack(APack* pack) {
  VDocElemInfo::UnPack(pack);
  // The order is that of Pack, and a caption that cannot be read leaves State unread and
  // unchanged.
  SetValid(IsValid() && ReadText(pack, Caption) && ReadWord(pack, State));
}

void VCheckBoxInfo::SetValue(void* value) {
  if (value && Value16(value) != 0) State = 1;
}

void VCheckBoxInfo::SetVRTType(VRTType& value) {
  // Any number other than 0 is stored as exactly 1, because GetVRTType and GetStringValue compare
  // State with 1. A script value of 5 thus reads back as 1.
  if (value.IsNumber()) State = value.num != 0 ? 1 : 0;
}

void VCheckBoxInfo::GetVRTType(VRTType& out) { out.SetNumber(State == 1 ? 1 : 0); }

int VCheckBoxInfo::SetVRTProp(const char* name, VRTType& value) {
  return dm::SetValueProp(*this, name, value);
}

int VCheckBoxInfo::GetVRTProp(const char* name, VRTType& out) {
  return dm::GetValueProp(*this, name, out);
}

void VCheckBoxInfo::GetStringValue(char* out, unsigned size) {
  // The caption is passed as an argument and not as part of the format, so a percent sign in it
  // prints as it stands.
  if (out && size) std::snprintf(out, size, State == 1 ? "[X] %s" : "[ ] %s", Caption.Val());
}

int VCheckBoxInfo::SearchString(const char* text, int exact) {
  return dm::HasText(Caption, text, exact);
}

void VCheckBoxInfo::GetContentsAsString(char* out, unsigned size) {
  dm::CopyCut(out, size, Caption.Val());
}

void VCheckBoxInfo::AddStyleBits(uint32_t& style) { style |= kCheckStyle; }

// --- VButtonInfo

VButtonInfo::VButtonInfo() : Caption(kButtonCaption), Action(kButtonAction) {
  classId = kIdButtonInfo;
  Kind = kElemButton;
  Attr.Style = kButtonStyle;
  Attr.Id = kButtonId;
  SetBox(Attr, 1, 1, 10, 10);
  ++Instances;
}

VButtonInfo::VButtonInfo(VPoint topLeft, VPoint bottomRight) : VButtonInfo() {
  Place(Attr, topLeft, bottomRight);
}

VButtonInfo::VButtonInfo(VButtonInfo& other)
    : VDocElemInfo(other), Caption(other.Caption), Action(other.Action) {
  classId = kIdButtonInfo;
  Kind = kElemButton;
  ++Instances;
}

VButtonInfo::~VButtonInfo() { --Instances; }

void VButtonInfo::Pack(APack* pack) const {
  if (!pack) return;
  VDocElemInfo::Pack(pack);
  // The number goes before the text here, the reverse of the check box, so UnPack has to read the
  // action first as well.
  dm::Write16(pack, Action);
  Caption.Pack(pack);
}

void VButtonInfo::UnPack(APack* pack) {
  VDocElemInfo::UnPack(pack);
  SetValid(IsValid() && ReadWord(pack, Action) && ReadText(pack, Caption));
}

int VButtonInfo::SetVRTProp(const char* name, VRTType& value) {
  return dm::SetValueProp(*this, name, value);
}

int VButtonInfo::GetVRTProp(const char* name, VRTType& out) {
  return dm::GetValueProp(*this, name, out);
}

// Shows the default caption whatever Caption holds; the button's own text comes from
// GetContentsAsString.
void VButtonInfo::GetStringValue(char* out, unsigned size) {
  std::string text = std::string("[ ") + kButtonCaption + " ]";
  dm::CopyCut(out, size, text.c_str());
}

// Searches the button's own caption, not the fixed text that GetStringValue gives.
int VButtonInfo::SearchString(const char* text, int exact) { return dm::HasText(Caption, text, exact); }

void VButtonInfo::GetContentsAsString(char* out, unsigned size) {
  dm::CopyCut(out, size, Caption.Val());
}

void VButtonInfo::AddStyleBits(uint32_t& style) { style |= kButtonStyle; }
