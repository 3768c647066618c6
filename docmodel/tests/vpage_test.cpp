// Pages and field descriptions: records byte for byte, defaults, searches and the
// common script properties.
#include "vpage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "a_pack.h"
#include "form_test_bytes.h"
#include "platform_capture.h"
#include "scriptkit.h"
#include "vroute.h"

using namespace fb;

namespace {

const std::string kPage = "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0";  // "Страница"

// Gives the object's own record without the class id that Obj puts before a list item.
Bytes Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

// The object is returned even when its record was bad, so a test that cares has to ask IsValid. T
// needs a default constructor.
template <class T>
std::unique_ptr<T> Read(const Bytes& bytes) {
  AMemPack pack;
  Fill(pack, bytes);
  auto object = std::make_unique<T>();
  object->UnPack(&pack);
  return object;
}

VLogFont Arial(int height, int weight = 400) {
  VLogFont f;
  // Clears the members not set below and the rest of the face name after "Arial", so that packing
  // and comparing fonts does not meet random bytes.
  std::memset(&f, 0, sizeof f);
  f.lfHeight = height;
  f.lfWeight = weight;
  std::strcpy(f.lfFaceName, "Arial");
  return f;
}

// A field with every stored member set; its style is disabled and not visible.
std::unique_ptr<VDocElemInfo> FullField() {
  auto f = std::make_unique<VDocElemInfo>();
  f->Name = "total";
  f->Address = PKAddress("boss@host");
  f->Kind = 3;
  f->Frame.Style = 2;
  f->Attr.ExStyle = 0x00000200;
  f->Attr.Id = 77;
  // Child, disabled and the low bit, in Windows style bits. Storing takes away 0x08000000
  // (disabled) and adds 0x10000000 (visible), which gives the 0x50000001 expected in the record.
  f->Attr.Style = 0x48000001;
  f->Attr.X = 10;
  // Negative on purpose: the record has 16 bits for a coordinate, and reading must restore the
  // sign.
  f->Attr.Y = -2;
  f->Attr.W = 300;
  f->Attr.H = 20;
  f->LogFont = Arial(-13);
  f->BkColor = 0xAA123456;  // the high byte is not stored
  f->TextColor = 0x0000FF;
  f->Flags = 0x0003;
  f->Scripts.Add(new VEventScript(2, "x = 1"));
  f->HelpText = "help";
  f->FilledBy.Add("Ann", "ann@host");
  f->WriteAccess = PKAddress("w@host");
  f->VisibleAccess = PKAddress("v@host");
  f->CopyList = PKAddress("c@host");
  f->ReceiptList = PKAddress("r@host");
  return f;
}

// The layout that FullField must produce, in stored order, so the two have to be changed together.
// Style and extended style take 32 bits, but Id, position and size take 16. The style is a
// parameter because the stored one differs from the field's own.
Bytes FullFieldBytes(uint32_t storedStyle) {
  return Cat({Str("total"), Addr({{"", "boss@host"}}), Le16(3), FrameRec(2),
              Le32(0x00000200), Le16(77), Le32(storedStyle), Le16(10), Le16(-2), Le16(300),
              Le16(20), Font(-13, "Arial", 400), Rgb(0x123456), Rgb(0x0000FF), Le16(3),
              Vec({Obj(1200, Script(2, "x = 1"))}), Str("help"), Addr({{"Ann", "ann@host"}}),
              Addr({{"", "w@host"}}), Addr({{"", "v@host"}}), Addr({{"", "c@host"}}),
              Addr({{"", "r@host"}})});
}

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override { DOCMODELEXTERNALREGISTER(); }
  ACapturePlatform capture;
};

TEST_F(PageTest, FieldRecordIsStoredVisibleAndEnabled) {
  auto field = FullField();
  // The disabled bit goes, the visible bit comes; the rest of the style stays.
  const Bytes expected = FullFieldBytes(0x50000001);
  EXPECT_EQ(Packed(*field), expected);

  auto back = Read<VDocElemInfo>(expected);
  ASSERT_TRUE(back->IsValid());
  EXPECT_EQ(back->Attr.Style, 0x50000001u);
  EXPECT_EQ(back->BkColor, 0x123456u);
  EXPECT_EQ(back->Name, "total");
  EXPECT_EQ(back->Kind, 3);
  EXPECT_EQ(back->Frame.Style, 2);
  EXPECT_EQ(back->Attr.Y, -2);
  EXPECT_STREQ(back->LogFont.lfFaceName, "Arial");
  EXPECT_EQ(back->Flags, 3);
  ASSERT_EQ(back->Scripts.Count(), 1);
  EXPECT_EQ(static_cast<VEventScript*>(back->Scripts[0])->Script, "x = 1");
  EXPECT_EQ(back->HelpText, "help");
  EXPECT_TRUE(back->ReceiptList.Contains(&field->ReceiptList));
  // Packing the object again covers the members not compared one by one above, and shows that a
  // style already adjusted for storing is not changed a second time.
  EXPECT_EQ(Packed(*back), expected);
}

TEST_F(PageTest, NewDescriptionsAndCopies) {
  VDocElemInfo f;
  EXPECT_EQ(f.GetClassId(), kIdDocElemInfo);
  EXPECT_EQ(f.Kind, 0);
  EXPECT_EQ(f.GetID(), 0);
  EXPECT_EQ(f.Frame.Style, 5);
  EXPECT_EQ(f.Flags, 5);
  EXPECT_EQ(f.BkColor, 0xFFFFFFu);
  EXPECT_EQ(f.TextColor, 0u);

  auto full = FullField();
  // Copying a field takes its look and place: frame, Attr, font, colours and flags. The name,
  // kind, scripts and address lists start as in a new field, so code that needs them must set them
  // itself.
  VDocElemInfo copy(*full);
  EXPECT_EQ(copy.Frame.Style, 2);
  EXPECT_EQ(copy.Attr.X, 10);
  EXPECT_EQ(copy.BkColor, full->BkColor);
  EXPECT_EQ(copy.Flags, 3);
  EXPECT_STREQ(copy.LogFont.lfFaceName, "Arial");
  EXPECT_EQ(copy.Name, "");
  EXPECT_EQ(copy.Kind, 0);
  EXPECT_EQ(copy.Scripts.Count(), 0);
  EXPECT_EQ(copy.Address.Count(), 0);
  EXPECT_EQ(copy.ReceiptList.Count(), 0);

  VFormPage page;
  EXPECT_EQ(page.Name, kPage.c_str());
  EXPECT_EQ(page.Size, VPoint(600, 480));
  EXPECT_EQ(page.Color, 0xFFFFFFu);
  page.Name = "p2";
  page.Elements.Add(new VDocElemInfo);
  // The copied page keeps its name but none of the fields, so the two pages never share an element
  // object.
  VFormPage pageCopy(page);
  EXPECT_EQ(pageCopy.Name, "p2");
  EXPECT_EQ(pageCopy.ElemCount(), 0);
}

TEST_F(PageTest, PageRecordKeepsOrderAndDropsTheColoursHighByte) {
  VFormPage page;
  // The height of -1 is stored as 0xFFFF and must come back as -1, not as 65535.
  page.Size = VPoint(800, -1);
  page.Color = 0x7F102030;
  page.Name = "P";
  auto* d1 = new VDecoration;
  d1->Name = "d1";
  auto* d2 = new VDecoration;
  d2->Name = "d2";
  page.Decorations.Add(d1);
  page.Decorations.Add(d2);
  auto* a = new VDocElemInfo;
  a->Name = "a";
  auto* b = new VDocElemInfo;
  b->Name = "b";
  page.Elements.Add(a);
  page.Elements.Add(b);

  const Bytes deco1 = Cat({Rgb(0), Str("d1"), Str(""), Le16(0), Str("")});
  const Bytes deco2 = Cat({Rgb(0), Str("d2"), Str(""), Le16(0), Str("")});
  const Bytes bytes = Packed(page);
  // Covers the record up to the end of the decorations. The fields that follow are checked by
  // reading the page back.
  const Bytes head = Cat({Le16(800), Le16(-1), Rgb(0x102030), Str("P"),
                          Vec({Obj(1013, deco1), Obj(1013, deco2)})});
  // Guards the iterator arithmetic below, which would run past the end of a shorter record.
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);
  // An empty list takes four bytes, and this one closes the page record.
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), Vec());  // the spare list

  auto back = Read<VFormPage>(bytes);
  ASSERT_TRUE(back->IsValid());
  EXPECT_EQ(back->Size, VPoint(800, -1));
  EXPECT_EQ(back->Color, 0x102030u);
  EXPECT_EQ(back->Name, "P");
  ASSERT_EQ(back->DecorCount(), 2);
  EXPECT_EQ(back->Decor(1)->Name, "d2");
  ASSERT_EQ(back->ElemCount(), 2);
  EXPECT_EQ(back->Elem(0)->Name, "a");
  EXPECT_EQ(back->Elem(1)->Name, "b");
  EXPECT_EQ(Packed(*back), bytes);
}

TEST_F(PageTest, ItemsOfAnotherClassInAListAreDropped) {
  // A point where a field belongs, and a field where a decoration belongs.
  const Bytes field = Packed(*FullField());
  // The unwanted items are complete records with class ids of their own, so the reader can step
  // over them and stay in place: the field after the point is still read as "total".
  const Bytes bytes = Cat({Le16(1), Le16(1), Rgb(0), Str("P"), Vec({Obj(1019, field)}),
                           Vec({Obj(1011, Cat({Le16(1), Le16(2)})), Obj(1019, field)}), Vec()});
  auto page = Read<VFormPage>(bytes);
  // A dropped item marks the page invalid even though everything else in it was read and can be
  // used.
  EXPECT_FALSE(page->IsValid());
  EXPECT_EQ(page->DecorCount(), 0);
  ASSERT_EQ(page->ElemCount(), 1);
  EXPECT_EQ(page->Elem(0)->Name, "total");
}

TEST_F(PageTest, FindsByNameExactlyAndByPointInListOrder) {
  VFormPage page;
  auto* deco = new VDecoration;
  deco->Name = "Logo";
  page.Decorations.Add(deco);
  auto* first = new VDocElemInfo;
  first->Name = "first";
  first->Attr.X = 0, first->Attr.Y = 0, first->Attr.W = 10, first->Attr.H = 10;
  auto* second = new VDocElemInfo;
  second->Name = "second";
  second->Attr.X = 5, second->Attr.Y = 5, second->Attr.W = 10, second->Attr.H = 10;
  page.Elements.Add(first);
  page.Elements.Add(second);

  EXPECT_EQ(page.FindDecor("Logo"), deco);
  EXPECT_EQ(page.FindDecor("logo"), nullptr);
  EXPECT_EQ(page.FindElem("second"), second);
  EXPECT_EQ(page.FindElem("Second"), nullptr);
  // A reference made from a name finds the same field as the name itself.
  VElemReference ref("second");
  EXPECT_EQ(page.FindElem(ref), second);

  // The far edges belong to a field: `first` covers 0 to 10 and `second` 5 to 15, both ends
  // included, so (15, 15) hits and (16, 15) misses. In the overlap, as at (7, 7), the field added
  // earlier wins.
  const struct {
    int x, y;
    VDocElemInfo* hit;
  } points[] = {{0, 0, first},   {10, 10, first},  {7, 7, first},   {11, 11, second},
                {15, 15, second}, {16, 15, nullptr}, {-1, 0, nullptr}};
  for (const auto& p : points)
    EXPECT_EQ(page.FindElem(VPoint(p.x, p.y)), p.hit) << p.x << "," << p.y;
}

TEST_F(PageTest, AFieldMadeHugeByAScriptStillHitTests) {
  VDocElemInfo f;
  VRTType at(100.0), huge(3e9);
  f.SetVRTProp("x", at);
  f.SetVRTProp("y", at);
  f.SetVRTProp("w", huge);  // the far edges lie beyond the 32-bit range
  f.SetVRTProp("h", huge);
  // The width is held at 2147483647, so x + w is 2147483747, which does not fit in 32 bits. If
  // that sum wrapped to a negative number, this point would be missed.
  EXPECT_EQ(f.Contains(VPoint(200, 32767)), 1);
  // One unit left of x = 100: a huge size does not move the near edge.
  EXPECT_EQ(f.Contains(VPoint(99, 200)), 0);
}

TEST_F(PageTest, CommonScriptProperties) {
  VDocElemInfo f;
  f.Flags = 0x0004;
  // A string is no value for "Visible": the call returns 0 and leaves the flags alone.
  VRTType text("abc");
  EXPECT_EQ(f.SetVRTProp("Visible", text), 0);
  EXPECT_EQ(f.Flags, 0x0004);

  // Names match in either case. Numbers are cut toward zero, so 12.7 gives 12 and -3.9 gives -3;
  // one too large stops at the 32-bit maximum, and NaN becomes 0. Any nonzero value, even 0.5,
  // switches a flag on. "frame" is applied although the call returns 0, so a 0 does not prove that
  // nothing changed.
  const struct {
    const char* name;
    double value;
    int result;
  } sets[] = {{"visible", 1, 1}, {"DISABLE", 0.5, 1}, {"x", 12.7, 1}, {"Y", -3.9, 1},
              {"w", 1e300, 1},   {"H", std::nan(""), 1}, {"frame", 3, 0}, {"colour", 1, 0}};
  for (const auto& s : sets) {
    VRTType v(s.value);
    EXPECT_EQ(f.SetVRTProp(s.name, v), s.result) << s.name;
  }
  // "visible" and "DISABLE" add the two low bits to the 0x0004 set at the start, which stays.
  EXPECT_EQ(f.Flags, 0x0007);
  EXPECT_EQ(f.Attr.X, 12);
  EXPECT_EQ(f.Attr.Y, -3);
  EXPECT_EQ(f.Attr.W, 2147483647);
  EXPECT_EQ(f.Attr.H, 0);
  EXPECT_EQ(f.Frame.Style, 3);

  VRTType zero(0.0);
  // Clearing "visible" must leave the disable bit, as the two reads below confirm.
  EXPECT_EQ(f.SetVRTProp("visible", zero), 1);
  VRTType out;
  EXPECT_EQ(f.GetVRTProp("Visible", out), 1);
  EXPECT_TRUE(out.IsNumber());
  EXPECT_EQ(out.num, 0);
  EXPECT_EQ(f.GetVRTProp("disable", out), 1);
  EXPECT_EQ(out.num, 1);
  EXPECT_EQ(f.GetVRTProp("X", out), 1);
  EXPECT_EQ(out.num, 12);
  // "frame" can be set through the common properties but not read back through them.
  EXPECT_EQ(f.GetVRTProp("frame", out), 0);
  EXPECT_EQ(f.GetVRTProp("value", out), 0);
}

// The argument count is part of the match: GetAddress is found with 0 arguments and not with 2.
// `type` is filled in by a successful search.
TEST_F(PageTest, MembersComeFromTheKindsTableThenTheCommonOne) {
  VDocElemInfo f;
  f.Kind = 1;
  char type = 0;
  EXPECT_EQ(f.FindMemberFunc("settext", 1, type), 1);  // the edit table
  EXPECT_EQ(type, 'D');
  EXPECT_EQ(f.FindMemberFunc("GetAddress", 0, type), 1);  // the common table
  EXPECT_EQ(type, 'S');
  EXPECT_EQ(f.FindMemberFunc("GetAddress", 2, type), 0);
  // A kind without a table is no error: its own search finds nothing, and the common table is
  // still tried.
  f.Kind = 99;  // no table of its own
  EXPECT_EQ(f.FindMemberFunc("settext", 1, type), 0);
  EXPECT_EQ(f.FindMemberFunc("SetAddress", 1, type), 1);
}

TEST_F(PageTest, AddressMembersTakeStringsOnly) {
  VDocElemInfo f;
  VRTType to("a@host");
  f.SetAddress(to);
  VRTType number(5.0);
  // A number is ignored, not turned into text, so the address set before it remains.
  f.SetAddress(number);
  VRTType out;
  f.GetAddress(out);
  EXPECT_STREQ(out.GetString(), "a@host");
  f.AddAddressToCopy(to);
  f.AddAddressToCopy(number);
  f.AddAddressToReceiptor(to);
  f.AddAddressToWriteAccess(to);
  f.AddAddressToVisibleAccess(to);
  // CopyList was also given the number, so its count of 1 shows that the number added nothing.
  for (PKAddress* list : {&f.CopyList, &f.ReceiptList, &f.WriteAccess, &f.VisibleAccess})
    EXPECT_EQ(list->Count(), 1);
}

}  // namespace
