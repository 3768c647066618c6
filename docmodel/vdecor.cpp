/*
 * Holds the part common to the decorations of a page: colour, name, two texts and flags, with
 * their record and the name property. Derived kinds call Pack, UnPack, CreatePropInfo and SetProp
 * here first and then handle their own fields. The remaining virtual methods are neutral defaults.
 * The helpers in namespace dm load a system form from the settings and put numbers into its fields
 * as text or as a 16-bit word.
 */
#include "vdecor.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dmprops.h"
#include "dmstream.h"
#include "vform.h"
#include "vglobal.h"

int32_t VDecoration::Instances = 0;

VDecoration::VDecoration() : Color(0), Flags(0) {
  classId = kIdDecoration;
  ++Instances;
}

VDecoration::VDecoration(const VDecoration& other)
    : AObject(other),
      Color(other.Color),
      Name(other.Name),
      AuxText1(other.AuxText1),
      Flags(other.Flags),
      AuxText2(other.AuxText2) {
  ++Instances;
}

VDecoration& VDecoration::operator=(const VDecoration& other) {
  Color = other.Color;
  Name = other.Name;
  AuxText1 = other.AuxText1;
  Flags = other.Flags;
  AuxText2 = other.AuxText2;
  return *this;
}

VDecoration::~VDecoration() { --Instances; }

void VDecoration::Pack(APack* pack) const {
  if (!pack) return;
  // Written byte by byte, so the order does not depend on the machine: Color 0x332211 is stored as
  // 11, 22, 33.
  const unsigned char rgb[3] = {static_cast<unsigned char>(Color),
                                static_cast<unsigned char>(Color >> 8),
                                static_cast<unsigned char>(Color >> 16)};
  pack->Write(rgb, 3);
  Name.Pack(pack);
  AuxText1.Pack(pack);
  dm::Write16(pack, Flags);
  AuxText2.Pack(pack);
}

void VDecoration::UnPack(APack* pack) {
  // Everything is read into locals and assigned only when the whole record is there, so a short
  // stream cannot leave old and new fields mixed. The && chain stops at the first failure and must
  // keep the order of Pack.
  uint8_t r = 0, g = 0, b = 0;
  AString name, aux1, aux2;
  int16_t flags = 0;
  const bool ok = dm::Read8(pack, r) && dm::Read8(pack, g) && dm::Read8(pack, b) &&
                  dm::ReadString(pack, name) && dm::ReadString(pack, aux1) &&
                  dm::Read16(pack, flags) && dm::ReadString(pack, aux2);
  if (ok) {
    Color = r + g * 256u + b * 65536u;
    Name = name;
    AuxText1 = aux1;
    Flags = flags;
    AuxText2 = aux2;
  } else {
    Color = 0;
    Name = "";
    AuxText1 = "";
    Flags = 0;
    AuxText2 = "";
  }
  // A derived UnPack asks IsValid after this call to learn whether its own fields can follow in
  // the stream.
  SetValid(ok);
}

void VDecoration::Draw(TDC&, VPoint*) {}
int VDecoration::SetPropeties(TWindow*) { return 1; }
VDrawTool* VDecoration::CreateDrawTool(TWindow*) { return nullptr; }
void VDecoration::SetNewSize(VRect&) {}
VRect VDecoration::GetDecorationRect() { return VRect(); }
void VDecoration::DecorHook1() {}
void VDecoration::DecorHook2() {}
VFormInfo* VDecoration::CreatePropInfo() {
  // GetKind is virtual, so the derived kind picks the form: a picture, kind 23, loads form 13.
  VFormInfo* form = dm::LoadPropForm(GetKind() - 10);
  // The extra element carries the terminating zero, so an empty name still gives a valid text of
  // one byte.
  std::vector<char> name(Name.Val(), Name.Val() + Name.Len() + 1);
  form->SetFieldValue("100", name.data());
  return form;
}

int VDecoration::SetProp(const char* key, void* value) {
  if (key && std::atoi(key) == kPropName) {
    // The value must point to a zero-terminated text. The answer 0 below tells a derived SetProp
    // to try the key itself.
    Name = static_cast<const char*>(value);
    return 1;
  }
  return 0;
}

int VDecoration::GetProp(const char*, void*) { return 0; }
void VDecoration::RefreshPropSht() {}
int VDecoration::GetKind() { return kDecorNone; }
void VDecoration::FreeResources() {}

namespace dm {

VFormInfo* LoadPropForm(int number) {
  // The result is not null, even without settings or a stream, so CreatePropInfo can set fields at
  // once; validity is asked of the form.
  auto* form = new VFormInfo;
  VGlobal* settings = GETGLOBAL();
  AMemPack* stream = settings ? settings->GetFormStream(number) : nullptr;
  AMemPack none;  // an empty stream: the form reports it and is not valid
  form->UnPack(stream ? stream : &none);
  return form;
}

void PropText(VFormInfo& form, const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  form.SetFieldValue(key, text);
}

void PropWord(VFormInfo& form, const char* key, int value) {
  // Low byte first: 300 is stored as 2C 01 and -1 as FF FF, each followed by two zero bytes.
  unsigned char word[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                           0, 0};
  form.SetFieldValue(key, word);
}

}  // namespace dm
