// Damaged form streams: wrong tags, cut streams, impossible pages and foreign items.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "a_pack.h"
#include "form_test_bytes.h"
#include "platform_capture.h"
#include "scriptkit.h"
#include "vform.h"
#include "vroute.h"

using namespace fb;

namespace {

// Builds form streams, damages them, and checks what VFormInfo::UnPack leaves behind: whether the
// form counts as valid, which values survive and which message box appears. SampleForm packs a
// real form for the tag and cut tests, while FormWith writes the stream by hand so that a test can
// choose the pages and the current page freely. The fixture registers the classes in SetUp; its
// Read then clears capture and unpacks into a new form. Messages must therefore be checked before
// the next Read.
const std::string kWarning = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";
const std::string kError = "\xCE\xF8\xE8\xE1\xEA\xE0";

Bytes Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

// A form with something in every list.
Bytes SampleForm() {
  VFormInfo form;
  form.Name = "sample";
  form.Description = "all lists";
  form.Route.Add(new VRoutePoint("f1"));
  auto* field = new VDocElemInfo;
  field->Name = "f1";
  field->Address = PKAddress("a@host");
  field->Scripts.Add(new VEventScript(3, "beep"));
  form.AddElem(field);
  auto* decoration = new VDecoration;
  decoration->Name = "d1";
  form.AddDecor(decoration);
  form.AddNewPage();
  form.Address = PKAddress("b@host");
  form.Scripts.Add(new VEventScript(1, "dim x"));
  return Packed(form);
}

// The stream of a form with the given pages vector, current page and nothing else.
Bytes FormWith(const Bytes& pages, int current) {
  // The order is tag, version, 24 identifier bytes, name, creator, description, route, State,
  // Spare, pages, current page, Flags, 50 reserved bytes, address and scripts. One field out of
  // place shifts all later ones, so this has to match what VFormInfo packs.
  return Cat({{0x4F, 0x46}, Str("1.50"), Bytes(24, 0), Str("n"), Str(""), Str(""), Vec(),
              Le16(0), Le16(0), pages, Le16(current), Le16(0), Bytes(50, 0), Addr(), Vec()});
}

const Bytes kEmptyPage =
    Cat({Le16(600), Le16(480), Rgb(0xFFFFFF), Str("p"), Vec(), Vec(), Vec()});

class FormFaults : public ::testing::Test {
 protected:
  void SetUp() override { DOCMODELEXTERNALREGISTER(); }
  std::unique_ptr<VFormInfo> Read(const Bytes& bytes) {
    AMemPack pack;
    Fill(pack, bytes);
    auto form = std::make_unique<VFormInfo>();
    capture.Clear();
    form->UnPack(&pack);
    return form;
  }
  ACapturePlatform capture;
};

TEST_F(FormFaults, AWrongTagLeavesTheFormAsItWasAndNotValid) {
  Bytes bytes = SampleForm();
  for (const Bytes& tag : {Bytes{0x46, 0x4F}, Bytes{0x4F}, Bytes{}}) {
    Bytes damaged = Cat({tag, Bytes(bytes.begin() + 2, bytes.end())});
    // A short tag must be the whole stream. Joined to the rest it would again give two bytes to
    // compare, and the short read would not be tried.
    if (tag.size() < 2) damaged = tag;
    auto form = std::make_unique<VFormInfo>();
    form->Name = "kept";
    AMemPack pack;
    Fill(pack, damaged);
    capture.Clear();
    form->UnPack(&pack);
    EXPECT_FALSE(form->IsValid());
    EXPECT_EQ(form->Name, "kept");
    EXPECT_EQ(form->PageCount(), 1);
    ASSERT_EQ(capture.boxes.size(), 1u);
    EXPECT_EQ(capture.boxes[0].caption, kWarning);
    bool reported = false;
    for (const auto& r : capture.reports)
      reported |= r.module == "FRM_INFO" && r.line == 121 && r.code == 1;
    EXPECT_TRUE(reported);
  }
}

TEST_F(FormFaults, ACutStreamKeepsWhatWasReadAndIsNotValid) {
  const Bytes bytes = SampleForm();
  auto whole = Read(bytes);
  ASSERT_TRUE(whole->IsValid());
  EXPECT_TRUE(capture.boxes.empty());

  // Starts at 2 so that the tag is whole and the cut falls somewhere after it. The last cut is one
  // byte short of the full stream.
  for (size_t cut = 2; cut < bytes.size(); ++cut) {
    auto form = Read(Bytes(bytes.begin(), bytes.begin() + cut));
    ASSERT_FALSE(form->IsValid()) << cut;
    ASSERT_EQ(capture.boxes.size(), 1u) << cut;
    EXPECT_EQ(capture.boxes[0].caption, kError);
    // Page operations always find a page.
    ASSERT_GE(form->PageCount(), 1) << cut;
    ASSERT_NE(form->Current(), nullptr) << cut;
  }
  // Cut after the name: the name is kept.
  const size_t afterName = 2 + 6 + 24 + 8;
  auto named = Read(Bytes(bytes.begin(), bytes.begin() + afterName));
  EXPECT_EQ(named->Name, "sample");
}

TEST_F(FormFaults, NoPagesGivesOneEmptyPageAndAnOutsideCurrentPageReadsAsZero) {
  auto none = Read(FormWith(Vec(), 3));
  EXPECT_TRUE(none->IsValid());
  ASSERT_EQ(none->PageCount(), 1);
  EXPECT_EQ(none->Page(0)->ElemCount(), 0);
  EXPECT_EQ(none->CurrentPage, 0);

  // With two pages the valid numbers are 0 and 1, so 2 is the first one outside. Deleting a page
  // afterwards shows that the replaced number works as an index.
  for (int current : {2, -1, 32767}) {
    auto form = Read(FormWith(Vec({Obj(1018, kEmptyPage), Obj(1018, kEmptyPage)}), current));
    EXPECT_TRUE(form->IsValid());
    EXPECT_EQ(form->PageCount(), 2);
    EXPECT_EQ(form->CurrentPage, 0) << current;
    form->DeletePage();
    EXPECT_EQ(form->PageCount(), 1);
  }
}

TEST_F(FormFaults, ItemsOfAnotherClassAreDropped) {
  // A point among the pages and a page among the route points.
  const Bytes pages = Vec({Obj(1011, Cat({Le16(1), Le16(2)})), Obj(1018, kEmptyPage)});
  auto form = Read(FormWith(pages, 0));
  EXPECT_FALSE(form->IsValid());
  ASSERT_EQ(form->PageCount(), 1);
  EXPECT_EQ(form->Page(0)->Name, "p");

  const Bytes routed = Cat({{0x4F, 0x46}, Str("1.50"), Bytes(24, 0), Str("n"), Str(""), Str(""),
                            Vec({Obj(1018, kEmptyPage)}), Le16(0), Le16(0),
                            Vec({Obj(1018, kEmptyPage)}), Le16(0), Le16(0), Bytes(50, 0), Addr(),
                            Vec()});
  auto other = Read(routed);
  EXPECT_FALSE(other->IsValid());
  EXPECT_EQ(other->Route.Count(), 0);
}

TEST_F(FormFaults, HugeAnnouncedCountsEndAtTheStreamsEnd) {
  // 16384 pages announced, one present.
  const Bytes pages = Cat({Le16(16384), Le16(1), Obj(1018, kEmptyPage)});
  auto form = Read(FormWith(pages, 0));
  EXPECT_FALSE(form->IsValid());
  EXPECT_EQ(form->PageCount(), 1);
  // A string that announces more than the stream holds.
  auto cut = Read(Cat({{0x4F, 0x46}, Le16(65535), Str("x")}));
  EXPECT_FALSE(cut->IsValid());
}

}  // namespace
