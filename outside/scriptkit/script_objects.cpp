// The stored script objects and the field reference of scripts.
#include <cstring>

#include "a_pack.h"
#include "scriptkit.h"

namespace {

// Writes the low byte first whatever the machine's byte order: 0x1234 goes out as 34 12. Bits
// above the sixteenth are dropped.
void Put16(APack* pack, unsigned value) {
  unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF)};
  pack->Write(bytes, 2);
}

// On failure value is left untouched, so callers must test the answer before using it.
bool Get16(APack* pack, unsigned& value) {
  unsigned char bytes[2];
  if (pack->Remaining() < 2 || !pack->Read(bytes, 2)) return false;
  value = static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8;
  return true;
}

void PackTexts(APack* pack, const ATVector<AString>& texts) {
  Put16(pack, static_cast<unsigned>(texts.Count()));
  const AVector& items = texts;
  for (int i = 0; i < texts.Count(); ++i) {
    const AObject* item = items[static_cast<short>(i)];
    if (item) static_cast<const AString*>(item)->Pack(pack);
    else AString().Pack(pack);
  }
}

bool UnPackTexts(APack* pack, ATVector<AString>& texts) {
  unsigned count;
  // Each text takes at least the 2 bytes of its length, so a count of 1000 with 100 bytes left is
  // refused before anything is allocated.
  if (!Get16(pack, count) || count * 2u > pack->Remaining()) return false;
  for (unsigned i = 0; i < count; ++i) {
    AString* text = new AString();
    text->UnPack(pack);
    if (!text->IsValid()) {
      // This text is not in the list yet, so it is freed here; those added earlier stay in the
      // list.
      delete text;
      return false;
    }
    texts.Add(text);
  }
  return true;
}

}  // namespace

VEventScript::VEventScript() : EventId(0), Flags(0) { SetClassId(kIdEventScript); }

VEventScript::VEventScript(int eventId, const char* script)
    : EventId(static_cast<int16_t>(eventId)), Script(script), Flags(0) {
  SetClassId(kIdEventScript);
}

int VEventScript::GetClassId() const { return kIdEventScript; }

void VEventScript::Pack(APack* pack) const {
  if (!pack) return;
  Put16(pack, static_cast<uint16_t>(EventId));
  Script.Pack(pack);
  // Flags of 5 are written as 4: the running bit is dropped and the others are kept.
  Put16(pack, Flags & ~kRunning);
}

void VEventScript::UnPack(APack* pack) {
  unsigned id, flags;
  if (!pack || !pack->IsValid() || !Get16(pack, id)) {
    SetValid(0);
    return;
  }
  // Text and flags are read into locals first, so a failure marks the object invalid but leaves
  // its old id, script and flags in place.
  AString text;
  text.UnPack(pack);
  if (!text.IsValid() || !Get16(pack, flags)) {
    SetValid(0);
    return;
  }
  EventId = static_cast<int16_t>(id);
  Script = text;
  Flags = static_cast<uint16_t>(flags & ~kRunning);
}

VESRef::VESRef() : Context(nullptr), Scripts(nullptr), Methods(1), Properties(1) { SetClassId(kIdESRef); }

VESRef::~VESRef() { delete Context; }

int VESRef::GetClassId() const { return kIdESRef; }

void VESRef::SetContext(VBaseContext* context) {
  // Passing the current context again must do nothing, or it would be deleted while still in use.
  if (context == Context) return;
  delete Context;
  Context = context;
}

void VESRef::Pack(APack* pack) const {
  if (!pack) return;
  // The cast serves reading only; the list is not changed.
  AHVector<int>& events = const_cast<AHVector<int>&>(Events);
  Put16(pack, static_cast<unsigned>(events.Count()));
  for (int i = 0; i < events.Count(); ++i) Put16(pack, static_cast<uint16_t>(events[static_cast<short>(i)]));
  PackTexts(pack, Methods);
  PackTexts(pack, Properties);
}

void VESRef::UnPack(APack* pack) {
  unsigned count;
  if (!pack || !pack->IsValid() || !Get16(pack, count) || count * 2u > pack->Remaining()) {
    SetValid(0);
    return;
  }
  for (unsigned i = 0; i < count; ++i) {
    unsigned id;
    if (!Get16(pack, id)) {
      SetValid(0);
      return;
    }
    // Going through int16_t restores the sign: 0xFFFF becomes -1.
    int value = static_cast<int16_t>(id);
    // Ids are added to what the list already holds, so the object to unpack into should be a fresh
    // one.
    Events.Add(value);
  }
  if (!UnPackTexts(pack, Methods) || !UnPackTexts(pack, Properties)) SetValid(0);
}

// An index of -1 marks a reference that has not been located yet.
VBaseObject::VBaseObject() : PageIndex(-1), FieldIndex(-1) {}

VBaseObject::VBaseObject(int page, int field, const char* name, const char* property)
    : PageIndex(static_cast<int16_t>(page)), FieldIndex(static_cast<int16_t>(field)), FieldName(name),
      PropertyName(property) {}
