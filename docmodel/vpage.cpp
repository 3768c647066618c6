/*
 * Holds the common behaviour of form fields and pages: storing them, reading them back, script
 * access and lookup. A page packs its own data and then its decorations and fields, and UnPack
 * must read in exactly the order Pack writes. Reading stops at the first failure, and the outcome
 * is recorded with SetValid, so callers have to check IsValid afterwards. Scripts reach a field
 * through its named properties or through member tables, where the table of the field's kind comes
 * before the common one. Many virtual methods do nothing here and serve as defaults for the field
 * kinds.
 */
#include "vpage.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "dmstream.h"
#include "scriptkit.h"
#include "vbitmap.h"
#include "vglobal.h"
#include "vlink.h"
#include "vlinkfile.h"
#include "vroute.h"

// Each constructor raises its class's counter and the destructor lowers it, so these hold the
// numbers of live fields and pages.
int32_t VDocElemInfo::Instances = 0;
int32_t VFormPage::Instances = 0;

namespace {

// Script property names are Latin words compared without regard to letter case.
bool SameWord(const char* a, const char* b) {
  // A null matches nothing, not even another null.
  if (!a || !b) return false;
  // The casts matter for letters above 0x7F, which are negative where char is signed and would be
  // outside the range tolower accepts.
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // At least one word has ended here, so they are equal only if both have: "X" against "XY"
  // compares a terminator with Y and fails.
  return *a == *b;
}

// A number's whole part, toward zero, kept within the 32-bit range (NaN gives 0).
int WholePart(double value) {
  // NaN has to go first, because it fails both range comparisons and would reach the cast, which
  // is undefined for it. Otherwise 3e9 gives 2147483647 and -2.7 gives -2.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

bool ReadText(APack* pack, AString& text) {
  // Reading into a local leaves the caller's text as it was when the stream fails.
  AString read;
  if (!dm::ReadString(pack, read)) return false;
  text = read;
  return true;
}

bool ReadAddress(APack* pack, PKAddress& address) {
  // As in ReadText, the target is cleared only after the new address has been read whole.
  PKAddress read;
  read.UnPack(pack);
  if (!read.IsValid()) return false;
  address.Clear();
  address.Add(read);
  return true;
}

void ClearFont(VLogFont& font) { std::memset(&font, 0, sizeof font); }

}  // namespace

// --- VDocElemInfo

VDocElemInfo::VDocElemInfo()
    : Kind(kElemNone), FontCache(nullptr), BkColor(0xFFFFFF), TextColor(0), BkBrush(nullptr),
      Flags(kElemVisible | kElemExtra) {
  classId = kIdDocElemInfo;
  Frame.Style = kFrameNone;
  // The zeroed font stays in use when GETGLOBAL() returns null.
  ClearFont(LogFont);
  if (VGlobal* settings = GETGLOBAL()) LogFont = settings->DefaultLogFont;
  ++Instances;
}

// BkBrush is owned, so the copy starts with none; sharing the pointer would have two destructors
// delete the same brush.
VDocElemInfo::VDocElemInfo(VDocElemInfo& other)
    : AObject(other),
      Frame(other.Frame),
      Attr(other.Attr),
      Kind(kElemNone),
      FontCache(nullptr),
      LogFont(other.LogFont),
      BkColor(other.BkColor),
      TextColor(other.TextColor),
      BkBrush(nullptr),
      Flags(other.Flags) {
  classId = kIdDocElemInfo;
  ++Instances;
}

VDocElemInfo::~VDocElemInfo() {
  DeleteBrush();
  --Instances;
}

void VDocElemInfo::Pack(APack* pack) const {
  if (!pack) return;
  Name.Pack(pack);
  Address.Pack(pack);
  dm::Write16(pack, Kind);
  Frame.Pack(pack);
  // Every stored field is a visible, enabled window: its own visibility and enabling
  // live in Flags.
  uint32_t style = Attr.Style;
  // AddStyleBits is not const, hence the cast. It works on a local value, so the field's own
  // Attr.Style is not changed by packing.
  const_cast<VDocElemInfo*>(this)->AddStyleBits(style);
  // For example, 0x48000000 is stored as 0x50000000: the disabled bit goes and the visible bit
  // comes in.
  style = (style & ~kStyleDisabled) | kStyleVisible;
  VWindowAttr attr;
  attr.ExStyle = Attr.ExStyle;
  attr.Id = Attr.Id;
  attr.Style = style;
  attr.X = Attr.X;
  attr.Y = Attr.Y;
  attr.W = Attr.W;
  attr.H = Attr.H;
  WriteWindowAttr(*pack, attr);
  WriteLogFont(*pack, LogFont);
  WriteColor(*pack, BkColor);
  WriteColor(*pack, TextColor);
  dm::Write16(pack, Flags);
  Scripts.Pack(pack);
  HelpText.Pack(pack);
  FilledBy.Pack(pack);
  WriteAccess.Pack(pack);
  VisibleAccess.Pack(pack);
  CopyList.Pack(pack);
  ReceiptList.Pack(pack);
}

void VDocElemInfo::UnPack(APack* pack) {
  // Two separate results: ok turns false when the stream can't be read further and stops later
  // reads, while clean reports on list items without stopping them. The record is valid only if
  // both hold.
  bool clean = true;
  bool ok = pack && pack->IsValid() && ReadText(pack, Name) && ReadAddress(pack, Address);
  int16_t kind = 0;
  ok = ok && dm::Read16(pack, kind);
  if (ok) {
    Kind = static_cast<uint16_t>(kind);
    Frame.UnPack(pack);
    ok = Frame.IsValid() != 0;
  }
  VWindowAttr attr;
  // The assignment inside the condition carries a failure on to the steps below. Attr is filled
  // only after the whole block has been read, and its members that are not stored keep their
  // values.
  if (ok && (ok = ReadWindowAttr(*pack, attr) != 0)) {
    Attr.ExStyle = attr.ExStyle;
    Attr.Id = attr.Id;
    Attr.Style = attr.Style;
    Attr.X = attr.X;
    Attr.Y = attr.Y;
    Attr.W = attr.W;
    Attr.H = attr.H;
  }
  if (ok) ok = ReadLogFont(*pack, LogFont) != 0;
  ok = ok && ReadColor(*pack, BkColor) && ReadColor(*pack, TextColor);
  int16_t flags = 0;
  // The stream helper reads a signed value; the cast restores the same 16 bits, so -32768 becomes
  // 0x8000.
  if (ok && (ok = dm::Read16(pack, flags))) Flags = static_cast<uint16_t>(flags);
  ok = ok && dm::ReadList<VEventScript>(pack, Scripts, clean);
  ok = ok && ReadText(pack, HelpText) && ReadAddress(pack, FilledBy) &&
       ReadAddress(pack, WriteAccess) && ReadAddress(pack, VisibleAccess) &&
       ReadAddress(pack, CopyList) && ReadAddress(pack, ReceiptList);
  SetValid(ok && clean);
}

void VDocElemInfo::SetValue(void*) {}
void VDocElemInfo::GetValue(void*) {}
void VDocElemInfo::SetVRTType(VRTType&) {}
void VDocElemInfo::GetVRTType(VRTType&) {}

int VDocElemInfo::SetVRTProp(const char* name, VRTType& value) {
  if (!name) return 0;
  const bool visible = SameWord(name, "visible");
  const bool disable = SameWord(name, "disable");
  int* coordinate = SameWord(name, "X")   ? &Attr.X
                    : SameWord(name, "Y") ? &Attr.Y
                    : SameWord(name, "W") ? &Attr.W
                    : SameWord(name, "H") ? &Attr.H
                                          : nullptr;
  const bool frame = SameWord(name, "frame");
  // Unknown names leave before the value is looked at, so a derived kind can call this first and
  // then try its own names.
  if (!visible && !disable && !coordinate && !frame) return 0;
  if (!value.IsNumber()) return 0;
  const int number = WholePart(value.num);
  if (visible || disable) {
    const uint16_t bit = visible ? kElemVisible : kElemDisabled;
    // Tests the number itself and not its whole part, so 0.5 switches the bit on although
    // WholePart gives 0.
    Flags = static_cast<uint16_t>(value.num != 0 ? (Flags | bit) : (Flags & ~bit));
    return 1;
  }
  if (coordinate) {
    *coordinate = number;
    return 1;
  }
  // The frame style changes, yet the name stays open for the kinds.
  Frame.Style = static_cast<uint16_t>(number);
  return 0;
}

int VDocElemInfo::GetVRTProp(const char* name, VRTType& out) {
  if (!name) return 0;
  if (SameWord(name, "visible") || SameWord(name, "disable")) {
    const uint16_t bit = SameWord(name, "visible") ? kElemVisible : kElemDisabled;
    // Scripts get 1 or 0, not the bit's own value; kElemDisabled, for instance, is 2.
    out.SetNumber((Flags & bit) ? 1 : 0);
    return 1;
  }
  const int* coordinate = SameWord(name, "X")   ? &Attr.X
                          : SameWord(name, "Y") ? &Attr.Y
                          : SameWord(name, "W") ? &Attr.W
                          : SameWord(name, "H") ? &Attr.H
                                                : nullptr;
  // The name "frame" also ends here with 0 and leaves out untouched, since only SetVRTProp knows
  // it.
  if (!coordinate) return 0;
  out.SetNumber(*coordinate);
  return 1;
}

void VDocElemInfo::Print(TDC&, int, TRect&) {}
int VDocElemInfo::GetID() { return Kind; }
// Leaves the buffer untouched, unlike GetContentsAsString, so a caller must terminate it
// beforehand.
void VDocElemInfo::GetStringValue(char*, unsigned) {}
int VDocElemInfo::SearchString(const char*, int) { return 0; }

void VDocElemInfo::GetContentsAsString(char* out, unsigned size) {
  if (out && size) out[0] = '\0';
}

void VDocElemInfo::SetAddress(VRTType& value) {
  if (!value.IsString()) return;
  // The whole list is replaced, whereas the AddAddress methods below append to theirs. A value
  // that isn't a string changes nothing.
  Address = PKAddress(value.GetString());
}

void VDocElemInfo::GetAddress(VRTType& out) {
  PKAddressInfo info;
  // Reports entry 0 alone, even when Address holds several.
  Address.GetInfo(&info, 0);
  out.SetString(info.Address.Val());
}

void VDocElemInfo::AddAddressToCopy(VRTType& value) {
  if (value.IsString()) CopyList.Add(PKAddress(value.GetString()));
}

void VDocElemInfo::AddAddressToReceiptor(VRTType& value) {
  if (value.IsString()) ReceiptList.Add(PKAddress(value.GetString()));
}

void VDocElemInfo::AddAddressToWriteAccess(VRTType& value) {
  if (value.IsString()) WriteAccess.Add(PKAddress(value.GetString()));
}

void VDocElemInfo::AddAddressToVisibleAccess(VRTType& value) {
  if (value.IsString()) VisibleAccess.Add(PKAddress(value.GetString()));
}

int VDocElemInfo::CallMemberFunc(VBasic* basic, VRTType& result, const char* name, int argCount) {
  int count = 0;
  // The kind's table is searched first, so its entry hides a common one with the same name and
  // argument count. A kind may have no table, in which case the common one decides.
  const VMemberEntry* table = GetKindMemberTable(Kind, count);
  const VMemberEntry* entry = table ? FindMemberEntry(table, count, name, argCount) : nullptr;
  if (!entry)
    entry = FindMemberEntry(GetCommonMemberTable(), GetCommonMemberCount(), name, argCount);
  // An entry can exist without a function. FindMemberFunc still finds it and gives its type, but
  // calling it answers 0.
  if (!entry || !entry->function) return 0;
  entry->function(this, nullptr, basic, result);
  return 1;
}

int VDocElemInfo::FindMemberFunc(const char* name, int argCount, char& type) const {
  int count = 0;
  const VMemberEntry* table = GetKindMemberTable(Kind, count);
  const VMemberEntry* entry = table ? FindMemberEntry(table, count, name, argCount) : nullptr;
  if (!entry)
    entry = FindMemberEntry(GetCommonMemberTable(), GetCommonMemberCount(), name, argCount);
  // On failure type is left as the caller had it.
  if (!entry) return 0;
  type = entry->type;
  return 1;
}

void VDocElemInfo::AddStyleBits(uint32_t&) {}
void VDocElemInfo::ElemHook1() {}
void VDocElemInfo::ElemHook2() {}
void VDocElemInfo::SetTextValue(const char*) {}
void VDocElemInfo::FreeResources() {}

// With X = 10 and W = 80 the points 10 to 90 are inside, so two fields that touch share an edge. A
// negative width or height contains no point.
int VDocElemInfo::Contains(const VPoint& p) const {
  // Scripts may move a field anywhere in the 32-bit range: the far edges in 64 bits.
  const int64_t right = int64_t(Attr.X) + Attr.W, bottom = int64_t(Attr.Y) + Attr.H;
  return Attr.X <= p.x && p.x <= right && Attr.Y <= p.y && p.y <= bottom;
}

// --- VFormPage

VFormPage::VFormPage() : Size(600, 480), Color(0xFFFFFF), Name(kPageName) {
  classId = kIdFormPage;
  // The settings override the 600 by 480 white page, which remains when there are none.
  if (VGlobal* settings = GETGLOBAL()) {
    Size = settings->PageSize;
    Color = settings->PageColor;
  }
  ++Instances;
}

VFormPage::VFormPage(VFormPage& other)
    : AObject(other), Size(other.Size), Color(other.Color), Name(other.Name) {
  classId = kIdFormPage;
  ++Instances;
}

VFormPage::~VFormPage() { --Instances; }

void VFormPage::Pack(APack* pack) const {
  if (!pack) return;
  Size.Pack(pack);
  WriteColor(*pack, Color);
  Name.Pack(pack);
  Decorations.Pack(pack);
  Elements.Pack(pack);
  // Written even when empty, because UnPack expects a vector at this place and fails without it.
  SpareList.Pack(pack);
}

void VFormPage::UnPack(APack* pack) {
  bool clean = true;
  bool ok = pack && pack->IsValid();
  if (ok) {
    // A temporary keeps the page's present size if the stored point can't be read.
    VPoint size;
    size.UnPack(pack);
    if ((ok = size.IsValid() != 0)) Size = size;
  }
  ok = ok && ReadColor(*pack, Color) && ReadText(pack, Name);
  ok = ok && dm::ReadList<VDecoration>(pack, Decorations, clean) &&
       dm::ReadList<VDocElemInfo>(pack, Elements, clean);
  if (ok) {
    SpareList.UnPack(pack);
    ok = SpareList.IsValid() != 0;
  }
  SetValid(ok && clean);
}

VDocElemInfo* VFormPage::Elem(int i) const {
  // The range check comes before the narrowing to short and answers null for -1 or for an index
  // equal to the count.
  if (i < 0 || i >= Elements.Count()) return nullptr;
  // The unchecked cast relies on Elements holding nothing but fields; when reading, ReadList is
  // given that class to keep to.
  return static_cast<VDocElemInfo*>(Elements[static_cast<short>(i)]);
}

VDecoration* VFormPage::Decor(int i) const {
  if (i < 0 || i >= Decorations.Count()) return nullptr;
  return static_cast<VDecoration*>(Decorations[static_cast<short>(i)]);
}

VDecoration* VFormPage::FindDecor(const char* name) const {
  for (int i = 0; i < DecorCount(); ++i)
    if (Decor(i)->Name == name) return Decor(i);
  return nullptr;
}

VDocElemInfo* VFormPage::FindElem(const char* name) const {
  for (int i = 0; i < ElemCount(); ++i)
    if (Elem(i)->Name == name) return Elem(i);
  return nullptr;
}

VDocElemInfo* VFormPage::FindElem(const VPoint& point) const {
  // Where fields overlap or share an edge, the one earlier in Elements wins.
  for (int i = 0; i < ElemCount(); ++i)
    if (Elem(i)->Contains(point)) return Elem(i);
  return nullptr;
}

// Resolved by name at each call, so a reference no longer finds its field after the field is
// renamed.
VDocElemInfo* VFormPage::FindElem(VElemReference& ref) const { return FindElem(ref.Name.Val()); }

void VFormPage::AddLinkTo(ATVector<AString>* paths) const {
  if (!paths) return;
  for (int i = 0; i < ElemCount(); ++i) {
    auto* link = dynamic_cast<VLinkedFileInfo*>(Elem(i));
    // The list receives a pointer to the field's own string. It must not delete it, and the entry
    // is usable only while that field exists.
    if (link && link->IsValid() && !ISRESOURCE(link->Path.Val())) paths->Add(&link->Path);
  }
  for (int i = 0; i < DecorCount(); ++i) {
    auto* picture = dynamic_cast<VBitmapDecoration*>(Decor(i));
    // Pictures are listed after all linked files, and their IsValid is not consulted.
    if (picture && !ISRESOURCE(picture->Path.Val())) paths->Add(&picture->Path);
  }
}
