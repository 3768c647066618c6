// The document: its streams byte for byte, history, deadlines, route queries, captions,
// state changes and searching.
#include "vdoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "a_file16.h"
#include "doc_test_fixture.h"
#include "form_test_bytes.h"
#include "scriptkit.h"
#include "seeker.h"
#include "vfields.h"
#include "vlinkfile.h"

using namespace fb;

namespace {

Bytes Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

// A moment at Greenwich (the tests' zone).
TBorlandTime At(unsigned day, unsigned month, unsigned year, unsigned hour, unsigned minute) {
  return TBorlandTime(TBorlandDate(day, month, year), hour, minute, 0);
}

// The three times differ by one second, so a swapped field shows: by default reception is 1000,
// the event 1001 and the deadline 1002. The caller owns the event until a history or AddEvent
// takes it.
VDocStoryEvent* Event(uint16_t kind, const PKAddress& actor, uint32_t seconds = 1000) {
  auto* event = new VDocStoryEvent;
  event->Kind = kind;
  event->Actor = actor;
  event->ReceiveTime.SetTime(TBorlandTime(seconds));
  event->EventTime.SetTime(TBorlandTime(seconds + 1));
  event->Deadline.SetTime(TBorlandTime(seconds + 2));
  return event;
}

std::string Caption(VDocInfo& document, const char* name, unsigned size = 256) {
  // The filling makes a missing terminator visible, as the result would then end in a run of x.
  // The string's own final zero still bounds the read.
  std::string out(size, 'x');
  document.GetFieldByName(name, out.data(), size);
  return out.c_str();
}

using Document = DocTest;

TEST_F(Document, EventStreamByteForByte) {
  VDocStoryEvent event;
  // No byte occurs twice in the three times, so a wrong byte order or two exchanged fields can't
  // pass. In the stream the deadline comes before the event's own time.
  event.ReceiveTime.SetTime(TBorlandTime(0x01020304u));
  event.Deadline.SetTime(TBorlandTime(0x05060708u));
  event.EventTime.SetTime(TBorlandTime(0x090A0B0Cu));
  event.Text = "note";
  event.Actor = Address("Ann", "ANN.PO");
  event.NextAddressees = Address("", "BOB.PO");
  event.Kind = 2;
  // The third address list is the empty CopyAddressees, which still takes its place in the stream
  // before the kind.
  const Bytes expected =
      Cat({Le32(0x01020304u), Le32(0x05060708u), Le32(0x090A0B0Cu), Str("note"),
           Addr({{"Ann", "ANN.PO"}}), Addr({{"", "BOB.PO"}}), Addr(), Le16(2)});
  EXPECT_EQ(Packed(event), expected);

  AMemPack pack;
  Fill(pack, expected);
  VDocStoryEvent back;
  back.UnPack(&pack);
  ASSERT_TRUE(back.IsValid());
  EXPECT_EQ(Packed(back), expected);
  // The copy constructor is held to the same bytes, so a field added to the stream but forgotten
  // there would fail here.
  const VDocStoryEvent copy(back);
  EXPECT_EQ(Packed(copy), expected);
}

TEST_F(Document, DocumentStreamByteForByte) {
  VDocInfo document;
  // The six words become 0x11111111 to 0x66666666, distinct so that their order in the stream is
  // tested too.
  for (int i = 0; i < 6; ++i) document.Id.SetWord(i, 0x11111111u * (i + 1));
  document.Name = "Order 7";
  document.Creator = "ANN.PO";
  document.Description = "urgent";
  document.State = 0x8000;
  document.CreateTime.SetTime(TBorlandTime(100));
  document.ModifyTime.SetTime(TBorlandTime(200));
  document.ReceiveTime.SetTime(TBorlandTime(300));
  VDocStoryEvent* event = Event(1, Address("", "ANN.PO"));
  document.History.Add(event);
  document.Version = "old";  // Pack writes the current version

  Bytes id;
  for (int i = 0; i < 6; ++i) id = Cat({id, Le32(0x11111111u * (i + 1))});
  const Bytes expected =
      Cat({{0x4F, 0x44}, Str("1.50"), id, Str("Order 7"), Packed(*document.Form), Str("ANN.PO"),
           Str("urgent"), Le16(0x8000), Vec({Obj(1001, Packed(*event))}), Le32(100), Le32(200),
           Le32(300)});
  EXPECT_EQ(Packed(document), expected);
  // Packing changes the document itself: Version was "old" until Packed ran, so this check has to
  // come after it.
  EXPECT_EQ(document.Version, "1.50");

  // The maker rebuilds both classes by their ids.
  AObjectPack objectPack;
  // ObjectPack adds the class id that Pack leaves out, and MAKEAOBJECT picks the class by it. The
  // result belongs to the caller.
  document.ObjectPack(&objectPack);
  std::unique_ptr<AObject> made(MAKEAOBJECT(&objectPack));
  auto* back = dynamic_cast<VDocInfo*>(made.get());
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->IsValid());
  // The form read from the stream must point to the new document, not to the one it was packed
  // from.
  EXPECT_EQ(back->Form->Document, back);
  EXPECT_EQ(back->Name, "Order 7");
  EXPECT_EQ(back->History.Count(), 1);
  EXPECT_EQ(Packed(*back), expected);
  AObjectPack eventPack;
  event->ObjectPack(&eventPack);
  std::unique_ptr<AObject> madeEvent(MAKEAOBJECT(&eventPack));
  ASSERT_NE(dynamic_cast<VDocStoryEvent*>(madeEvent.get()), nullptr);
  EXPECT_TRUE(boxes.empty() && capture.boxes.empty());
}

TEST_F(Document, ANewDocumentAndACopy) {
  // A copy of the generator's state, taken before the constructor below moves it on. The
  // document's identity then equals the new state and differs from this one.
  AUniqueIdent before = *settings->IdGenerator;
  VDocInfo document;
  EXPECT_EQ(document.Name, kNewDocumentName);
  EXPECT_EQ(document.Creator, "ME.PO");
  EXPECT_EQ(document.Form->Name, kNewDocumentName);
  EXPECT_EQ(document.Form->Document, &document);
  EXPECT_EQ(document.Id.compare(settings->IdGenerator), 0);
  EXPECT_NE(document.Id.compare(&before), 0);
  const Bytes start = Packed(document);
  // Two bytes of tag, a two-byte length and four characters make the 8 bytes compared here.
  EXPECT_EQ(Bytes(start.begin(), start.begin() + 8), Cat({{0x4F, 0x44}, Str("1.50")}));

  document.Name = "Named";
  document.State = 0x4000;
  document.History.Add(Event(1, own));
  // A copy takes the name and the state but not the history, the version or the identity. Two
  // documents with one identity would be indistinguishable, so the copy keeps the initial one
  // until it is given its own.
  VDocInfo copy(document);
  EXPECT_EQ(copy.Name, "Named");
  EXPECT_EQ(copy.State, 0x4000);
  EXPECT_EQ(copy.History.Count(), 0);
  EXPECT_EQ(copy.Version, "");
  // The source's form still has the default name; the copy's form takes the document's name
  // instead.
  EXPECT_EQ(copy.Form->Name, "Named");
  EXPECT_EQ(copy.Form->Document, &copy);
  const AUniqueIdent initial;
  EXPECT_EQ(copy.Id.compare(&initial), 0);
}

TEST_F(Document, AFormDeletedAloneDetachesFromItsDocument) {
  VDocInfo document;
  // The form's destructor clears the document's pointer. Without that the document would delete
  // the same form again at the end of this test.
  delete document.Form;
  EXPECT_EQ(document.Form, nullptr);
}

TEST_F(Document, AddEventCases) {
  const PKAddress ann = Address("Ann", "ANN.PO"), bob = Address("Bob", "BOB.PO");
  // Kind 1 is a reach, kind 2 a pass, and kind 0 a sending on that looks for the same actor's
  // reach. If it finds one, that event becomes kind 2 with the new times; on an empty history it
  // is stored as kind 2; otherwise it is appended as kind 0. Kinds 1 and 2 are appended as they
  // are, and kind 5 is refused.
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, PKAddress>> history;
    uint16_t kind;
    PKAddress actor;
    int count;            // history length after
    int changed;          // index of the event that must carry the new times, -1 none
    uint16_t kindThere;   // its kind
    bool stored;          // the event was taken (appended or merged)
  } const cases[] = {
      {"sent on into an empty history", {}, 0, ann, 1, 0, 2, true},
      {"sent on merges into the actor's reach", {{1, bob}, {1, ann}}, 0, ann, 2, 1, 2, true},
      {"sent on by another actor is appended", {{1, bob}}, 0, ann, 2, 1, 0, true},
      {"only a reach is merged into", {{2, ann}}, 0, ann, 2, 1, 0, true},
      {"a reach is appended", {{1, ann}}, 1, ann, 2, 1, 1, true},
      {"a pass is appended", {}, 2, ann, 1, 0, 2, true},
      {"another kind stays the caller's", {{1, ann}}, 5, ann, 1, -1, 0, false},
  };
  for (const Case& c : cases) {
    VDocInfo document;
    for (const auto& [kind, actor] : c.history) {
      // The old events carry times 10 to 12 and the new one 5000 to 5002, so the checks below can
      // tell whether the times were replaced.
      VDocStoryEvent* old = Event(kind, actor, 10);
      old->Text = "kept";
      document.History.Add(old);
    }
    VDocStoryEvent* event = Event(c.kind, c.actor, 5000);
    event->NextAddressees = bob;
    // Counted after the new event exists: if AddEvent deleted an event it refused, the count would
    // fall by one.
    const int32_t liveBefore = VDocStoryEvent::Instances;
    document.AddEvent(event);
    EXPECT_EQ(document.History.Count(), c.count) << c.what;
    if (c.changed >= 0) {
      VDocStoryEvent& there = document.History[static_cast<short>(c.changed)];
      EXPECT_EQ(there.Kind, c.kindThere) << c.what;
      EXPECT_EQ(there.ReceiveTime.Seconds(), 5000u) << c.what;
      EXPECT_EQ(there.EventTime.Seconds(), 5001u) << c.what;
      EXPECT_EQ(there.Deadline.Seconds(), 5002u) << c.what;
      EXPECT_TRUE(there.NextAddressees.Contains(&bob)) << c.what;
      EXPECT_TRUE(there.Actor.Contains(&c.actor)) << c.what;
    }
    if (!c.stored) {
      EXPECT_EQ(VDocStoryEvent::Instances, liveBefore) << c.what;
      // A refused event still belongs to the caller, so the test has to free it.
      delete event;
    }
  }
  // A merge keeps the old event's actor and text and deletes the new one.
  VDocInfo document;
  VDocStoryEvent* reach = Event(1, Address("Ann", "ANN.PO"));
  reach->Text = "kept";
  document.History.Add(reach);
  // Counted before the new event is made, unlike in the loop above. An equal count afterwards
  // therefore means that the merged event was deleted.
  const int32_t live = VDocStoryEvent::Instances;
  // The address matches without the name and in another letter case. The name "Ann" found below
  // can then only come from the old event.
  document.AddEvent(Event(0, Address("", "ann.po")));
  EXPECT_EQ(VDocStoryEvent::Instances, live);
  EXPECT_EQ(document.History[0].Text, "kept");
  PKAddressInfo info;
  document.History[0].Actor.GetInfo(&info, 0);
  EXPECT_EQ(info.Name, "Ann");
}

TEST_F(Document, CurrentTimeoutCases) {
  const PKAddress me = own, other = Address("", "OTHER.PO");
  constexpr uint8_t kH = VRoutePoint::kHours, kD = VRoutePoint::kDays;
  constexpr uint8_t kAbs = VRoutePoint::kAbsolute;
  struct Point {
    PKAddress who;
    bool passed;
    int amount;
    uint8_t flags;
  };
  // The two base times lie far apart, so the expected value shows which of them a limit was
  // counted from.
  const uint32_t created = 1000000, received = 2000000;
  // The run is the unbroken row of passed points of one addressee that ends at the last passed
  // point, and its first point decides. With limits of 2 and 5 hours the result is reception + 2 *
  // 3600 = 7200 seconds. If that first point is absolute, the limits from the route's start up to
  // it are added to the creation time: 1 + 2 hours give created + 10800. A result of 0 means no
  // deadline.
  struct Case {
    const char* what;
    std::vector<Point> route;
    PKAddress address;
    uint32_t expected;
    // Has to equal received above, since the expected values are computed from that.
    uint32_t receivedAt = 2000000;
  } const cases[] = {
      {"an address without entries", {{me, true, 2, kH}}, PKAddress(), 0},
      {"no point passed", {{me, false, 2, kH}}, me, 0},
      {"the last passed point is another's", {{me, true, 2, kH}, {other, true, 2, kH}}, me, 0},
      {"from the reception, by the run's first point",
       {{other, true, 1, kH}, {me, true, 2, kH}, {me, true, 5, kH}, {other, false, 1, kH}}, me,
       received + 7200},
      {"days", {{me, true, 3, kD}}, me, received + 3 * 86400},
      {"a first point without a limit", {{me, true, 0, kH}, {me, true, 5, kH}}, me, 0},
      {"from the creation, summed up to the run's first point",
       {{other, true, 1, kH}, {me, true, 2, kH | kAbs}, {me, true, 4, kH}}, me,
       created + 3 * 3600},
      {"a long limit stays within the time range", {{me, true, 32767, kD}}, me, 0xFFFFFFFFu,
       0xF0000000u},
      {"long limits summed in 64 bits",
       {{other, true, 32767, kD}, {other, true, 32767, kD}, {me, true, 1, kD | kAbs}}, me,
       0xFFFFFFFFu},
  };
  // Sums beyond 32 bits end at 0xFFFFFFFF. 32767 days are 2831068800 seconds, which no longer fit
  // on top of 0xF0000000. In the last case 65535 days are 5662224000 seconds; wrapped to 32 bits
  // they would look like an ordinary, much earlier time.
  for (const Case& c : cases) {
    VDocInfo document;
    document.CreateTime.SetTime(TBorlandTime(created));
    document.ReceiveTime.SetTime(TBorlandTime(c.receivedAt));
    for (size_t i = 0; i < c.route.size(); ++i) {
      const std::string name = "f" + std::to_string(i);
      // A route point refers to its field by name, so both calls get the same one. The numbering
      // keeps the names distinct when an addressee occurs twice.
      AddField(document, name.c_str(), c.route[i].who);
      AddPoint(document, name.c_str(), c.route[i].passed, c.route[i].amount, c.route[i].flags);
    }
    PKAddress address = c.address;
    EXPECT_EQ(document.CurrentTimeout(&address).Seconds(), c.expected) << c.what;
  }
}

TEST_F(Document, TheDeadlineCaptionAndTheOwnAddress) {
  VDocInfo document;
  document.ReceiveTime.SetTime(At(3, 4, 2024, 10, 5));
  // Without a route the timeout is 0, and the caption is then empty rather than the date that zero
  // stands for.
  EXPECT_EQ(Caption(document, kCaptionDeadline), "");
  AddField(document, "me", own);
  AddPoint(document, "me", true, 2, VRoutePoint::kHours);
  // Called without an address, CurrentTimeout uses the user's own: 10:05 plus two hours is 12:05.
  EXPECT_EQ(document.CurrentTimeout().Seconds(), At(3, 4, 2024, 12, 5).Seconds());
  EXPECT_EQ(Caption(document, kCaptionDeadline), "03/04/2024, 12:05");
}

TEST_F(Document, LastRoutePointCases) {
  const PKAddress me = own, x = Address("X", "X.PO"), y = Address("Y", "Y.PO");
  const PKAddress z = Address("Z", "Z.PO");
  // The address is both question and answer. The search takes the latest pending point of that
  // address and goes back to the nearest passed point that isn't the user's. In the fifth case the
  // pending points of Y are 1 and 3; starting from 3 gives X, where starting from 1 would give Z.
  // If nothing is found, the address stays as it was.
  struct Case {
    const char* what;
    std::vector<std::pair<PKAddress, bool>> route;  // addressee, passed
    PKAddress address;
    const char* expected;  // the address text of entry 0 afterwards
  } const cases[] = {
      {"the addressee before the user's run", {{x, true}, {me, true}, {y, false}}, y, "X.PO"},
      {"the point just before", {{z, true}, {x, true}, {y, false}}, y, "X.PO"},
      {"only the user before: unchanged", {{me, true}, {y, false}}, y, "Y.PO"},
      {"a passed point is no candidate", {{x, true}, {y, true}}, y, "Y.PO"},
      {"the latest pending candidate counts", {{z, true}, {y, false}, {x, true}, {y, false}}, y,
       "X.PO"},
      {"an address on no point: unchanged", {{x, true}, {me, false}}, y, "Y.PO"},
  };
  for (const Case& c : cases) {
    VDocInfo document;
    for (size_t i = 0; i < c.route.size(); ++i) {
      const std::string name = "f" + std::to_string(i);
      AddField(document, name.c_str(), c.route[i].first);
      AddPoint(document, name.c_str(), c.route[i].second);
    }
    PKAddress address = c.address;
    // The address is changed in place, so the call gets a copy and the table keeps its own.
    document.GetLastRoutePoint(address);
    PKAddressInfo info;
    address.GetInfo(&info, 0);
    EXPECT_EQ(info.Address, c.expected) << c.what;
  }
}

TEST_F(Document, RouteCountsReceiptorsArchiveAndCreator) {
  VDocInfo document;
  EXPECT_EQ(document.GetRPCount(0), 0);
  EXPECT_EQ(document.NeedStoreInArchive(), 0);
  AddField(document, "a", Address("", "A.PO"));
  AddField(document, "b", own)->ReceiptList = Address("R", "R.PO");
  AddField(document, "c", own)->ReceiptList = Address("S", "S.PO");
  AddPoint(document, "a", true);
  AddPoint(document, "b", false, 1, VRoutePoint::kHours | VRoutePoint::kCopyToArchive);
  AddPoint(document, "c", false);
  // The argument selects the points: 0 counts them all, 1 the passed and 2 the pending, here 3 = 1
  // + 2. Another value gives 0 rather than an error.
  EXPECT_EQ(document.GetRPCount(0), 3);
  EXPECT_EQ(document.GetRPCount(1), 1);
  EXPECT_EQ(document.GetRPCount(2), 2);
  EXPECT_EQ(document.GetRPCount(3), 0);
  EXPECT_EQ(document.NeedStoreInArchive(), 1);
  // Filled beforehand to show that the old entries are replaced, not added to.
  PKAddress receiptors = Address("old", "OLD.PO");
  document.GetReceiptors(receiptors);
  PKAddressInfo info;
  receiptors.GetInfo(&info, 0);
  // Fields "b" and "c" both wait for the user, and the list comes from the first of them. S.PO
  // must not be joined to it, hence the count of 1 below.
  EXPECT_EQ(info.Address, "R.PO");
  EXPECT_EQ(receiptors.Count(), 1);

  // A new document already names the user in Creator, yet the answer is no. What counts is the
  // form's Address, as the next two lines show.
  EXPECT_EQ(document.IsCreator(), 0);
  document.Form->Address = own;
  EXPECT_NE(document.IsCreator(), 0);
}

TEST_F(Document, CaptionCases) {
  VDocInfo document;
  document.Name = "Order";
  document.Description = "about";
  document.Creator = "ANN.PO";
  document.CreateTime.SetTime(At(5, 1, 2024, 9, 7));
  document.ReceiveTime.SetTime(At(6, 2, 2024, 10, 8));
  document.ModifyTime.SetTime(At(7, 3, 2024, 11, 9));
  // The identity caption prints the six words as eight hexadecimal digits, with a hyphen instead
  // of a space after the fourth.
  for (int i = 0; i < 6; ++i) document.Id.SetWord(i, i + 1);
  // The page owns the element. The pointer is kept so that its address can be emptied at the end.
  VDocElemInfo* next = AddField(document, "next", Address("Boss", "BOSS.PO"));
  AddPoint(document, "next", false);
  auto* edit = new VEditElemInfo;
  edit->Name = "amount";
  edit->Text = "125";
  edit->Flags = kElemVisible;
  document.Form->Page(0)->Elements.Add(edit);
  auto* hidden = new VEditElemInfo;
  hidden->Name = "secret";
  hidden->Text = "xyz";
  // Without kElemVisible the caption is "#" in place of the text, but the field counts as found,
  // so the result is still 1.
  hidden->Flags = 0;
  document.Form->Page(0)->Elements.Add(hidden);
  document.Form->Name = "Form A";

  // The result tells whether the name was known, not whether there was something to show: "From"
  // gives "-" and the deadline gives an empty text, both with 1. Only "missing" returns 0, and it
  // still writes "-" so that the caller's buffer holds a string. The creation time is written with
  // dots and a space before a single-digit hour, the other two times with slashes.
  struct Case {
    const char* name;
    const char* expected;
    int result;
  } const cases[] = {
      {kCaptionDocName, "Order", 1},
      {kCaptionDocCreator, "ANN.PO", 1},  // the book names nobody here
      {kCaptionDocDescription, "about", 1},
      {kCaptionFrom, "-", 1},
      {kCaptionNextTo, "Boss, BOSS.PO", 1},
      {kCaptionStatus, "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2", 1},
      {kCaptionCreated, "05.01.2024,  9:07", 1},
      {kCaptionReceived, "06/02/2024, 10:08", 1},
      {kCaptionModified, "07/03/2024, 11:09", 1},
      {kCaptionDeadline, "", 1},
      {kCaptionUid, "00000001 00000002 00000003 00000004-00000005 00000006", 1},
      {kCaptionArrived, "\xC4\xE0", 1},
      {"amount", "125", 1},
      {"secret", "#", 1},
      {"missing", "-", 0},
      {"\xC8\xEC\xFF \xF4\xEE\xF0\xEC\xFB", "Form A", 1},  // the form answers first
  };
  for (const Case& c : cases) {
    char out[256];
    EXPECT_EQ(document.GetFieldByName(c.name, out, sizeof out), c.result) << c.name;
    EXPECT_STREQ(out, c.expected) << c.name;
  }
  // The pending point is still on the route, but it no longer leads to an addressee, and the
  // caption falls back to "-".
  next->Address.Clear();
  EXPECT_EQ(Caption(document, kCaptionNextTo), "-");
}

TEST_F(Document, FromCaptionCases) {
  const PKAddress ann = Address("Ann", "ANN.PO");
  // If the user is the last actor, the caption names the one before him; otherwise it names the
  // last actor. A name without an address keeps its comma when it belongs to the last actor, "Bob,
  // ", and has none when it stands before the user, "Ann". The arrival caption depends on the kind
  // of the last event: 0 gives one word, 1 and 2 the other.
  struct Case {
    const char* what;
    std::vector<std::pair<PKAddress, uint16_t>> history;
    const char* expected;
    const char* arrived;
  } const cases[] = {
      {"the user only", {{PKAddress(), 0}}, "", "\xCD\xE5\xF2"},
      {"the user after Ann", {{ann, 1}, {PKAddress(), 2}}, "Ann, ANN.PO", "\xC4\xE0"},
      {"the user after an address", {{Address("", "ANN.PO"), 1}, {PKAddress(), 1}}, "ANN.PO",
       "\xC4\xE0"},
      {"the user after a name", {{Address("Ann", ""), 1}, {PKAddress(), 1}}, "Ann", "\xC4\xE0"},
      {"the user after nobody", {{Address("", ""), 1}, {PKAddress(), 1}},
       "\xE8\xEC\xFF \xEF\xF3\xF1\xF2\xEE\xE5", "\xC4\xE0"},
      {"another actor last", {{PKAddress(), 1}, {ann, 0}}, "Ann, ANN.PO", "\xCD\xE5\xF2"},
      {"another actor with a name only", {{Address("Bob", ""), 1}}, "Bob, ", "\xC4\xE0"},
      {"another actor without texts", {{Address("", ""), 2}},
       "\xE8\xEC\xFF \xEF\xF3\xF1\xF2\xEE\xE5", "\xC4\xE0"},
  };
  for (const Case& c : cases) {
    VDocInfo document;
    // An actor without entries in the table stands for the user. Address("", "") is different: it
    // has one entry with empty texts, so it is stored as it is and counts as somebody else.
    for (const auto& [actor, kind] : c.history)
      document.History.Add(Event(kind, actor.Count() ? actor : own));
    EXPECT_EQ(Caption(document, kCaptionFrom), c.expected) << c.what;
    EXPECT_EQ(Caption(document, kCaptionArrived), c.arrived) << c.what;
  }
}

TEST_F(Document, CaptionsKeepWithinTheCallersBufferAndRestoreTheState) {
  VDocInfo document;
  document.Name = "A long document name";
  document.State = 0xC000;
  // The form's low bit makes its state differ from the document's, so restoring one from the other
  // would show.
  document.Form->State = 0xC001;
  char out[8];
  std::memset(out, 'x', sizeof out);
  // A size of 5 leaves room for four characters and the terminator. The x after them proves that
  // nothing was written past the given size.
  EXPECT_EQ(document.GetFieldByName(kCaptionDocName, out, 5), 1);
  EXPECT_STREQ(out, "A lo");
  EXPECT_EQ(out[5], 'x');
  // Seven characters and the terminator fill the eight bytes exactly, the largest text this buffer
  // can hold uncut.
  EXPECT_EQ(document.GetFieldByName(kCaptionStatus, out, sizeof out), 1);
  EXPECT_STREQ(out, "\xC8\xF1\xF2\xEE\xF0\xE8\xFF");
  EXPECT_EQ(document.State, 0xC000);
  EXPECT_EQ(document.Form->State, 0xC001);
  // A name the form answers takes another path than the captions, so the two states are checked
  // again after it.
  EXPECT_EQ(document.GetFieldByName(kFieldFormName, out, sizeof out), 1);
  EXPECT_EQ(document.State, 0xC000);
  EXPECT_EQ(document.Form->State, 0xC001);
  // With 0x8000 alone the status is another word than with 0xC000 above, so both bits take part in
  // the choice.
  document.State = 0x8000;
  EXPECT_EQ(Caption(document, kCaptionStatus), "\xCA\xEE\xEF\xE8\xFF");

  AString key;
  // The key is filled although the result is 0, so callers can't read the 0 as a failure.
  EXPECT_EQ(document.CreateKey(&key, kCaptionDocName, nullptr), 0);
  EXPECT_EQ(key, "A long document name");
}

TEST_F(Document, ContentsForSearching) {
  VDocInfo document;
  document.Creator = "ANN.PO";
  // Both bits are set, and the two lookups weigh them differently: GetFieldByName chose the word
  // for 0xC000, while GetFieldContents lets 0x8000 decide.
  document.State = 0xC000;
  auto* edit = new VEditElemInfo;
  edit->Name = "open";
  edit->Text = "visible text";
  document.Form->Page(0)->Elements.Add(edit);
  char out[64];
  document.GetFieldContents(kCaptionStatus, out, sizeof out);
  EXPECT_STREQ(out, "\xCA\xEE\xEF\xE8\xFF") << "copy before history";
  document.GetFieldContents(kCaptionDocCreator, out, sizeof out);
  EXPECT_STREQ(out, "ANN.PO");
  document.GetFieldContents("open", out, sizeof out);
  EXPECT_STREQ(out, "") << "not in the open-field list";
  // The reference names the element and doesn't own it. Being on the page is not enough for the
  // contents to be given out.
  document.Form->OpenElems.Add(new VElemReference("open"));
  // The size includes the terminator here too, so 5 leaves four characters.
  document.GetFieldContents("open", out, 5);
  EXPECT_STREQ(out, "visi");
}

TEST_F(Document, StateChanges) {
  VDocInfo document;
  // The low bit belongs to the form alone. It must outlast the changes below, which set and clear
  // only the two upper bits.
  document.Form->State = 0x0001;
  document.History.Add(Event(1, own));
  // Taken by value, because StayCopy changes the identity in place and returns a reference to that
  // same member.
  const AUniqueIdent first = document.Id;
  AUniqueIdent& id = document.StayCopy();
  EXPECT_EQ(&id, &document.Id);
  EXPECT_NE(document.Id.compare(&first), 0);
  EXPECT_EQ(document.State, 0x8000);
  EXPECT_EQ(document.Form->State, 0x8001);
  document.StayReceiptor();
  // StayReceiptor adds 0x4000 to what StayCopy set: 0x8000 + 0x4000 = 0xC000, in the document and
  // in its form.
  EXPECT_EQ(document.State, 0xC000);
  EXPECT_EQ(document.Form->State, 0xC001);
  auto* edit = new VEditElemInfo;
  edit->Name = "free";
  document.Form->Page(0)->Elements.Add(edit);
  document.CreateOpenElemList();
  EXPECT_EQ(document.Form->OpenElems.Count(), 0) << "a history record is filled by nobody";
  const AUniqueIdent copyId = document.Id;
  // Undoes both steps: the upper bits go, the history is emptied and a new identity is drawn. The
  // same field can then be listed as open.
  document.MakeNewDocument();
  EXPECT_EQ(document.State, 0);
  EXPECT_EQ(document.Form->State, 0x0001);
  EXPECT_NE(document.Id.compare(&copyId), 0);
  EXPECT_EQ(document.History.Count(), 0);
  document.CreateOpenElemList();
  EXPECT_EQ(document.Form->OpenElems.Count(), 1);
}

TEST_F(Document, SelfInHistoryAndPreparingToSend) {
  VDocInfo document;
  document.ReceiveTime.SetTime(TBorlandTime(4000000));
  AddField(document, "me", own);
  // The copy list hangs on the pending point's field, so the event gets its next addressee and its
  // copies from one element.
  AddField(document, "next", Address("Boss", "BOSS.PO"))->CopyList = Address("C", "C.PO");
  AddPoint(document, "me", true, 1, VRoutePoint::kHours);
  AddPoint(document, "next", false);
  // A time in the distant past, so that the stamp set by PrepareToSend is certain to be later.
  document.ModifyTime.SetTime(TBorlandTime(1));
  ASSERT_EQ(document.PrepareToSend(), 1);
  EXPECT_GT(document.ModifyTime.Seconds(), 1u);
  ASSERT_EQ(document.History.Count(), 1);
  VDocStoryEvent& event = document.History[0];
  EXPECT_EQ(event.Kind, 2);
  EXPECT_EQ(event.ReceiveTime.Seconds(), 4000000u);
  // The user's passed point allows one hour from the reception, and the event records the moment
  // this yields: 4000000 + 3600.
  EXPECT_EQ(event.Deadline.Seconds(), 4000000u + 3600);
  EXPECT_TRUE(event.Actor.Contains(&own));
  PKAddressInfo next, copy;
  // The event keeps the addressees as they were at sending, taken from the first point still
  // pending.
  event.NextAddressees.GetInfo(&next, 0);
  event.CopyAddressees.GetInfo(&copy, 0);
  EXPECT_EQ(next.Address, "BOSS.PO");
  EXPECT_EQ(copy.Address, "C.PO");

  // Without a deadline the event's own time stands in.
  VDocInfo plain;
  // With no route CurrentTimeout gives 0. Stored as it is, that would be a deadline long past.
  plain.AddSelfToHistory();
  EXPECT_EQ(plain.History[0].Deadline.Seconds(), plain.History[0].EventTime.Seconds());
}

TEST_F(Document, SearchingTheHeaderAndTheFields) {
  VDocInfo document;
  document.Name = "Invoice";
  document.Description = "for April";
  document.Creator = "ANN.PO";
  document.Form->Name = "Orders";
  auto* edit = new VEditElemInfo;
  edit->Name = "sum";
  edit->Text = "four hundred";
  document.Form->Page(0)->Elements.Add(edit);
  // The second argument asks for matching letter case and the third limits the search to the
  // header. The form's name counts as header, but the text of a field doesn't, so "hundred" is
  // found only with 0 in the third place.
  EXPECT_EQ(document.SearchString("april", 0, 1), 1);
  EXPECT_EQ(document.SearchString("april", 1, 1), 0);
  EXPECT_EQ(document.SearchString("ORDERS", 0, 1), 1);
  EXPECT_EQ(document.SearchString("hundred", 1, 1), 0);
  EXPECT_EQ(document.SearchString("hundred", 1, 0), 1);
  EXPECT_EQ(document.SearchString("nothing", 0, 0), 0);

  document.State = 0x8000;  // a copy is searched as a document
  // The field search below goes through the list of open elements, so the list has to be built
  // first.
  document.CreateOpenElemList();
  // The parameters name the fields to search, separated by commas or semicolons with blanks
  // ignored; an empty text means no restriction. The creator is found with kFields but not with 0,
  // so it is searched along with the fields and not unconditionally.
  struct Case {
    const char* pattern;
    const char* parameters;
    int flags;
    bool found;
  } const cases[] = {
      {"hundred", "", Searcher::kFields, true},
      {"hundred", "", Searcher::kHeader, false},
      {"Invoice", "", Searcher::kHeader, true},
      {"hundred", " other ; sum ,", Searcher::kFields, true},
      {"hundred", "other", Searcher::kFields, false},
      {"ANN", "", Searcher::kFields, true},
      {"ANN", "", 0, false},
  };
  for (const Case& c : cases) {
    // A new searcher for each case, so that a hit from one can't count in the next.
    Searcher searcher(c.pattern, c.parameters, c.flags, 0);
    document.ParamSearch(&searcher);
    EXPECT_EQ(searcher.Result() > 0, c.found) << c.pattern << " in " << c.parameters;
  }
  // The search may look at the document in another state, but it has to put the copy bit back.
  EXPECT_EQ(document.State, 0x8000);
}

TEST_F(Document, PreDeleteRemovesTheLinkFolderCopies) {
  VDocInfo document;
  ASSERT_TRUE(PutBytes(link + "a.txt", {1, 2}));
  ASSERT_TRUE(PutBytes(in + "b.txt", {3}));
  // Both elements pass to the page and are freed with the form, so they are not deleted here.
  auto* inside = new VLinkedFileInfo;
  inside->Path = (link + "a.txt").c_str();
  auto* outside = new VLinkedFileInfo;
  outside->Path = (in + "b.txt").c_str();
  document.Form->Page(0)->Elements.Add(inside);
  document.Form->Page(0)->Elements.Add(outside);
  // Removes files from the disk, not elements from the form, and decides by the folder in the
  // path.
  document.PreDelete();
  EXPECT_FALSE(IsFile(link + "a.txt"));
  EXPECT_TRUE(IsFile(in + "b.txt")) << "a file outside the link folder is the user's";
}

TEST_F(Document, ReadDocumentNameAndPageSize) {
  AMemPack pack;
  AString("Name 1").Pack(&pack);
  AString name("old");
  VDocInfo::ReadDocumentName(&pack, name);
  EXPECT_EQ(name, "Name 1");
  // The pack was used up by the first call. The name keeps its last value instead of being
  // emptied, so callers see their own default when the read fails.
  VDocInfo::ReadDocumentName(&pack, name);
  EXPECT_EQ(name, "Name 1") << "nothing left to read";
  VDocInfo document;
  document.Form->Page(0)->Size = VPoint(300, 200);
  EXPECT_EQ(document.GetPageSize(0).x, 300);
  EXPECT_EQ(document.GetPageSize(0).y, 200);
  // No page 1 was added, and a page index without a page gives a zero size instead of failing.
  EXPECT_EQ(document.GetPageSize(1).x, 0);
}

}  // namespace

namespace {

using DocumentScripts = DocTest;

// The script opens a file for writing and returns the given number by assigning to its own name.
// The file on the disk then shows whether the script had the right to create it, separately from
// its answer.
std::string FileScript(const char* function, const char* file, int answer) {
  return std::string("Function ") + function + "()\r\nh = fileopen(\"" + file +
         "\", \"w\")\r\nfileclose(h)\r\n" + function + " = " + std::to_string(answer) +
         "\r\nEnd Function\r\n";
}

TEST_F(DocumentScripts, ReceivingRunsWithoutGrantsTheOthersWithTheFormsGrants) {
  const char* received = "docreceived.txt";
  const char* sent = "docsent.txt";
  const char* late = "doclate.txt";
  // A file left by an earlier run would look like a script that was allowed to write.
  for (const char* file : {received, sent, late}) AFile16::DeleteFile(file);
  VDocInfo document;
  // The number ties a script to its event: 8 for receiving, 6 for sending, 9 for an expired time
  // limit. The answers 3, 4 and 7 differ to show which of them reaches the caller.
  document.Form->Scripts.Add(new VEventScript(8, FileScript("DocumentReceived", received, 3).c_str()));
  document.Form->Scripts.Add(new VEventScript(6, FileScript("BeforeSend", sent, 4).c_str()));
  document.Form->Scripts.Add(new VEventScript(9, FileScript("TimeLimitExpired", late, 7).c_str()));
  // Grants belong to the form and would cover all three scripts; receiving has to set them aside
  // while its script runs.
  document.Form->SetScriptGrants(kGrantFiles);

  EXPECT_EQ(document.AfterReceive(), 1);
  EXPECT_FALSE(AFile16::FileExists(received)) << "a received document's script has no grants";
  EXPECT_EQ(boxes.size(), 1u) << "the refusal";
  // The grants are withheld only for that one call and must be back before the sending script
  // needs them.
  EXPECT_EQ(document.Form->GetScriptGrants(), unsigned{kGrantFiles});

  // Drops the expected refusal, so the empty check further down speaks for sending and the time
  // limit alone.
  boxes.clear();
  // Sending reduces the script's 4 to plain success, whereas RunTimeoutProc below hands back the
  // script's own 7.
  EXPECT_EQ(document.PrepareToSend(), 1);
  EXPECT_TRUE(AFile16::FileExists(sent));
  EXPECT_EQ(document.RunTimeoutProc(), 7);
  EXPECT_TRUE(AFile16::FileExists(late));
  EXPECT_TRUE(boxes.empty());
  for (const char* file : {received, sent, late}) AFile16::DeleteFile(file);
}

TEST_F(DocumentScripts, AScriptThatRefusesStopsReceivingAndSending) {
  VDocInfo document;
  document.Form->Scripts.Add(new VEventScript(
      8, "Function DocumentReceived()\r\nDocumentReceived = 0\r\nEnd Function\r\n"));
  document.Form->Scripts.Add(
      new VEventScript(6, "Function BeforeSend()\r\nBeforeSend = 0\r\nEnd Function\r\n"));
  // Small marker times: a stamp from the clock would overwrite them, so they show that neither
  // call got that far.
  document.ReceiveTime.SetTime(TBorlandTime(5));
  document.ModifyTime.SetTime(TBorlandTime(6));
  EXPECT_EQ(document.AfterReceive(), 0);
  EXPECT_EQ(document.ReceiveTime.Seconds(), 5u);
  EXPECT_EQ(document.PrepareToSend(), 0);
  EXPECT_EQ(document.ModifyTime.Seconds(), 6u);
  // The script is asked before the history is touched, so a refused sending leaves no record of
  // the user's pass.
  EXPECT_EQ(document.History.Count(), 0);
}

}  // namespace
