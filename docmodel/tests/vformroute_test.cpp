// The form's route for the current user: marks, road map, keeping the route in step with
// the fields' addresses, the open-field list and the grants a form carries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "a_pack.h"
#include "dm_test_bytes.h"
#include "platform_capture.h"
#include "vform.h"
#include "vroute.h"

namespace {

// A route point: the field's name, its addressees ("" none, "-" no field of that name),
// its write access and whether it is passed.
struct Point {
  const char* name;
  const char* address;
  const char* writer;
  bool passed;
};

// The current user for one test.
class User {
 public:
  // Points the global OwnAddress at this object's own address and keeps the earlier pointer, which
  // the destructor puts back. The object must stay in scope as long as the form code is to see
  // this user, and nested users unwind in reverse order.
  explicit User(const char* address) : own_(address), previous_(OwnAddress) { OwnAddress = &own_; }
  ~User() { OwnAddress = previous_; }

 private:
  PKAddress own_;
  PKAddress* previous_;
};

// The field is allocated here and not deleted here: callers pass it straight on to AddElem. An
// empty writer gives an empty write access, which the open-list tests treat as open to everyone.
VDocElemInfo* Field(const char* name, const char* address, const char* writer = "") {
  auto* field = new VDocElemInfo;
  field->Name = name;
  field->Address = PKAddress(address);
  field->WriteAccess = PKAddress(writer);
  return field;
}

// One field per point on page 0 (none for "-"), the points in order.
std::unique_ptr<VFormInfo> RouteForm(const std::vector<Point>& points) {
  auto form = std::make_unique<VFormInfo>();
  for (const Point& p : points) {
    // A "-" point still gets its route entry below but no field, so the route names something
    // FindElem cannot resolve. That is how the missing-field cases are built.
    if (std::string(p.address) != "-") form->AddElem(Field(p.name, p.address, p.writer));
    auto* point = new VRoutePoint(p.name);
    if (p.passed) point->Ref.RefFlags = VElemReference::kPassed;
    form->Route.Add(point);
  }
  return form;
}

// Gives one character per route point, in route order, '1' when the lowest flag bit is set. A
// passed point followed by two pending ones reads "100".
std::string Marks(const VFormInfo& form) {
  std::string marks;
  for (int i = 0; i < form.Route.Count(); ++i)
    marks +=
        (static_cast<VRoutePoint*>(form.Route[static_cast<short>(i)])->Ref.RefFlags & 1) ? '1' : '0';
  return marks;
}

// Each entry ends with a space, the last one too, so the expected texts must also end with one.
// The order is that of the list itself, because the order of the passes is part of what is tested.
std::string Opened(const VFormInfo& form) {
  std::string names;
  for (int i = 0; i < form.OpenElems.Count(); ++i) {
    auto* ref = static_cast<VElemReference*>(form.OpenElems[static_cast<short>(i)]);
    names += std::string(ref->Name.Val()) + "@" + std::to_string(ref->Page) + " ";
  }
  return names;
}

struct MarkCase {
  const char* title;
  std::vector<Point> route;
  // The two answers differ in meaning: kill is 1 when at least one point was marked, check is
  // nonzero when the walk reached the end of the route. An empty route therefore gives 0 and 1.
  int kill, check;               // answers of KillRouteOrder and CheckFirstRoutePoint
  const char *killed, *checked;  // marks after each
  size_t boxes;                  // "Can't find field" boxes of each walk
};

// Both walks skip passed points, mark pending ones addressed to ann and stop at the first pending
// point of somebody else. In "runs of the address" a is already passed, b and c get marked, d
// belongs to bob and ends the walk, so e stays unmarked although it is ann's: "11100".
TEST(FormRoute, MarksTheFirstPendingPointsOfTheAddress) {
  const MarkCase cases[] = {
      {"empty route", {}, 0, 1, "", "", 0},
      {"every point passed", {{"a", "ann", "", true}, {"b", "ann", "", true}}, 0, 1, "11", "11", 0},
      {"runs of the address",
       {{"a", "bob", "", true},
        {"b", "ann", "", false},
        {"c", "ann", "", false},
        {"d", "bob", "", false},
        {"e", "ann", "", false}},
       1,
       0,
       "11100",
       "11100",
       0},
      {"another addressee first",
       {{"a", "bob", "", false}, {"b", "ann", "", false}},
       0,
       0,
       "00",
       "00",
       0},
      {"to the end", {{"a", "ann", "", false}, {"b", "ann", "", false}}, 1, 1, "11", "11", 0},
      {"missing fields are passed over",
       {{"x", "-", "", false}, {"a", "ann", "", false}, {"y", "-", "", false}, {"b", "ann", "", false}},
       1,
       1,
       "0101",
       "0101",
       2},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.title);
    PKAddress ann("ann");
    ACapturePlatform capture;
    // Each walk gets a form of its own, because marking changes the route and a second walk over
    // the same form would find the points already passed.
    auto killed = RouteForm(c.route);
    EXPECT_EQ(killed->KillRouteOrder(ann), c.kill);
    EXPECT_EQ(Marks(*killed), c.killed);
    ASSERT_EQ(capture.boxes.size(), c.boxes);
    for (const auto& box : capture.boxes) {
      EXPECT_EQ(box.text.rfind("Can't find field: ", 0), 0u);
      EXPECT_EQ(box.caption, "System error");
    }
    // Without clearing, the boxes of the first walk would be counted again for the second one.
    capture.Clear();
    auto checked = RouteForm(c.route);
    // Only zero against nonzero is compared, since the value returned at the end of the route is
    // not fixed to 1 here.
    EXPECT_EQ(checked->CheckFirstRoutePoint(ann) != 0, c.check != 0);
    EXPECT_EQ(Marks(*checked), c.checked);
    EXPECT_EQ(capture.boxes.size(), c.boxes);
  }
}

TEST(FormRoute, CheckAnswersZeroWhereItStops) {
  PKAddress ann("ann");
  ACapturePlatform capture;
  auto form = RouteForm({{"a", "ann", "", false}, {"b", "bob", "", false}});
  EXPECT_EQ(form->CheckFirstRoutePoint(ann), 0);
  // The mark set on a before the walk stopped at bob's point stays, even though the answer is 0.
  EXPECT_EQ(Marks(*form), "10");
  auto whole = RouteForm({{"a", "ann", "", false}, {"x", "-", "", false}});
  // The missing field x is the last point. It raises a box but does not stop the walk, so the end
  // still counts as reached.
  EXPECT_NE(whole->CheckFirstRoutePoint(ann), 0);
  EXPECT_EQ(capture.boxes.at(0).text, "Can't find field: x");
}

TEST(FormRoute, FirstOrdersAreTheListsOfTheFirstPendingField) {
  auto form = RouteForm({{"a", "ann", "", true}, {"b", "bob", "", false}, {"c", "cid", "", false}});
  // Point a is passed, so b is the first pending one. Its copy list differs from its address,
  // which shows that the two getters read different lists.
  form->FindElem("b", 0)->CopyList = PKAddress("copy");
  PKAddress order("old"), copies("old");
  form->GetFirstRouteOrder(order);
  form->GetFirstCopyRouteOrder(copies);
  PKAddressInfo info;
  // Entry 0 is read to show that the earlier content "old" was replaced and not merely added to.
  order.GetInfo(&info, 0);
  EXPECT_EQ(info.Address, "bob");
  copies.GetInfo(&info, 0);
  EXPECT_EQ(info.Address, "copy");

  // A missing field, or no pending point, leaves the list as it was.
  for (auto& route : {std::vector<Point>{{"x", "-", "", false}, {"a", "ann", "", false}},
                      std::vector<Point>{{"a", "ann", "", true}}}) {
    auto other = RouteForm(route);
    PKAddress kept("kept");
    other->GetFirstRouteOrder(kept);
    // The same list goes through both getters, so a change made by either one shows up. With x
    // missing, the search does not go on to ann's field a.
    other->GetFirstCopyRouteOrder(kept);
    kept.GetInfo(&info, 0);
    EXPECT_EQ(info.Address, "kept");
  }
}

// A passed point starts with [X], a missing field gives no line, and the limit is printed in
// seconds: 2 with kHours is 2 * 3600 = 7200, while 1 without it counts as a day, 86400. The text
// "old" is replaced.
TEST(FormRoute, RoadMapListsTheAddresseesAndLimits) {
  auto form = RouteForm({{"a", "ann", "", true}, {"x", "-", "", false}, {"b", "bob", "", false}});
  // The address is emptied first so that the entry added next, with a separate display name, is
  // the only one. The map prints that name and not the address.
  form->FindElem("a", 0)->Address = PKAddress();
  form->FindElem("a", 0)->Address.Add("Ann Lee", "ann");
  form->FindElem("b", 0)->Address = PKAddress();
  form->FindElem("b", 0)->Address.Add("Bob", "bob");
  auto* first = static_cast<VRoutePoint*>(form->Route[0]);
  first->PointFlags = VRoutePoint::kHours;
  first->Amount = 2;
  static_cast<VRoutePoint*>(form->Route[2])->Amount = 1;
  AString map("old");
  form->RoadMap(map, 0);
  EXPECT_EQ(std::string(map.Val()), "[X]Ann Lee (7200)\nBob (86400)\n");
}

TEST(FormRoute, RouteFollowsTheFieldsAddresses) {
  struct {
    const char* title;
    bool pointBefore;
    const char* address;
    int pointsAfter;
  } cases[] = {
      {"a point whose field lost its addressees goes", true, "", 1},
      {"a point whose field has addressees stays", true, "ann", 2},
      {"a field with addressees gets a point at the end", false, "ann", 2},
      {"a field without addressees gets none", false, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto form = RouteForm({{"first", "bob", "", false}});
    VDocElemInfo* field = Field("f", c.address);
    form->AddElem(field);
    // The existing point is put in front, at 0, while a newly made one must land at the end, at 1.
    // The position thus tells a kept point from a recreated one.
    if (c.pointBefore) form->Route.Insert(0, new VRoutePoint("f"));
    form->UpdateElemRouting(field);
    ASSERT_EQ(form->Route.Count(), c.pointsAfter);
    const bool hasPoint = c.pointsAfter == 2;
    if (hasPoint) {
      auto* last = static_cast<VRoutePoint*>(form->Route[static_cast<short>(c.pointBefore ? 0 : 1)]);
      EXPECT_EQ(last->Ref.Name, "f");
    }
    // "first" is at index 1 only if f's point stood before it and stayed. In the other cases it is
    // at 0.
    EXPECT_EQ(
        static_cast<VRoutePoint*>(form->Route[static_cast<short>(c.pointBefore && hasPoint ? 1 : 0)])
            ->Ref.Name,
        "first");
  }
  auto form = RouteForm({{"a", "ann", "", false}, {"b", "bob", "", false}, {"a", "ann", "", false}});
  // The route holds two points named "a" and only the first is removed: three points become two
  // and b moves to index 0.
  EXPECT_EQ(form->DeleteRoutePoint("a"), 1);
  EXPECT_EQ(form->Route.Count(), 2);
  EXPECT_EQ(static_cast<VRoutePoint*>(form->Route[0])->Ref.Name, "b");
  EXPECT_EQ(form->DeleteRoutePoint("zzz"), 0);
  EXPECT_EQ(form->Route.Count(), 2);
}

struct OpenCase {
  const char* title;
  std::vector<Point> route;
  const char* opened;  // names@page in list order
};

// First come the passed points, walked back from the last passed one while they belong to the
// user. Next come fields without addressees that the user may write, then pending points after the
// last passed one whose write access admits the user. In the last case p1 lies before the passed
// p2 and p3 is writable by bob only, so just p4 is added at the end.
TEST(FormRoute, OpenFieldListInThreePasses) {
  const OpenCase cases[] = {
      {"reached points, free fields, pending points",
       {{"p1", "me", "", true}, {"p2", "me", "", true}, {"p3", "bob", "me", false}},
       "p2@0 p1@0 free@1 mine@1 p3@0 "},
      {"a reached point of another user ends the first pass",
       {{"p1", "me", "", true}, {"p2", "bob", "", true}, {"p3", "bob", "me", false}},
       "free@1 mine@1 p3@0 "},
      {"a missing reached field ends the first pass",
       {{"p1", "me", "", true}, {"gone", "-", "", true}, {"p2", "me", "", true}},
       "p2@0 free@1 mine@1 "},
      {"pending points after the last passed one only",
       {{"p1", "bob", "me", false},
        {"p2", "me", "", true},
        {"p3", "bob", "bob", false},
        {"p4", "bob", "me", false}},
       "p2@0 free@1 mine@1 p4@0 "},
  };
  User me("me");
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.title);
    auto form = RouteForm(c.route);
    form->AddNewPage();
    // AddElem puts fields on the current page, so the three route-less fields land on page 1 and
    // show up as "@1".
    form->CurrentPage = 1;
    form->AddElem(Field("free", ""));
    form->AddElem(Field("mine", "", "me"));
    form->AddElem(Field("theirs", "", "bob"));
    // An entry from an earlier build of the list must vanish, because CreateOpenElemList starts
    // from an empty list.
    form->OpenElems.Add(new VElemReference("stale"));
    form->CreateOpenElemList();
    EXPECT_EQ(Opened(*form), c.opened);
    EXPECT_EQ(form->IsElemOpened("free"), 1);
    EXPECT_EQ(form->IsElemOpened("theirs"), 0);
    EXPECT_EQ(form->IsElemOpened("stale"), 0);
  }
}

TEST(FormRoute, WithoutSessionOnlyFieldsOpenToEveryone) {
  PKAddress* previous = OwnAddress;
  OwnAddress = nullptr;
  auto form = RouteForm({{"p1", "me", "", true}, {"p2", "me", "me", false}});
  form->AddElem(Field("free", ""));
  form->AddElem(Field("mine", "", "me"));
  form->CreateOpenElemList();
  // With no own address nothing can match "me", neither as addressee nor in write access, so just
  // the field with both lists empty remains.
  EXPECT_EQ(Opened(*form), "free@0 ");
  OwnAddress = previous;
}

TEST(FormRoute, PUFormOpensEveryName) {
  auto form = RouteForm({});
  // The form has no fields at all, so the answer 1 can come only from the flag. Once the flags are
  // cleared the same reference gives 0.
  form->Flags = kFormPU;
  VElemReference ref("nothing");
  EXPECT_EQ(form->IsElemOpened("nothing"), 1);
  EXPECT_EQ(form->IsElemOpened(ref), 1);
  form->Flags = 0;
  EXPECT_EQ(form->IsElemOpened(ref), 0);
}

TEST(FormRoute, WritePermissionFromTheFieldsWriteAccess) {
  auto form = RouteForm({});
  form->AddElem(Field("f", "", "ann"));
  PKAddress ann("ann"), bob("bob");
  VElemReference f("f"), gone("gone");
  EXPECT_EQ(form->UserWritePermitted(ann, f), 1);
  EXPECT_EQ(form->UserWritePermitted(bob, f), 0);
  // A reference to a field that does not exist refuses the write instead of granting it.
  EXPECT_EQ(form->UserWritePermitted(ann, gone), 0);
}

TEST(FormGrants, HeldInMemoryOnly) {
  VFormInfo form;
  EXPECT_EQ(form.GetScriptGrants(), 0u);
  form.SetScriptGrants(kGrantFiles | kGrantMail);
  EXPECT_EQ(form.GetScriptGrants(), unsigned{kGrantFiles | kGrantMail});

  VFormInfo copy(form);
  // Grants do not travel with a copy: a copied form starts without them and must be given its own.
  EXPECT_EQ(copy.GetScriptGrants(), 0u);

  AMemPack pack, bare;
  form.Pack(&pack);
  form.SetScriptGrants(0);
  form.Pack(&bare);
  // Packing with and without grants gives the same bytes, so nothing about them enters the stream.
  EXPECT_EQ(Contents(pack), Contents(bare));

  VFormInfo read;
  // The grants are set before reading to show that UnPack resets them. A form read from a stream
  // cannot keep what its object was allowed before.
  read.SetScriptGrants(kGrantAll);
  read.UnPack(&pack);
  EXPECT_TRUE(read.IsValid());
  EXPECT_EQ(read.GetScriptGrants(), 0u);
}

}  // namespace
