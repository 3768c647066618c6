/*
 * Carries a document through its life: creation, storing, reading, routing, sending and receiving.
 * A document owns one form, linked back to it, and a history of events; route questions go to the
 * form, where each route point names the field that holds its addressees. State bits are kept
 * alike in document and form. Sending runs the form's event first and then adds a history entry,
 * while receiving runs the event and then stamps the receive time. Settings supply the stream tag,
 * version and ids, and the own address stands for the current user.
 */
#include "vdoc.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "dmstream.h"
#include "platform.h"
#include "vform.h"
#include "vglobal.h"
#include "vlink.h"
#include "vlinkfile.h"
#include "vroute.h"

int32_t VDocStoryEvent::Instances = 0;
int16_t VDocInfo::Instances = 0;

namespace {

// "Это не документ Q7:Электронного Папирикса", "Неверный формат документа",
// "Документ не прочитался полностью, рекомендуется немедленно его удалить\r\n(см.
// описание)", captions "Предупреждение" and "Ошибка".
const char kNotADocument[] =
    "\xDD\xF2\xEE \xED\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2 Q7:\xDD\xEB\xE5\xEA\xF2\xF0\xEE\xED"
    "\xED\xEE\xE3\xEE \xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1\xE0";
const char kWrongFormat[] =
    "\xCD\xE5\xE2\xE5\xF0\xED\xFB\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2"
    "\xE0";
const char kPartlyRead[] =
    "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2 \xED\xE5 \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xEB\xF1\xFF "
    "\xEF\xEE\xEB\xED\xEE\xF1\xF2\xFC\xFE, \xF0\xE5\xEA\xEE\xEC\xE5\xED\xE4\xF3\xE5\xF2\xF1\xFF "
    "\xED\xE5\xEC\xE5\xE4\xEB\xE5\xED\xED\xEE \xE5\xE3\xEE \xF3\xE4\xE0\xEB\xE8\xF2\xFC\r\n"
    "(\xF1\xEC. \xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5)";
const char kWarningCaption[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";
const char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";

// Either bit alone is enough to leave a document without open elements; see CreateOpenElemList.
constexpr uint16_t kCopyBits = kStateCopy | kStateHistory;

// Pack and UnPack both take the tag from here, so a document can be read back only under settings
// with the same tag as when it was written.
int DocumentTag() {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->DocumentTag : kDocumentTag;
}

const char* VersionText() {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->Version.Val() : kModelVersion;
}

// The settings record's generator, advanced; null without a record.
const AUniqueIdent* NextId() {
  // The result points at the value inside the generator, so callers copy it at once. On null they
  // keep the id they have.
  VGlobal* settings = GETGLOBAL();
  if (!settings || !settings->IdGenerator) return nullptr;
  return &settings->IdGenerator->next();
}

// A missing own address becomes an empty one, so callers can use the reference without a null
// test.
const PKAddress& Own() {
  static const PKAddress none;
  return OwnAddress ? *OwnAddress : none;
}

// The time is left untouched when the four bytes cannot be read.
bool ReadTime(APack* pack, ATime& time) {
  uint32_t seconds = 0;
  if (!dm::Read32(pack, seconds)) return false;
  time.SetTime(TBorlandTime(seconds));
  return true;
}

// The comparison matters when a document already has another form: an old form going away must not
// clear the pointer to the new one.
void Detach(VDocInfo* document, VFormInfo* form) {
  if (document && document->Form == form) document->Form = nullptr;
}

// The form tells its document when it goes, through the hook this module installs.
const bool kDetachInstalled = (VFormInfo::DetachDocument = &Detach, true);

}  // namespace

// --- History events

VDocStoryEvent::VDocStoryEvent() : Kind(kEventSentOn) {
  classId = kIdDocStoryEvent;
  ++Instances;
}

VDocStoryEvent::VDocStoryEvent(const VDocStoryEvent& other)
    : AObject(other),
      ReceiveTime(other.ReceiveTime),
      Deadline(other.Deadline),
      EventTime(other.EventTime),
      Text(other.Text),
      Actor(other.Actor),
      NextAddressees(other.NextAddressees),
      CopyAddressees(other.CopyAddressees),
      Kind(other.Kind) {
  classId = kIdDocStoryEvent;
  ++Instances;
}

VDocStoryEvent& VDocStoryEvent::operator=(const VDocStoryEvent& other) {
  if (this == &other) return *this;
  ReceiveTime.SetTime(other.ReceiveTime);
  Deadline.SetTime(other.Deadline);
  EventTime.SetTime(other.EventTime);
  Text = other.Text;
  Actor = other.Actor;
  NextAddressees = other.NextAddressees;
  CopyAddressees = other.CopyAddressees;
  Kind = other.Kind;
  return *this;
}

VDocStoryEvent::~VDocStoryEvent() { --Instances; }

void VDocStoryEvent::Pack(APack* pack) const {
  if (!pack) return;
  ReceiveTime.Pack(pack);
  Deadline.Pack(pack);
  EventTime.Pack(pack);
  Text.Pack(pack);
  Actor.Pack(pack);
  NextAddressees.Pack(pack);
  CopyAddressees.Pack(pack);
  dm::Write16(pack, Kind);
}

void VDocStoryEvent::UnPack(APack* pack) {
  // Fields are read straight into the event, so after a failure those read before it keep their
  // new values. Only the validity flag tells that the event is incomplete.
  bool ok = pack && pack->IsValid() && ReadTime(pack, ReceiveTime) &&
            ReadTime(pack, Deadline) && ReadTime(pack, EventTime) && dm::ReadString(pack, Text);
  PKAddress* lists[] = {&Actor, &NextAddressees, &CopyAddressees};
  for (PKAddress* list : lists) {
    if (!ok) break;
    list->UnPack(pack);
    // An address list reports failure through its own validity, so it is tested before the next
    // list reads on from the same place.
    ok = list->IsValid() != 0;
  }
  int16_t kind = 0;
  if (ok && (ok = dm::Read16(pack, kind))) Kind = static_cast<uint16_t>(kind);
  SetValid(ok);
}

// --- Construction

VDocInfo::VDocInfo()
    : Name(kNewDocumentName), Form(nullptr), State(0), History(1) {
  // NewForm copies Name and links back to this object, so it runs after the initializers have set
  // the name. Without a generator Id stays as constructed.
  classId = kIdDocInfo;
  PKAddressInfo own;
  Own().GetInfo(&own, 0);
  Creator = own.Address;
  Form = NewForm();
  if (const AUniqueIdent* id = NextId()) Id = *id;
  ++Instances;
}

// Copies the descriptive fields, the state and the times only. The form is a new one with just the
// name, the history is empty, and Id and Version are not taken over.
VDocInfo::VDocInfo(VDocInfo& other)
    : AObject(other),
      Name(other.Name),
      Form(nullptr),
      Creator(other.Creator),
      Description(other.Description),
      State(other.State),
      CreateTime(other.CreateTime),
      ModifyTime(other.ModifyTime),
      ReceiveTime(other.ReceiveTime),
      History(1) {
  classId = kIdDocInfo;
  Form = NewForm();
  ++Instances;
}

VDocInfo::~VDocInfo() {
  if (Form) {
    // Unlinked before the delete, so that the form finds no document to notify while this one is
    // being destroyed.
    Form->Document = nullptr;
    delete Form;
  }
  --Instances;
}

// Only makes and links the form; the caller stores it in Form. An existing form must be dealt with
// first, as nothing here frees it.
VFormInfo* VDocInfo::NewForm() {
  auto* form = new VFormInfo;
  form->Name = Name;
  form->Document = this;
  return form;
}

VPoint VDocInfo::GetPageSize(int page) const {
  return Form ? Form->GetPageSize(page) : VPoint();
}

// --- The stream

void VDocInfo::Pack(APack* pack) const {
  if (!pack) return;
  // Packing is const by signature but stamps the current version and creates a missing form,
  // because the record has no way to say that there is none.
  auto* self = const_cast<VDocInfo*>(this);
  self->Version = VersionText();
  if (!Form) self->Form = self->NewForm();
  // UnPack mirrors this order field by field. The tag and version come first so that a foreign
  // stream is refused before any other member is touched.
  dm::Write16(pack, DocumentTag());
  Version.Pack(pack);
  Id.Pack(pack);
  Name.Pack(pack);
  Form->Pack(pack);
  Creator.Pack(pack);
  Description.Pack(pack);
  dm::Write16(pack, State);
  History.Pack(pack);
  CreateTime.Pack(pack);
  ModifyTime.Pack(pack);
  ReceiveTime.Pack(pack);
}

void VDocInfo::UnPack(APack* pack) {
  APlatform& platform = APlatform::Current();
  int16_t tag = 0;
  AString version;
  try {
    // The tag is read as a signed 16-bit number, so both sides are masked: a tag of 0x9000 would
    // arrive as -28672 and never equal 36864.
    if (!pack || !pack->IsValid() || !dm::Read16(pack, tag) ||
        (tag & 0xFFFF) != (DocumentTag() & 0xFFFF)) {
      platform.ShowMessage(kNotADocument, kWarningCaption);
      SetValid(0);
      return;
    }
    const bool versionRead = dm::ReadString(pack, version);
    // A version that was read but differs ends here with its own message. One that could not be
    // read falls through and is reported as a partly read document.
    if (versionRead && version != VersionText()) {
      platform.ShowMessage(kWrongFormat, kWarningCaption);
      SetValid(0);
      return;
    }
    bool ok = versionRead;
    bool formTold = false;  // the form showed its own box
    if (ok) Version = version;
    // Reading the id gives no answer to test, so the bytes it needs, four for each word, are
    // counted beforehand.
    if (ok && (ok = pack->Remaining() >= 4u * AUniqueIdent::kWords)) Id.UnPack(pack);
    ok = ok && dm::ReadString(pack, Name);
    if (ok) {
      if (!Form) Form = NewForm();
      Form->UnPack(pack);
      // Linked again after reading, so the form belongs to this document whatever its UnPack did
      // with the pointer.
      Form->Document = this;
      formTold = !Form->IsValid();
      ok = !formTold;
    }
    ok = ok && dm::ReadString(pack, Creator) && dm::ReadString(pack, Description);
    int16_t word = 0;
    // State comes after the form in the stream, so the list of open elements, which depends on it,
    // is built only near the end.
    if (ok && (ok = dm::Read16(pack, word))) State = static_cast<uint16_t>(word);
    bool clean = true;
    ok = ok && dm::ReadList<VDocStoryEvent>(pack, History, clean) && clean;
    ok = ok && ReadTime(pack, CreateTime) && ReadTime(pack, ModifyTime) &&
         ReadTime(pack, ReceiveTime);
    // Runs for a partly read document too, since its form and the state read so far remain in
    // place; nothing is rolled back.
    if (Form) CreateOpenElemList();
    if (!ok && !formTold) platform.ShowMessage(kPartlyRead, kErrorCaption);
    SetValid(ok);
  } catch (...) {
    // A read past the end throws at the higher error levels.
    platform.ShowMessage(kPartlyRead, kErrorCaption);
    SetValid(0);
  }
}

// Reads one string from the current position, so the stream must already stand at the name. On
// failure the caller's name is unchanged.
void VDocInfo::ReadDocumentName(APack* in, AString& name) {
  AString read;
  if (dm::ReadString(in, read)) name = read;
}

// --- Route state

VRoutePoint* VDocInfo::Point(int i) const {
  // The range is tested before the index is narrowed to short. An entry that is not a route point
  // also gives null, which the helpers below accept.
  if (!Form || i < 0 || i >= Form->Route.Count()) return nullptr;
  return dynamic_cast<VRoutePoint*>(Form->Route[static_cast<short>(i)]);
}

int VDocInfo::PointCount() const { return Form ? Form->Route.Count() : 0; }

// The pointer leads into the form's field and is valid only while that field lives. Null means
// that the form has no field of the name given in the route point.
const PKAddress* VDocInfo::Addressee(const VRoutePoint* point) const {
  if (!point || !Form) return nullptr;
  VDocElemInfo* field = Form->FindElem(point->Ref.Name.Val(), 0);
  return field ? &field->Address : nullptr;
}

bool VDocInfo::Holds(const VRoutePoint* point, const PKAddress& address) const {
  const PKAddress* addressee = Addressee(point);
  return addressee && addressee->Contains(&address);
}

namespace {
// A null point counts as not passed. Callers that go on to use the point also need Holds or a null
// test.
bool Passed(const VRoutePoint* point) {
  return point && (point->Ref.RefFlags & VElemReference::kPassed);
}
}  // namespace

void VDocInfo::GetFirstRouteOrder(PKAddress& out) const {
  if (Form) Form->GetFirstRouteOrder(out);
}

void VDocInfo::GetFirstCopyRouteOrder(PKAddress& out) const {
  if (Form) Form->GetFirstCopyRouteOrder(out);
}

void VDocInfo::RoadMap(AString& text, int mode) {
  if (Form) Form->RoadMap(text, mode);
}

int VDocInfo::KillRouteOrder(PKAddress& address) {
  return Form ? Form->KillRouteOrder(address) : 0;
}

// The address is both question and answer. The search goes backwards for an open point that holds
// it, then further back for the nearest point not addressed to the own address. With the route A,
// own, B and the question B, the own point is skipped and the answer is A. If nothing fits, the
// address is unchanged.
void VDocInfo::GetLastRoutePoint(PKAddress& address) const {
  const PKAddress own(Own());
  for (int candidate = PointCount() - 1; candidate >= 0; --candidate) {
    const VRoutePoint* point = Point(candidate);
    if (Passed(point) || !Holds(point, address)) continue;
    for (int before = candidate - 1; before >= 0; --before) {
      const PKAddress* earlier = Addressee(Point(before));
      if (earlier && !earlier->Contains(&own)) {
        address = *earlier;
        return;
      }
    }
  }
}

void VDocInfo::GetReceiptors(PKAddress& out) const {
  out.Clear();
  for (int i = 0; i < PointCount(); ++i) {
    const VRoutePoint* point = Point(i);
    if (Passed(point) || !Holds(point, Own())) continue;
    // Holds has just found this same field by the same name, so the lookup cannot give null here.
    out = Form->FindElem(point->Ref.Name.Val(), 0)->ReceiptList;
    return;
  }
}

int VDocInfo::GetRPCount(int which) const {
  if (which < 0 || which > 2) return 0;
  int n = 0;
  for (int i = 0; i < PointCount(); ++i) {
    const bool passed = Passed(Point(i));
    // 0 counts all points, 1 the passed ones, 2 the others. With three points of which one is
    // passed, the answers are 3, 1 and 2.
    if (which == 0 || (which == 1) == passed) ++n;
  }
  return n;
}

int VDocInfo::NeedStoreInArchive() const {
  for (int i = 0; i < PointCount(); ++i) {
    const VRoutePoint* point = Point(i);
    // Only the first open point decides; later points with the archive flag do not matter yet.
    if (point && !Passed(point)) return (point->PointFlags & VRoutePoint::kCopyToArchive) ? 1 : 0;
  }
  return 0;
}

int VDocInfo::IsCreator() const { return Form ? Form->Address.Contains(&Own()) : 0; }

void VDocInfo::CreateOpenElemList() {
  if (!Form) return;
  // Emptied before the state test, so a document that has become a copy does not keep the elements
  // it had open before.
  Form->OpenElems.RemoveAll();
  if (State & kCopyBits) return;
  Form->CreateOpenElemList();
}

void VDocInfo::GetLinks(ATVector<AString>* paths) const {
  if (Form) Form->GetLinks(paths);
}

// Meant to run while the form still exists; the destructor does not remove links itself. The id
// test leaves out elements that share the linked-file class but are of another kind.
void VDocInfo::PreDelete() {
  if (!Form) return;
  for (int p = 0; p < Form->PageCount(); ++p) {
    VFormPage* page = Form->Page(p);
    for (int i = 0; i < page->ElemCount(); ++i) {
      auto* link = dynamic_cast<VLinkedFileInfo*>(page->Elem(i));
      if (link && link->GetID() == kElemLink) REMOVELINK(link->Path.Val());
    }
  }
}

// --- State changes

void VDocInfo::SetStateBits(uint16_t set, uint16_t clear) {
  // Clearing comes before setting, so a bit given in both masks ends up set. Changing State
  // directly would leave the form with the old bits.
  State = static_cast<uint16_t>((State & ~clear) | set);
  if (Form) Form->State = static_cast<uint16_t>((Form->State & ~clear) | set);
}

// Gives the document an identity of its own and returns a reference to the member, which a later
// id change alters as well.
AUniqueIdent& VDocInfo::StayCopy() {
  SetStateBits(kStateCopy, kStateHistory);
  if (const AUniqueIdent* id = NextId()) Id = *id;
  return Id;
}

// Unlike the other two changes this keeps the id, so the document is still known by the same one.
void VDocInfo::StayReceiptor() { SetStateBits(kCopyBits, 0); }

// Starts afresh from an existing document: both copy bits go, a new id is taken and the history is
// emptied, while the form and its contents stay.
void VDocInfo::MakeNewDocument() {
  SetStateBits(0, kCopyBits);
  if (const AUniqueIdent* id = NextId()) Id = *id;
  ClearStory();
}

// --- Events and history

long VDocInfo::PlayEvent(int id, VRTType*, VRTType* a1, VRTType* a2, VRTType* a3, VRTType* a4) {
  // Without a form nothing can object, so the answer is 1, which callers read as permission to go
  // on.
  return Form ? Form->PlayEvent(nullptr, id, a1, a2, a3, a4) : 1;
}

int VDocInfo::PrepareToSend() {
  // An answer of 0 stops the sending before the time and the history are changed.
  if (!PlayEvent(kEventBeforeSend, nullptr, nullptr, nullptr, nullptr, nullptr)) return 0;
  ModifyTime.SetTime(TBorlandTime());
  AddSelfToHistory();
  return 1;
}

int VDocInfo::AfterReceive() {
  long answer = 1;
  if (Form) {
    const unsigned grants = Form->GetScriptGrants();
    // The event of a received document runs with all script grants withdrawn; the former ones are
    // put back afterwards.
    Form->SetScriptGrants(0);
    answer = PlayEvent(kEventAfterReceive, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Form is tested again because the event may have destroyed it, in which case Detach has
    // cleared the pointer.
    if (Form) Form->SetScriptGrants(grants);
  }
  if (!answer) return 0;
  ReceiveTime.SetTime(TBorlandTime());
  return 1;
}

long VDocInfo::RunTimeoutProc() {
  return PlayEvent(kEventTimeout, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void VDocInfo::AddSelfToHistory() {
  auto* event = new VDocStoryEvent;
  event->Kind = kEventPassed;
  event->ReceiveTime.SetTime(ReceiveTime);
  const ATime deadline = CurrentTimeout();
  // Zero seconds means that there is no time limit; the event's own time then stands in as the
  // deadline.
  event->Deadline.SetTime(deadline.Seconds() ? deadline : event->EventTime);
  event->Actor = Own();
  GetFirstRouteOrder(event->NextAddressees);
  GetFirstCopyRouteOrder(event->CopyAddressees);
  // The history owns the event once Add succeeds; a refused one is still ours to free.
  if (History.Add(event) != kVectorOk) delete event;
}

// For reached, passed and sent-on events the pointer is given up: the event is stored, merged into
// an older entry or deleted, so the caller must not use it afterwards.
void VDocInfo::AddEvent(VDocStoryEvent* event) {
  if (!event) return;
  // In an empty history there is no reached entry that a sent-on event could complete, so it is
  // recorded as passed at once.
  if (History.Count() == 0 && event->Kind == kEventSentOn) event->Kind = kEventPassed;
  if (event->Kind == kEventReached || event->Kind == kEventPassed) {
    if (History.Add(event) != kVectorOk) delete event;
    return;
  }
  if (event->Kind != kEventSentOn) return;
  for (int i = 0; i < History.Count(); ++i) {
    VDocStoryEvent& old = History[static_cast<short>(i)];
    // A sent-on event completes the first reached entry whose actor list contains its actor. If X
    // has reached the document and X then sends it on, the history still has one entry, now
    // passed, with the new times and addressees. Text and Actor stay those of the old entry.
    if (old.Kind != kEventReached || !old.Actor.Contains(&event->Actor)) continue;
    old.Kind = kEventPassed;
    old.ReceiveTime.SetTime(event->ReceiveTime);
    old.EventTime.SetTime(event->EventTime);
    old.Deadline.SetTime(event->Deadline);
    old.NextAddressees = event->NextAddressees;
    old.CopyAddressees = event->CopyAddressees;
    delete event;
    return;
  }
  if (History.Add(event) != kVectorOk) delete event;
}

void VDocInfo::ClearStory() { History.RemoveAll(); }

// Answers the moment by which the given address, or the own one, must act; zero seconds means no
// limit. It starts at the last passed point, which must hold that address.
ATime VDocInfo::CurrentTimeout(PKAddress* address) {
  const PKAddress& who = address ? *address : Own();
  if (who.Count() == 0) return ATime(0L);
  int last = PointCount() - 1;
  while (last >= 0 && !Passed(Point(last))) --last;
  if (last < 0 || !Holds(Point(last), who)) return ATime(0L);
  // Neighbouring points of the same addressee count as one stay, and its first point sets the
  // limit. If points 1 and 2 both hold the address and 2 is the last passed, start is 1.
  int start = last;
  while (start > 0 && Holds(Point(start - 1), who)) --start;
  const VRoutePoint* first = Point(start);
  if (first->Seconds() == 0) return ATime(0L);
  // Long limits are summed in 64 bits and held within the time range.
  int64_t moment = 0;
  if (first->PointFlags & VRoutePoint::kAbsolute) {
    // An absolute limit adds up all points from the start of the route: creation at 1000 with
    // limits 60 and 120 gives 1180 for the second point.
    moment = CreateTime.Seconds();
    for (int i = 0; i <= start; ++i)
      if (const VRoutePoint* point = Point(i)) moment += point->Seconds();
  } else {
    // A relative limit counts from the receipt: received at 5000 with a limit of 120 gives 5120.
    moment = int64_t(ReceiveTime.Seconds()) + first->Seconds();
  }
  // The stored time is an unsigned 32-bit number, so a larger sum would wrap round to an early
  // date; it is held at the maximum instead.
  moment = std::clamp<int64_t>(moment, 0, std::numeric_limits<uint32_t>::max());
  return ATime(TBorlandTime(static_cast<uint32_t>(moment)));
}
