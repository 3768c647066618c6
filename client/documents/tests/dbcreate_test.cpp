// Documents from forms: the chooser or the form chosen last, the name prompt, a series,
// each document from a fresh copy of its form, and the grants the form came with.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "a_file16.h"
#include "basrun.h"
#include "dmfile.h"
#include "docs_fixture.h"
#include "scriptkit.h"
#include "vpage.h"

namespace {

// Event number the chooser's form files its DocumentCreated script under; creating a document from
// that form runs it.
constexpr int kCreated = 5;

}  // namespace

// The chooser lambda reads the fixture's members when it is called, so a test changes formName,
// created, grants or routeFields between two creations and the next chosen form follows. Forms
// taken from the last-form file ignore those members, which is how the tests tell the two sources
// apart.
class CreateFromFormTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    settings->TemplatePath = "docwork\\template\\";
    settings->ScriptLog = 0;
    host.chooser = [this] { return Chosen(); };
    OpenBase();
  }
  void TearDown() override {
    // The script output has a relative name and a test may leave it behind; without this a later
    // FileExists check could see an old file.
    AFile16::DeleteFile(kScriptFile);
    DocsTest::TearDown();
  }

  // The form the chooser hands over: named, with its grants and event 5's script.
  VFormInfo* Chosen() {
    auto* form = new VFormInfo;
    form->Name = formName.c_str();
    form->SetScriptGrants(grants);
    // An empty created leaves the form without an event script; otherwise the text becomes the
    // body of one function.
    if (!created.empty())
      form->Scripts.Add(new VEventScript(
          kCreated, ("Function DocumentCreated()\r\n" + created + "\r\nEnd Function\r\n").c_str()));
    for (const char* field : routeFields) {
      auto* element = new VDocElemInfo;
      element->Name = field;
      // Fields other than kOtherField carry the creator's own address, so a route of "first",
      // "second", "other" opens with two points of the creator and ends with somebody else's.
      element->Address = std::string(field) == kOtherField ? Address("Other", "OTHER.PO") : own;
      form->Page(0)->Elements.Add(element);
      form->Route.Add(new VRoutePoint(field));
    }
    return form;
  }
  // Reads the stored document behind place i of the work folder. New places go to the head, so 0
  // is the newest; the 1 makes a failed load throw instead of answering null.
  std::unique_ptr<VDocInfo> Stored(int i) {
    return std::unique_ptr<VDocInfo>(DBMan->LoadDocument(Work()->Document(i), 1));
  }
  std::string LastFormPath() const { return temp + kLastFormFile; }

  static constexpr const char* kScriptFile = "createout.txt";
  static constexpr const char* kOtherField = "other";
  std::string formName = "Order";
  std::string created;
  unsigned grants = 0;
  std::vector<const char*> routeFields;
};

TEST_F(CreateFromFormTest, SeriesIsNumberedEachWithItsOwnIdentity) {
  host.typedName = "N";
  CDocument* last = DBMan->CreateFromForm(Work(), 3);
  ASSERT_NE(last, nullptr);
  // One path for three documents: the chooser is asked once for the whole series.
  EXPECT_EQ(host.chooserPaths, std::vector<std::string>{"docwork\\template\\TEMPLATE.DWH"});
  ASSERT_EQ(host.inputs.size(), 1u);
  EXPECT_EQ(host.inputs[0].text, "Order");
  EXPECT_EQ(host.inputs[0].caption, kCreateCaption);
  EXPECT_EQ(host.inputPrompts[0], kCreatePrompt);
  EXPECT_EQ(host.progressTotals, std::vector<long>{3});
  EXPECT_EQ(host.progressTexts, std::vector<std::string>{kCreatingSeries});
  // Numbers start at 0 and follow the typed name after three spaces, so a series of 3 ends with "N
  // 2".
  EXPECT_EQ(host.stepTexts, (std::vector<std::string>{"N   0", "N   1", "N   2"}));
  const std::vector<std::string> names = Names(Work());
  ASSERT_GE(names.size(), 3u);
  // Each new place is put in front of the earlier ones, so the series reads backwards from the
  // head, and the returned place is the one at index 0.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"N   2", "N   1", "N   0"}));
  EXPECT_EQ(Work()->Document(0), last);
  std::set<std::string> ids;
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<VDocInfo> stored = Stored(i);
    AString id;
    stored->Id.toString(id);
    ids.insert(id.Val());
    EXPECT_EQ(std::string(stored->Form->Name.Val()), "Order");
  }
  // A set drops repeats, so three entries mean that no two documents share an identity.
  EXPECT_EQ(ids.size(), 3u);
  int made = 0;
  // The comparison adds 1 for each hook numbered 100, so other hooks don't disturb the count.
  for (const auto& hook : host.hooks) made += hook.first == 100;
  EXPECT_EQ(made, 3);
}

// A count of 1 gets neither a number after the name nor a progress display.
TEST_F(CreateFromFormTest, OneDocumentTakesTheNameAsItStands) {
  CDocument* place = DBMan->CreateFromForm(Work(), 1);
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(std::string(place->Name.Val()), "Order");
  EXPECT_TRUE(host.progressTotals.empty());
  EXPECT_EQ(host.steps, 0);
}

TEST_F(CreateFromFormTest, NothingIsMadeWithoutFormNameOrPlugInsConsent) {
  const int before = Work()->Documents.Count();
  host.chooser = [] { return nullptr; };
  EXPECT_EQ(DBMan->CreateFromForm(Work(), 1), nullptr);
  // Without a form the call ends before the name prompt.
  EXPECT_TRUE(host.inputs.empty());

  host.chooser = [this] { return Chosen(); };
  // Answer 2 declines the prompt and 1 accepts it, so the second refusal comes from the empty name
  // alone. The two calls together show one message box.
  host.inputAnswer = 2;
  EXPECT_EQ(DBMan->CreateFromForm(Work(), 2), nullptr);
  host.inputAnswer = 1;
  host.typedName = "";
  EXPECT_EQ(DBMan->CreateFromForm(Work(), 2), nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(Work()->Documents.Count(), before);
  EXPECT_TRUE(host.progressTotals.empty());

  // A vetoing hook answers null for its step; the place stays.
  host.typedName = "vetoed";
  host.hookAnswer = 1;
  EXPECT_EQ(DBMan->CreateFromForm(Work(), 1), nullptr);
  EXPECT_EQ(Work()->Documents.Count(), before + 1);
}

TEST_F(CreateFromFormTest, ShiftTakesTheFormChosenLast) {
  host.shift = true;
  // Shift has nothing to reuse yet, so the chooser opens, and its form is then written out for the
  // next call.
  ASSERT_NE(DBMan->CreateFromForm(Work(), 1), nullptr);  // no "prevform.tmp" yet
  EXPECT_EQ(host.chooserPaths.size(), 1u);
  ASSERT_TRUE(AFile16::FileExists(LastFormPath().c_str()));

  // From here the chooser would hand over "Other"; getting "Order" with the chooser count still at
  // 1 shows that the form came from the file.
  formName = "Other";
  CDocument* again = DBMan->CreateFromForm(Work(), 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(host.chooserPaths.size(), 1u);
  EXPECT_EQ(std::string(again->Name.Val()), "Order");

  host.shift = false;
  EXPECT_EQ(std::string(DBMan->CreateFromForm(Work(), 1)->Name.Val()), "Other");
  EXPECT_EQ(host.chooserPaths.size(), 2u);
}

TEST_F(CreateFromFormTest, DamagedOrForeignLastFormOpensTheChooser) {
  // Writes a good last-form file, whose bytes are the source of the truncated one.
  ASSERT_NE(DBMan->CreateFromForm(Work(), 1), nullptr);
  const FileBytes whole = GetBytes(LastFormPath());
  ASSERT_GT(whole.size(), 20u);
  AMemPack notAForm;
  notAForm.Write("not a form stream", 17);
  const FileBytes cut(whole.begin(), whole.begin() + long(whole.size() / 2));
  const FileBytes foreign(200, 0x5A);
  host.shift = true;
  formName = "Fresh";
  // Kind 0 is the first half of a good file, 1 is 200 foreign bytes, and 2 is a well-formed record
  // file whose content is no form, so it gets past the record layer and has to fail when the form
  // is read.
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    const bool written = kind == 2 ? dm::SaveRecordFile(LastFormPath().c_str(), notAForm)
                                   : PutBytes(LastFormPath(), kind ? foreign : cut);
    ASSERT_TRUE(written);
    // Taken anew in each round, because every fallback adds a chooser call and the check wants
    // exactly one more.
    const size_t chosen = host.chooserPaths.size();
    CDocument* place = DBMan->CreateFromForm(Work(), 1);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(host.chooserPaths.size(), chosen + 1);
    EXPECT_EQ(std::string(place->Name.Val()), "Fresh");
  }
}

// Each document of a series starts from the form as chosen: the creator's two route
// points are passed, not the next one's, and event 5 adds its one field once.
TEST_F(CreateFromFormTest, EachDocumentOfASeriesStartsFromTheChosenForm) {
  routeFields = {"first", "second", kOtherField};
  created = "a = AddElem(\"edit\")\r\nDocumentCreated = 1";
  ASSERT_NE(DBMan->CreateFromForm(Work(), 3), nullptr);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::unique_ptr<VDocInfo> stored = Stored(i);
    // Three route fields plus the one the script adds. Were one form reused through the series,
    // the script would add to it again and the third document would hold 6.
    EXPECT_EQ(stored->Form->Page(0)->ElemCount(), 4);
    EXPECT_EQ(stored->GetRPCount(1), 2);
  }
}

// The grants a chosen form came with reach its documents and their event 5; a form read
// back from a "prevform.tmp" that this run did not write runs without any.
TEST_F(CreateFromFormTest, DocumentsGetTheGrantsTheirFormCameWith) {
  grants = kGrantFiles;
  // The script leaves a file as its trace, so whether the file exists tells whether the grant was
  // in force.
  created = std::string("h = fileopen(\"") + kScriptFile + "\", \"w\")\r\nfileclose(h)";
  ASSERT_NE(DBMan->CreateFromForm(Work(), 1), nullptr);
  EXPECT_TRUE(AFile16::FileExists(kScriptFile));
  EXPECT_EQ(Stored(0)->Form->GetScriptGrants(), unsigned(kGrantFiles));

  // Removed so that the next check can be met only by the script of the second document.
  AFile16::DeleteFile(kScriptFile);
  host.shift = true;
  ASSERT_NE(DBMan->CreateFromForm(Work(), 1), nullptr);
  EXPECT_TRUE(AFile16::FileExists(kScriptFile));
  EXPECT_EQ(Stored(0)->Form->GetScriptGrants(), unsigned(kGrantFiles));

  // The same form written by someone else, with another name: no grants.
  AFile16::DeleteFile(kScriptFile);
  // Built directly, not through the chooser, yet with the same script and kGrantFiles still set;
  // the difference left is who wrote the file.
  std::unique_ptr<VFormInfo> other(Chosen());
  other->Name = "Planted";
  AMemPack pack;
  other->Pack(&pack);
  ASSERT_TRUE(dm::SaveRecordFile(LastFormPath().c_str(), pack));
  CDocument* planted = DBMan->CreateFromForm(Work(), 1);
  ASSERT_NE(planted, nullptr);
  // The name proves that the file was read. Had the chooser stepped in, the form would be "Order"
  // and the missing output would say nothing about grants.
  EXPECT_EQ(std::string(planted->Name.Val()), "Planted");
  EXPECT_FALSE(AFile16::FileExists(kScriptFile));
  EXPECT_EQ(Stored(0)->Form->GetScriptGrants(), 0u);
}
