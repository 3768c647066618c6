/*
 * Holds a form as a list of pages with fields and decorations, and reads, writes, copies, edits
 * and searches it. CurrentPage is shared state: adding fields or decorations and inserting or
 * deleting pages act on it, and Repair brings it back into range and makes sure there is a page.
 * Pack and UnPack go through the members in the same order, starting with a tag that decides
 * whether the rest is read. Lookups walk the pages in order and take the first match, and the
 * value methods build on them or on the position kept in a script object.
 */
#include "vform.h"

#include <cstdio>
#include <cstring>

#include "a_file16.h"
#include "dmboxes.h"
#include "dmstream.h"
#include "platform.h"
#include "scriptkit.h"
#include "vglobal.h"
#include "vroute.h"

int16_t VFormInfo::Instances = 0;
void (*VFormInfo::DetachDocument)(VDocInfo*, VFormInfo*) = nullptr;

namespace {

const char kDeleteOnlyPage[] =
    "{B}\xCD\xE5\xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xE0\xFF \xEE\xEF\xE5\xF0\xE0\xF6\xE8\xFF:\n"
    "{N}{7}\xCD\xE5\xEB\xFC\xE7\xFF \xF3\xE4\xE0\xEB\xE8\xF2\xFC "
    "\xE5\xE4\xE8\xED\xF1\xF2\xE2\xE5\xED\xED\xF3\xFE \xF1\xF2\xF0\xE0\xED\xE8\xF6\xF3 \xE2 "
    "\xF4\xEE\xF0\xEC\xE5.";
const char kMessageCaption[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";
const char kWrongTag[] =
    "\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xF2\xFC "
    "\xF4\xEE\xF0\xEC\xF3 - \xED\xE5\xE2\xE5\xF0\xE5\xED \xF4\xEE\xF0\xEC\xE0\xF2.";
const char kWarningCaption[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";
const char kPartialRead[] =
    "\xC2\xF1\xEB\xE5\xE4\xF1\xF2\xE2\xE8\xE5 \xEE\xF8\xE8\xE1\xEA\xE8 "
    "\xF4\xEE\xF0\xEC\xF3(\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2) \xF3\xE4\xE0\xEB\xEE\xF1\xFC "
    "\xEF\xF0\xEE\xF7\xE8\xF2\xE0\xF2\xFC \xF2\xEE\xEB\xFC\xEA\xEE "
    "\xF7\xE0\xF1\xF2\xE8\xF7\xED\xEE.\r\n"
    "\xD0\xE5\xEA\xEE\xEC\xE5\xED\xE4\xF3\xE5\xF2\xF1\xFF \xED\xE5\xEC\xE5\xE4\xEB\xE5\xED\xED\xEE "
    "\xE5\xE5 \xF3\xE4\xE0\xEB\xE8\xF2\xFC \xE8\xE7 \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE0\r\n"
    "(\xF1\xEC. \xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5)";
const char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";

// Line of the wrong-tag report: the number support staff know it by.
constexpr int kWrongTagLine = 121;

// Pack writes this tag and UnPack compares with it, so a form saved under one settings tag is
// refused under another. Without settings the built-in tag applies.
int FormTag() {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->FormTag : kFormTag;
}

const char* VersionText() {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->Version.Val() : kModelVersion;
}

// The stems of CreateUniqueName by kind.
const char* Stem(int kind) {
  // Numbers below 20 are fields and those from 20 up are decorations, the border CreateUniqueName
  // uses to choose its counter. Unlisted kinds share one stem.
  switch (kind) {
    case 1: return "edit";
    case 2: return "combo";
    case 3: return "list";
    case 4: return "check";
    case 5: return "button";
    case 6: return "table";
    case 7: return "link";
    case 8: return "sign";
    case 20: return "line";
    case 21: return "frame";
    case 22: return "text";
    case 23: return "picture";
    default: return "default";
  }
}

// The target changes only after a complete read, so a failure keeps its old text.
bool ReadText(APack* pack, AString& text) {
  AString read;
  if (!dm::ReadString(pack, read)) return false;
  text = read;
  return true;
}

// The result is always terminated within `size`, and a null text counts as empty. A null buffer or
// size 0 writes nothing.
void CopyCut(char* out, unsigned size, const char* text) {
  if (!out || !size) return;
  std::snprintf(out, size, "%s", text ? text : "");
}

}  // namespace

VFormInfo::VFormInfo()
    : Version(VersionText()),
      Flags(0),
      CurrentPage(0),
      State(0),
      Spare(0),
      Document(nullptr),
      DecorCounter(-1),
      ElemCounter(-1) {
  classId = kIdFormInfo;
  std::memset(ReservedBlock, 0, sizeof ReservedBlock);
  // A form starts with one page, so CurrentPage 0 is a valid index from the beginning.
  Pages.Add(NewPage());
  if (OwnAddress) {
    PKAddressInfo own;
    OwnAddress->GetInfo(&own, 0);
    Creator = own.Name;
  }
  if (VGlobal* settings = GETGLOBAL(); settings && settings->IdGenerator) {
    // The generator is advanced before its value is taken, so two forms made one after the other
    // do not take the same unadvanced value.
    settings->IdGenerator->next();
    Id = *settings->IdGenerator;
  }
  ++Instances;
}

// Id, Route, Address and Scripts are not carried over from `other`. The name counters start at -1,
// so they are counted afresh from the copy's own pages.
VFormInfo::VFormInfo(VFormInfo& other)
    : AObject(other),
      Version(other.Version),
      Flags(other.Flags),
      Name(other.Name),
      CurrentPage(other.CurrentPage),
      Creator(other.Creator),
      Description(other.Description),
      State(other.State),
      Spare(other.Spare),
      Document(nullptr),  // the document holds the original, never the copy
      DecorCounter(-1),
      ElemCounter(-1) {
  classId = kIdFormInfo;
  std::memcpy(ReservedBlock, other.ReservedBlock, sizeof ReservedBlock);
  // Each page is copied with its fields and decorations, read back from the page's stream, so
  // the copy shares no object with the original.
  for (int i = 0; i < other.PageCount(); ++i) {
    VFormPage& source = *other.Page(i);
    AMemPack stream;
    source.Pack(&stream);
    stream.ResetRead();
    auto* page = new VFormPage(source);
    page->UnPack(&stream);
    Pages.Add(page);
  }
  // Gives the copy a page when `other` had none and resets a CurrentPage that lies outside the
  // pages.
  Repair();
  ++Instances;
}

VFormInfo::~VFormInfo() {
  // Lets the document side react before the form is gone. A copied form starts with a null
  // Document, so destroying it does not call the hook unless a document was set later.
  if (Document && DetachDocument) DetachDocument(Document, this);
  --Instances;
}

VFormPage* VFormInfo::NewPage() const { return new VFormPage; }

// Gives null for an index outside the pages. The loops in this class stay below PageCount and
// therefore use the result without a test.
VFormPage* VFormInfo::Page(int i) const {
  if (i < 0 || i >= Pages.Count()) return nullptr;
  return static_cast<VFormPage*>(Pages[static_cast<short>(i)]);
}

// Restores two rules the page methods lean on: there is at least one page, and CurrentPage is the
// index of one. An index outside the range becomes 0, not the nearest page.
void VFormInfo::Repair() {
  if (Pages.Count() == 0) Pages.Add(NewPage());
  if (CurrentPage < 0 || CurrentPage >= Pages.Count()) CurrentPage = 0;
}

// --- The stream

void VFormInfo::Pack(APack* pack) const {
  if (!pack) return;
  // Saving stamps the current version on the form in memory too, which is why the const is cast
  // away.
  const_cast<VFormInfo*>(this)->Version = VersionText();
  dm::Write16(pack, FormTag());
  Version.Pack(pack);
  Id.Pack(pack);
  Name.Pack(pack);
  Creator.Pack(pack);
  Description.Pack(pack);
  Route.Pack(pack);
  dm::Write16(pack, State);
  dm::Write16(pack, Spare);
  Pages.Pack(pack);
  dm::Write16(pack, CurrentPage);
  dm::Write16(pack, Flags);
  pack->Write(ReservedBlock, kReservedBytes);
  Address.Pack(pack);
  Scripts.Pack(pack);
}

void VFormInfo::UnPack(APack* pack) {
  int16_t tag = 0;
  // The tag is read as a signed 16-bit number, so both sides are masked before comparing: a tag of
  // 0x9000 reads as -28672 and would otherwise differ from 36864. On a mismatch the form's content
  // is left as it was and only its validity changes.
  if (!pack || !pack->IsValid() || !dm::Read16(pack, tag) || (tag & 0xFFFF) != (FormTag() & 0xFFFF)) {
    AERROR("FRM_INFO", kWrongTagLine, 1);
    APlatform::Current().ShowMessage(kWrongTag, kWarningCaption);
    SetValid(0);
    return;
  }
  // The version is read and not compared.
  bool clean = true;  // no foreign items in the lists
  // From here each step depends on `ok`. The first failure skips the remaining reads, while
  // members already read keep their new values.
  bool ok = ReadText(pack, Version);
  // The size is checked beforehand, at 4 bytes a word, so that the identifier is not read from a
  // stream that ends inside it.
  if (ok && (ok = pack->Remaining() >= 4u * AUniqueIdent::kWords)) Id.UnPack(pack);
  ok = ok && ReadText(pack, Name) && ReadText(pack, Creator) && ReadText(pack, Description);
  ok = ok && dm::ReadList<VRoutePoint>(pack, Route, clean);
  int16_t word = 0;
  // Read16 fills a signed word, and the cast brings back the unsigned value: stored 0xFFFF arrives
  // as -1 and becomes 65535.
  if (ok && (ok = dm::Read16(pack, word))) State = static_cast<uint16_t>(word);
  if (ok && (ok = dm::Read16(pack, word))) Spare = static_cast<uint16_t>(word);
  ok = ok && dm::ReadList<VFormPage>(pack, Pages, clean);
  if (ok && (ok = dm::Read16(pack, word))) CurrentPage = word;
  if (ok && (ok = dm::Read16(pack, word))) Flags = static_cast<uint16_t>(word);
  if (ok && (ok = pack->Remaining() >= static_cast<uint32_t>(kReservedBytes)))
    pack->Read(ReservedBlock, kReservedBytes);
  if (ok) {
    // Read into a local so that a damaged address does not replace the form's present one.
    // Clearing before adding drops the former content.
    PKAddress address;
    address.UnPack(pack);
    if ((ok = address.IsValid() != 0)) {
      Address.Clear();
      Address.Add(address);
    }
  }
  ok = ok && dm::ReadList<VEventScript>(pack, Scripts, clean);
  // The open-field list, the name counters and the grants belong to the form that was
  // replaced.
  OpenElems.RemoveAll();
  ScriptGrants = 0;
  DecorCounter = ElemCounter = -1;
  // Runs after a failed read as well, since the page list may be empty or the stored CurrentPage
  // may lie beyond the pages that were read.
  Repair();
  // Foreign items do not end the reading by themselves, but they make the form not valid and bring
  // up the partial-read message.
  ok = ok && clean;
  if (!ok) APlatform::Current().ShowMessage(kPartialRead, kErrorCaption);
  SetValid(ok);
}

// Reads one string from where the stream stands, so the caller has to position it at the name. On
// failure `name` keeps its value.
void VFormInfo::ReadFormName(APack* in, AString& name) {
  ReadText(in, name);
}

// --- Pages

void VFormInfo::AddNewPage() {
  VFormPage* page = NewPage();
  char name[64];
  // The number is the page count before adding, so the second page gets number 1. CurrentPage
  // stays where it is.
  std::snprintf(name, sizeof name, "%s %d", kPageName, PageCount());
  page->Name = name;
  if (Pages.Add(page) != kVectorOk) delete page;
}

void VFormInfo::InsertNewPage() {
  // CurrentPage serves as the insertion index below, so it has to be in range first.
  Repair();
  VFormPage* page = NewPage();
  char name[64];
  std::snprintf(name, sizeof name, "%s %d", kPageName, PageCount());
  page->Name = name;
  if (Pages.Insert(CurrentPage, page) != kVectorOk) delete page;
}

void VFormInfo::DeletePage() {
  if (PageCount() < 2) {
    ShowMarkupBox(kDeleteOnlyPage, kMessageCaption, kBoxOk);
    return;
  }
  Repair();
  Pages.Remove(CurrentPage);
  // Needed only when the last page was removed: with 3 pages and CurrentPage 2, 2 pages remain and
  // the index becomes 1. Otherwise the index stays and names the page that followed.
  if (CurrentPage >= PageCount()) --CurrentPage;
}

VPoint VFormInfo::GetPageSize(int page) const {
  VFormPage* p = Page(page);
  return p ? p->Size : VPoint();
}

// The page owns the field once it is added, and a field the vector refuses is deleted here, so the
// caller must not rely on the pointer afterwards. Without a current page the field is not taken
// over.
void VFormInfo::AddElem(VDocElemInfo* field) {
  VFormPage* page = Current();
  if (!field || !page) return;
  if (page->Elements.Add(field) != kVectorOk) delete field;
}

void VFormInfo::AddDecor(VDecoration* decoration) {
  VFormPage* page = Current();
  if (!decoration || !page) return;
  if (page->Decorations.Add(decoration) != kVectorOk) delete decoration;
}

// --- Finding

VDocElemInfo* VFormInfo::FindElem(const char* name, int currentOnly) const {
  // Restricts the search to the current page. The full search below returns the match on the
  // lowest page when a name occurs twice.
  if (currentOnly) return Current() ? Current()->FindElem(name) : nullptr;
  for (int i = 0; i < PageCount(); ++i)
    if (VDocElemInfo* field = Page(i)->FindElem(name)) return field;
  return nullptr;
}

VDocElemInfo* VFormInfo::FindElem(const VPoint& point, int currentOnly) const {
  if (currentOnly) return Current() ? Current()->FindElem(point) : nullptr;
  // The same point is tried on each page, so a field on an earlier page hides one at that place on
  // a later page. Pass currentOnly to ask about the current page alone.
  for (int i = 0; i < PageCount(); ++i)
    if (VDocElemInfo* field = Page(i)->FindElem(point)) return field;
  return nullptr;
}

VDocElemInfo* VFormInfo::FindElem(VElemReference& ref, int currentOnly) const {
  return FindElem(ref.Name.Val(), currentOnly);
}

int VFormInfo::GetElemPage(const char* name) const {
  for (int i = 0; i < PageCount(); ++i)
    if (Page(i)->FindElem(name)) return i;
  return -1;
}

// Fields and decorations are checked together, so a generated name is unique across both.
int VFormInfo::FoundName(const char* name) const {
  for (int i = 0; i < PageCount(); ++i)
    if (Page(i)->FindElem(name) || Page(i)->FindDecor(name)) return 1;
  return 0;
}

int VFormInfo::TotalElems() const {
  int n = 0;
  for (int i = 0; i < PageCount(); ++i) n += Page(i)->ElemCount();
  return n;
}

int VFormInfo::TotalDecors() const {
  int n = 0;
  for (int i = 0; i < PageCount(); ++i) n += Page(i)->DecorCount();
  return n;
}

void VFormInfo::CreateUniqueName(AString& name, int kind) {
  // A name that is set and free is kept. Call this before the object joins a page, or its own name
  // is found and counts as taken.
  if (name.Len() && !FoundName(name.Val())) return;
  const char* stem = Stem(kind);
  char text[64];
  if (!(Flags & kFormPU)) {
    // Every name taken belongs to one field or decoration, so a free number comes soon.
    for (long n = 1;; ++n) {
      std::snprintf(text, sizeof text, "%s%ld", stem, n);
      if (!FoundName(text)) break;
    }
  } else {
    int16_t& counter = kind < 20 ? ElemCounter : DecorCounter;
    // A counter of -1 has not been started and begins at the present total, so with 5 fields the
    // first try is "edit5". Field kinds share one counter, so a list named next starts at "list6".
    if (counter == -1) counter = static_cast<int16_t>(kind < 20 ? TotalElems() : TotalDecors());
    do {
      std::snprintf(text, sizeof text, "%s%d", stem, counter);
      // Advanced before the name is tested, so a taken name is passed over and the next call
      // starts beyond the name given out.
      counter = static_cast<int16_t>(counter + 1);
    } while (FoundName(text));
  }
  name = text;
}

// --- Values

int VFormInfo::SetFieldValue(const char* name, void* value) {
  for (int i = 0; i < PageCount(); ++i) {
    if (VDocElemInfo* field = Page(i)->FindElem(name)) {
      field->SetValue(value);
      return 1;
    }
    // On each page a field comes before a decoration of the same name, but a decoration on an
    // earlier page wins over a field on a later one. The decoration gets its hook call and not the
    // value.
    if (VDecoration* decoration = Page(i)->FindDecor(name)) {
      decoration->DecorHook1();
      return 1;
    }
  }
  return 0;
}

// Looks at fields only, so a decoration's name gives 0. The result 1 says the field was found, not
// that it accepted the value.
int VFormInfo::SetElemValue(const char* name, void* value) {
  for (int i = 0; i < PageCount(); ++i) {
    if (VDocElemInfo* field = Page(i)->FindElem(name)) {
      field->SetValue(value);
      return 1;
    }
  }
  return 0;
}

// Answers for three properties of the form itself, not for fields on its pages. Names must match
// in case too; an unknown or null name empties `out` and gives 0.
int VFormInfo::GetFieldByName(const char* name, char* out, unsigned size) const {
  const AString* text = nullptr;
  if (name && std::strcmp(name, kFieldFormName) == 0)
    text = &Name;
  else if (name && std::strcmp(name, kFieldFormCreator) == 0)
    text = &Creator;
  else if (name && std::strcmp(name, kFieldFormDescription) == 0)
    text = &Description;
  CopyCut(out, size, text ? text->Val() : "");
  return text ? 1 : 0;
}

VDocElemInfo* VFormInfo::ElemAt(VBaseObject* object) const {
  if (!object) return nullptr;
  VFormPage* page = Page(object->PageIndex);
  VDocElemInfo* field = page ? page->Elem(object->FieldIndex) : nullptr;
  // The object remembers a position together with a name. If fields were added or removed since,
  // the position may hold another field, and the differing name turns that into null instead of a
  // wrong target.
  if (!field || field->Name != object->FieldName) return nullptr;
  return field;
}

int VFormInfo::SetField(VBaseObject* object, VRTType& value) {
  VDocElemInfo* field = ElemAt(object);
  if (!field) return 0;
  // An empty property name means the field's value itself. The result of SetVRTProp is dropped, so
  // 1 is returned even for a property the field does not know.
  if (object->PropertyName.Len())
    field->SetVRTProp(object->PropertyName.Val(), value);
  else
    field->SetVRTType(value);
  return 1;
}

// Mirrors SetField: 1 means the field was found, and `value` may be unchanged when the property is
// unknown or nothing is selected.
int VFormInfo::GetField(VBaseObject* object, VRTType& value) {
  VDocElemInfo* field = ElemAt(object);
  if (!field) return 0;
  if (object->PropertyName.Len())
    field->GetVRTProp(object->PropertyName.Val(), value);
  else
    field->GetVRTType(value);
  return 1;
}

void VFormInfo::GetLinks(ATVector<AString>* paths) const {
  if (!paths) return;
  paths->RemoveAll();
  // Turned off after the old content is removed and before the pages add theirs, so the caller's
  // vector does not delete the strings it receives here.
  paths->SetAutoDelete(0);
  for (int i = 0; i < PageCount(); ++i) Page(i)->AddLinkTo(paths);
}
