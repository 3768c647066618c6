// The form: its stream byte for byte, pages, finding, names and values.
#include "vform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "a_pack.h"
#include "dmboxes.h"
#include "form_test_bytes.h"
#include "platform_capture.h"
#include "scriptkit.h"
#include "vglobal.h"
#include "vframe.h"
#include "vfields.h"
#include "vline.h"
#include "vlink.h"
#include "vlinkfile.h"
#include "vroute.h"
#include "vsignature.h"
#include "vtable.h"
#include "dm_test_grid.h"

using namespace fb;

namespace {

// Drives VFormInfo as a whole: packing to exact bytes and back, pages, lookup by name, point or
// script object, generated names, copying and live object counts. Packed and Read are the two
// halves of the round trips, which pack a form, read it into a new one and pack that again; equal
// bytes show that the stored state came through. The fixture registers the classes first and sends
// mark-up boxes to capture, which gathers them over a whole test because Read does not clear it
// here. Fields, decorations and route points are made with new and, once added to a form, are not
// deleted by the tests.
const std::string kPage = "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0";  // "Страница"
const std::string kMessage = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";

Bytes Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

std::unique_ptr<VFormInfo> Read(const Bytes& bytes) {
  AMemPack pack;
  Fill(pack, bytes);
  auto form = std::make_unique<VFormInfo>();
  form->UnPack(&pack);
  return form;
}

// The default size of 10 by 10 matters to the lookups by point: a field at 50, 50 covers 55, 55.
// The caller owns the result until AddElem hands it to a form.
VDocElemInfo* Field(const char* name, int x = 0, int y = 0, int w = 10, int h = 10) {
  auto* f = new VDocElemInfo;
  f->Name = name;
  f->Attr.X = x, f->Attr.Y = y, f->Attr.W = w, f->Attr.H = h;
  return f;
}

VDecoration* Decoration(const char* name) {
  auto* d = new VDecoration;
  d->Name = name;
  return d;
}

// Mark-up boxes go to the platform's plain box, which the capture records.
int ToPlatform(const char* text, const char* caption, unsigned) {
  APlatform::Current().ShowMessage(text, caption);
  return kBoxAnswerOk;
}

// The box hook outlives a single test, so SetUp keeps the earlier one and TearDown puts it back.
// Without that, later tests would still send their boxes through ToPlatform.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DOCMODELEXTERNALREGISTER();
    previousBox = SetMarkupBoxHook(&ToPlatform);
  }
  void TearDown() override { SetMarkupBoxHook(previousBox); }
  ACapturePlatform capture;
  VMarkupBoxHook previousBox = nullptr;
};

TEST_F(FormTest, StreamByteForByte) {
  VFormInfo form;
  // The words run from 0x01020304 to 0x060C1218 and all differ, so swapped words or swapped bytes
  // show up in the comparison.
  for (int i = 0; i < 6; ++i) form.Id.SetWord(i, 0x01020304u * (i + 1));
  form.Name = "Order";
  form.Creator = "Ann";
  form.Description = "d";
  auto* point = new VRoutePoint("boss");
  point->Ref.RefFlags = 1;
  point->Ref.Page = 2;
  point->Amount = 3;
  form.Route.Add(point);
  form.State = 0x8001;
  form.Spare = 9;
  form.Flags = kFormQuery;
  // The first and last of the 50 bytes are marked, so a block written too short or shifted by one
  // does not match.
  form.ReservedBlock[0] = 0xAB;
  form.ReservedBlock[49] = 0xCD;
  form.Address = PKAddress("all@host");
  form.Scripts.Add(new VEventScript(1, "dim a"));
  form.Version = "old";  // Pack writes the current version

  Bytes id;
  for (int i = 0; i < 6; ++i) id = Cat({id, Le32(0x01020304u * (i + 1))});
  Bytes reserved(50, 0);
  reserved[0] = 0xAB;
  reserved[49] = 0xCD;
  const Bytes page = Cat({Le16(600), Le16(480), Rgb(0xFFFFFF), Str(kPage), Vec(), Vec(), Vec()});
  const Bytes expected =
      Cat({{0x4F, 0x46}, Str("1.50"), id, Str("Order"), Str("Ann"), Str("d"),
           Vec({Obj(1028, Cat({Str("boss"), U8(1), Le16(2), Le16(3), U8(6)}))}), Le16(0x8001),
           Le16(9), Vec({Obj(1018, page)}), Le16(0), Le16(0x1000), reserved,
           Addr({{"", "all@host"}}), Vec({Obj(1200, Script(1, "dim a"))})});
  EXPECT_EQ(Packed(form), expected);
  // Packing also changes the form in memory: the text "old" is replaced, although Packed takes the
  // object by const reference.
  EXPECT_EQ(form.Version, "1.50");

  auto back = Read(expected);
  ASSERT_TRUE(back->IsValid());
  EXPECT_EQ(back->Name, "Order");
  EXPECT_EQ(back->Creator, "Ann");
  EXPECT_EQ(back->State, 0x8001);
  EXPECT_EQ(back->Flags, kFormQuery);
  EXPECT_EQ(back->Id.compare(&form.Id), 0);
  ASSERT_EQ(back->Route.Count(), 1);
  EXPECT_EQ(static_cast<VRoutePoint*>(back->Route[0])->Ref.Page, 2);
  EXPECT_EQ(back->PageCount(), 1);
  EXPECT_EQ(back->OpenElems.Count(), 0);
  EXPECT_EQ(Packed(*back), expected);
}

TEST_F(FormTest, AWholeFormRebuildsToTheSameBytes) {
  VFormInfo form;
  form.Name = "Invoice";
  form.Description = "two pages";
  form.AddDecor(new VFrameDecoration(10, 20, 100, 50, kFrameShadow, 2, 0x00FF00));
  form.AddDecor(new VLineDecoration(5, 5, 200, 80, 3, kLineHorizontal | kLineDouble));
  auto* amount = Field("amount", 10, 20, 90, 18);
  amount->Address = PKAddress("boss@host");
  amount->WriteAccess.Add("Clerk", "clerk@host");
  amount->CopyList = PKAddress("archive@host");
  amount->Frame.Style = kFrameSunken;
  amount->Scripts.Add(new VEventScript(3, "beep"));
  amount->HelpText = "sum";
  form.AddElem(amount);
  form.AddNewPage();
  // AddElem puts a field on the current page, so this has to come before notes, sign1 and file1
  // are added. The number is also part of the stream and is checked after reading.
  form.CurrentPage = 1;
  form.AddElem(Field("notes", 0, 0, 300, 100));
  auto* sign = new VSignatureInfo(VPoint(10, 200), VPoint(110, 230));
  sign->Name = "sign1";
  sign->Signer = "Ann";
  form.AddElem(sign);
  auto* attached = new VLinkedFileInfo(VPoint(120, 200), VPoint(200, 260));
  attached->Name = "file1";
  attached->Path = "c:\\kd\\link\\uni0\\plan.txt";
  form.AddElem(attached);
  auto* point = new VRoutePoint("amount");
  point->Amount = 2;
  point->PointFlags = VRoutePoint::kHours;
  form.Route.Add(point);
  form.Route.Add(new VRoutePoint("notes"));
  form.Address = PKAddress("office@host");
  form.Scripts.Add(new VEventScript(1, "dim total"));
  form.Scripts.Add(new VEventScript(5, "total = 0"));

  const Bytes first = Packed(form);
  auto back = Read(first);
  ASSERT_TRUE(back->IsValid());
  EXPECT_TRUE(capture.boxes.empty());
  EXPECT_EQ(back->PageCount(), 2);
  EXPECT_EQ(back->CurrentPage, 1);
  ASSERT_EQ(back->Page(0)->DecorCount(), 2);
  EXPECT_EQ(back->Page(0)->Decor(0)->GetKind(), kDecorFrame);
  EXPECT_EQ(back->Page(0)->Decor(1)->GetKind(), kDecorLine);
  EXPECT_EQ(back->FindElem("amount", 0)->Frame.Style, kFrameSunken);
  auto* signature = dynamic_cast<VSignatureInfo*>(back->FindElem("sign1", 0));
  ASSERT_NE(signature, nullptr);
  EXPECT_EQ(signature->Signer, "Ann");
  auto* linked = dynamic_cast<VLinkedFileInfo*>(back->FindElem("file1", 0));
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->Path, "c:\\kd\\link\\uni0\\plan.txt");
  ATVector<AString> links(0);
  back->GetLinks(&links);
  ASSERT_EQ(links.Count(), 1);
  // The list holds the address of the field's own Path, not a copy. It must not delete its items,
  // and it is usable only while the form lives.
  EXPECT_EQ(&links[0], &linked->Path);
  EXPECT_EQ(back->Route.Count(), 2);
  EXPECT_EQ(back->Scripts.Count(), 2);
  EXPECT_EQ(Packed(*back), first);
}

TEST_F(FormTest, AFormOfEveryFieldKindRebuildsToTheSameBytes) {
  RegisterTestGridMaker();
  VFormInfo form;
  auto* edit = new VEditElemInfo(VPoint(10, 10), VPoint(110, 30));
  edit->Name = "edit1";
  edit->Text = "typed";
  edit->SetValidatorType(3);
  edit->SetValidatorPic("##.##");
  form.AddElem(edit);
  auto* combo = new VComboBoxInfo;
  combo->Name = "combo1";
  combo->AddString("one");
  combo->AddString("two");
  combo->Selection = 1;
  form.AddElem(combo);
  auto* list = new VListBoxInfo;
  list->Name = "list1";
  list->AddString("more");
  form.AddElem(list);
  auto* check = new VCheckBoxInfo;
  check->Name = "check1";
  check->State = 1;
  form.AddElem(check);
  auto* button = new VButtonInfo;
  button->Name = "button1";
  button->Action = 7;
  form.AddElem(button);
  auto* table = new VTableInfo(VPoint(0, 100), VPoint(300, 250));
  table->Name = "table1";
  table->SetCell("a", 1, 1);
  table->SetCell("b", 3, 2);
  table->GridLines = 3;
  form.AddElem(table);

  const Bytes first = Packed(form);
  auto back = Read(first);
  ASSERT_TRUE(back->IsValid());
  EXPECT_TRUE(capture.boxes.empty());
  ASSERT_EQ(back->Current()->ElemCount(), 6);
  const int kinds[] = {kElemEdit, kElemCombo, kElemList, kElemCheck, kElemButton, kElemTable};
  // GetID tells which class each field was rebuilt as. The expected kinds stand in the order of
  // the AddElem calls, so a changed order fails here too.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back->Current()->Elem(i)->GetID(), kinds[i]);
  auto* tableBack = dynamic_cast<VTableInfo*>(back->FindElem("table1", 0));
  ASSERT_NE(tableBack, nullptr);
  EXPECT_EQ(tableBack->Columns.Count(), 26);
  char cell[8];
  tableBack->GetCell(cell, 3, 2, sizeof cell);
  EXPECT_STREQ(cell, "b");
  EXPECT_EQ(Packed(*back), first);
}

TEST_F(FormTest, TheMakerRebuildsAFormFromItsPack) {
  VFormInfo form;
  form.Name = "made";
  form.AddNewPage();
  AObjectPack pack;
  form.ObjectPack(&pack);
  ASSERT_EQ(pack.GetPackClassId(), kIdFormInfo);
  // MAKEAOBJECT chooses the class from the id in the pack and returns a new object that the caller
  // has to delete, hence the unique_ptr.
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassId(), kIdFormInfo);
  auto* back = static_cast<VFormInfo*>(made.get());
  EXPECT_EQ(back->Name, "made");
  EXPECT_EQ(back->PageCount(), 2);
  EXPECT_EQ(Packed(*back), Packed(form));
}

TEST_F(FormTest, ANewFormTakesItsDefaultsFromTheSettingsAndTheUser) {
  PKAddress me;
  me.Add("Ivan", "ivan@host");
  // OwnAddress will point at a local and the settings are global, so both must be undone before
  // the test returns. The checks in between are EXPECT for that reason: a failed ASSERT would
  // leave early and keep a dangling pointer for later tests.
  PKAddress* previousOwn = OwnAddress;
  OwnAddress = &me;
  auto* settings = new VGlobal("kd.exe");
  SETGLOBAL(settings);
  settings->PageSize = VPoint(320, 200);
  settings->PageColor = 0x00FF00;
  settings->Version = "1.50";

  VFormInfo a, b;
  EXPECT_EQ(a.Creator, "Ivan");
  EXPECT_EQ(a.PageCount(), 1);
  EXPECT_EQ(a.Page(0)->Size, VPoint(320, 200));
  EXPECT_EQ(a.Page(0)->Color, 0x00FF00u);
  EXPECT_EQ(a.Page(0)->Name, kPage.c_str());
  EXPECT_NE(a.Id.compare(&b.Id), 0);  // each new form has its own identifier
  EXPECT_EQ(a.DecorCounter, -1);
  EXPECT_EQ(a.ElemCounter, -1);

  DELETEGLOBAL();
  OwnAddress = previousOwn;
}

TEST_F(FormTest, PagesAreAddedInsertedAndDeletedWithTheirNames) {
  VFormInfo form;
  form.AddNewPage();
  // The number in a new name is the page count before the addition. The first page has no number,
  // the next gets 1, then 2, and the page inserted below gets 3 because three pages exist by then.
  // The order after the insertion is none, 3, 1, 2.
  EXPECT_EQ(form.Page(1)->Name, (kPage + " 1").c_str());
  form.AddNewPage();
  form.CurrentPage = 1;
  form.InsertNewPage();
  ASSERT_EQ(form.PageCount(), 4);
  EXPECT_EQ(form.CurrentPage, 1);
  EXPECT_EQ(form.Current()->Name, (kPage + " 3").c_str());
  EXPECT_EQ(form.Page(2)->Name, (kPage + " 1").c_str());

  form.DeletePage();  // a middle page: the next one moves into its place
  EXPECT_EQ(form.PageCount(), 3);
  EXPECT_EQ(form.CurrentPage, 1);
  EXPECT_EQ(form.Current()->Name, (kPage + " 1").c_str());
  form.CurrentPage = 2;
  form.DeletePage();  // the last page: the current page follows
  EXPECT_EQ(form.CurrentPage, 1);
  form.DeletePage();
  EXPECT_EQ(form.PageCount(), 1);
  EXPECT_EQ(form.CurrentPage, 0);
  EXPECT_TRUE(capture.boxes.empty());

  form.DeletePage();  // the only page stays
  EXPECT_EQ(form.PageCount(), 1);
  ASSERT_EQ(capture.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes[0].caption, kMessage);
  // rfind with position 0 is a test for a prefix. The text still carries its mark-up, since
  // ToPlatform passes it on unchanged.
  EXPECT_EQ(capture.boxes[0].text.rfind("{B}", 0), 0u);

  EXPECT_EQ(form.GetPageSize(0), form.Page(0)->Size);
  EXPECT_EQ(form.GetPageSize(5), VPoint());
}

TEST_F(FormTest, FindsFieldsAndNamesOverAllPagesOrTheCurrentOne) {
  VFormInfo form;
  form.AddElem(Field("a", 0, 0));
  form.AddDecor(Decoration("logo"));
  form.AddNewPage();
  form.CurrentPage = 1;
  form.AddElem(Field("b", 50, 50));
  form.AddElem(Field("a", 0, 0));  // the same name again on a later page

  // The second argument is 0 to search all pages and 1 to search the current page alone. With 0
  // the earliest page wins, so the "a" on page 0 is found although page 1 is current.
  EXPECT_EQ(form.FindElem("a", 0), form.Page(0)->Elem(0));
  EXPECT_EQ(form.FindElem("a", 1), form.Page(1)->Elem(1));
  EXPECT_EQ(form.FindElem("b", 0), form.Page(1)->Elem(0));
  EXPECT_EQ(form.FindElem("c", 0), nullptr);
  EXPECT_EQ(form.FindElem(VPoint(55, 55), 0), form.Page(1)->Elem(0));
  // Both fields named "a" cover this point; again the one on the earlier page is returned.
  EXPECT_EQ(form.FindElem(VPoint(5, 5), 0), form.Page(0)->Elem(0));
  form.CurrentPage = 0;
  EXPECT_EQ(form.FindElem(VPoint(55, 55), 1), nullptr);
  VElemReference ref("b");
  EXPECT_EQ(form.FindElem(ref, 0), form.Page(1)->Elem(0));
  EXPECT_EQ(form.FindElem(ref, 1), nullptr);
  EXPECT_EQ(form.GetElemPage("b"), 1);
  // GetElemPage looks at fields alone, so a decoration's name gives -1. FoundName below counts
  // decorations as well and minds upper and lower case.
  EXPECT_EQ(form.GetElemPage("logo"), -1);
  EXPECT_EQ(form.FoundName("logo"), 1);
  EXPECT_EQ(form.FoundName("b"), 1);
  EXPECT_EQ(form.FoundName("B"), 0);
}

TEST_F(FormTest, UniqueNames) {
  VFormInfo form;
  form.AddElem(Field("edit1"));
  form.AddElem(Field("edit2"));
  form.AddDecor(Decoration("frame1"));
  const struct {
    const char* given;
    int kind;
    const char* made;
  } plain[] = {{"", 1, "edit3"},   {"edit1", 1, "edit3"}, {"mine", 1, "mine"},
               {"", 21, "frame2"}, {"", 8, "sign1"},      {"", 23, "picture1"},
               {"", 9, "default1"}};
  // A given name that is still free is kept, as "mine" is. An empty or taken one is replaced by
  // the kind's word and the lowest free number: edit1 and edit2 exist, so edit3 is made.
  // CreateUniqueName does not add anything to the form, which is why edit3 can come out twice.
  for (const auto& c : plain) {
    AString name(c.given);
    form.CreateUniqueName(name, c.kind);
    EXPECT_EQ(name, c.made) << c.given << " " << c.kind;
  }

  // With the PU mark names count on from the number of fields of all pages.
  form.Flags |= kFormPU;
  form.AddNewPage();
  form.CurrentPage = 1;
  // The form now has five fields, two on page 0 and three here. Counting on from five, edit5 is
  // tried and found taken, so edit6 is the first free name, although edit3 and edit4 are free too.
  for (const char* n : {"x", "y", "edit5"}) form.AddElem(Field(n));
  AString name;
  form.CreateUniqueName(name, 1);
  EXPECT_EQ(name, "edit6");  // edit5 is taken
  // The name has to be emptied before each call. Otherwise edit6, which no field has yet, would
  // count as free and be kept.
  name = "";
  form.CreateUniqueName(name, 2);
  EXPECT_EQ(name, "combo7");  // the counter is shared by the field kinds
  name = "";
  form.CreateUniqueName(name, 22);
  // Kind 22 is a decoration and does not go on from the 7 reached by the fields. The form has one
  // decoration, which gives text1.
  EXPECT_EQ(name, "text1");
}

TEST_F(FormTest, ValuesByName) {
  VFormInfo form;
  form.AddElem(Field("f"));
  form.AddDecor(Decoration("d"));
  int value = 1;
  EXPECT_EQ(form.SetFieldValue("f", &value), 1);
  // SetFieldValue reaches decorations as well as fields; SetElemValue below finds fields only and
  // returns 0 for the same name.
  EXPECT_EQ(form.SetFieldValue("d", &value), 1);
  EXPECT_EQ(form.SetFieldValue("none", &value), 0);
  EXPECT_EQ(form.SetElemValue("f", &value), 1);
  EXPECT_EQ(form.SetElemValue("d", &value), 0);
}

TEST_F(FormTest, GetFieldByNameKeepsWithinTheCallersBuffer) {
  // A long description as it could arrive in a stream.
  VFormInfo source;
  source.Name = "N";
  source.Creator = "C";
  source.Description = std::string(5000, 'x').c_str();
  auto form = Read(Packed(source));
  ASSERT_TRUE(form->IsValid());

  char out[16];
  // The filler makes a write past the given size visible. With size 8 the text is cut to seven
  // characters and the eighth byte is the closing zero.
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(form->GetFieldByName(kFieldFormDescription, out, 8), 1);
  EXPECT_EQ(std::string(out), "xxxxxxx");
  EXPECT_EQ(out[8], '#');  // nothing past the size given
  EXPECT_EQ(form->GetFieldByName(kFieldFormName, out, sizeof out), 1);
  EXPECT_STREQ(out, "N");
  EXPECT_EQ(form->GetFieldByName(kFieldFormCreator, out, sizeof out), 1);
  EXPECT_STREQ(out, "C");
  EXPECT_EQ(form->GetFieldByName("name", out, sizeof out), 0);
  // An unknown field name returns 0 and also empties the buffer, so the "C" from the call before
  // does not remain.
  EXPECT_STREQ(out, "");
}

TEST_F(FormTest, ScriptObjectsReachOnlyTheFieldTheyName) {
  VFormInfo form;
  form.AddNewPage();
  form.CurrentPage = 1;
  form.AddElem(Field("f", 4));
  VRTType seven(7.0);
  const struct {
    int page, field;
    const char* name;
    int result;
  } cases[] = {{1, 0, "f", 1}, {1, 0, "g", 0}, {0, 0, "f", 0},
               {2, 0, "f", 0}, {1, 1, "f", 0}, {-1, 0, "f", 0}};
  // The form has pages 0 and 1, and page 1 holds one field at index 0. Page, index and name must
  // all agree: the failing cases are a wrong name, a page without fields, a page past the end, an
  // index past the end and a negative page.
  for (const auto& c : cases) {
    VBaseObject object(c.page, c.field, c.name, "X");
    EXPECT_EQ(form.SetField(&object, seven), c.result) << c.page << " " << c.field << " " << c.name;
  }
  VDocElemInfo* f = form.FindElem("f", 0);
  EXPECT_EQ(f->Attr.X, 7);
  // Set through "X" above and read through "x" here: the case of a property name does not matter,
  // unlike that of a field name.
  VBaseObject x(1, 0, "f", "x");
  VRTType out;
  EXPECT_EQ(form.GetField(&x, out), 1);
  EXPECT_EQ(out.num, 7);
  VBaseObject value(1, 0, "f", "");
  EXPECT_EQ(form.GetField(&value, out), 1);  // the bare description has no value
  EXPECT_EQ(form.SetField(&value, seven), 1);
  EXPECT_EQ(form.SetField(nullptr, seven), 0);
}

TEST_F(FormTest, ACopyHasItsOwnPagesFieldsAndDecorationsAndNoDocument) {
  static int detached = 0;
  static VFormInfo* detachedForm = nullptr;
  // The counters are static so that the lambda can use them without a capture. The hook is static
  // as well and is reset at the end, or forms destroyed in later tests would call it.
  VFormInfo::DetachDocument = [](VDocInfo*, VFormInfo* form) {
    ++detached;
    detachedForm = form;
  };
  auto* original = new VFormInfo;
  original->Name = "orig";
  original->AddNewPage();
  original->CurrentPage = 1;
  original->AddElem(Field("f", 5, 6, 70, 20));
  original->AddDecor(new VFrameDecoration(10, 20, 100, 50, kFrameShadow, 2, 0x00FF00));
  original->Page(1)->Name = "second";
  original->State = 0x4000;
  original->Route.Add(new VRoutePoint("f"));
  auto* document = reinterpret_cast<VDocInfo*>(original);  // only compared, never used
  original->Document = document;

  {
    VFormInfo copy(*original);
    EXPECT_EQ(copy.Document, nullptr);
    EXPECT_EQ(copy.Name, "orig");
    EXPECT_EQ(copy.State, 0x4000);
    EXPECT_EQ(copy.CurrentPage, 1);
    ASSERT_EQ(copy.PageCount(), 2);
    EXPECT_NE(copy.Page(1), original->Page(1));
    EXPECT_EQ(copy.Page(1)->Name, "second");
    // The route is not carried into the copy, unlike the name, state, current page and pages.
    EXPECT_EQ(copy.Route.Count(), 0);
    ASSERT_EQ(copy.Page(1)->ElemCount(), 1);
    VDocElemInfo* field = copy.Page(1)->Elem(0);
    EXPECT_NE(field, original->Page(1)->Elem(0));
    EXPECT_EQ(field->Name, "f");
    EXPECT_EQ(field->Attr.X, 5);
    EXPECT_EQ(field->Attr.W, 70);
    ASSERT_EQ(copy.Page(1)->DecorCount(), 1);
    EXPECT_NE(copy.Page(1)->Decor(0), original->Page(1)->Decor(0));
    EXPECT_EQ(copy.Page(1)->Decor(0)->GetKind(), kDecorFrame);
    EXPECT_EQ(Packed(*copy.Page(1)), Packed(*original->Page(1)));
  }
  // The inner block has ended, so the copy is already destroyed. Its Document was null and the
  // hook was not called; deleting the original, whose Document is set, calls it once.
  EXPECT_EQ(detached, 0);  // destroying the copy leaves the document alone
  EXPECT_EQ(original->FindElem("f", 0)->Name, "f");
  delete original;
  EXPECT_EQ(detached, 1);
  EXPECT_EQ(detachedForm, reinterpret_cast<VFormInfo*>(document));
  VFormInfo::DetachDocument = nullptr;
}

TEST_F(FormTest, LiveCountsFollowFormsPagesAndFields) {
  // Counts are compared with their values at the start, so objects alive before this test do not
  // disturb it.
  const int forms = VFormInfo::Instances, pages = VFormPage::Instances,
            fields = VDocElemInfo::Instances;
  {
    VFormInfo form;
    form.AddElem(Field("a"));
    form.AddNewPage();
    form.CurrentPage = 1;
    form.AddElem(Field("b"));
    form.AddElem(Field("c"));
    EXPECT_EQ(VFormInfo::Instances, forms + 1);
    EXPECT_EQ(VFormPage::Instances, pages + 2);
    EXPECT_EQ(VDocElemInfo::Instances, fields + 3);
    VFormInfo copy(form);
    // The form has two pages and three fields, and its copy doubles them to four and six. The form
    // read back adds two and three more; if its default page had stayed, the page count would be 7
    // above the start instead of 6.
    EXPECT_EQ(VFormInfo::Instances, forms + 2);
    EXPECT_EQ(VFormPage::Instances, pages + 4);
    EXPECT_EQ(VDocElemInfo::Instances, fields + 6);
    // Reading replaces the default page of the reader.
    auto back = Read(Packed(form));
    EXPECT_EQ(VFormPage::Instances, pages + 6);
    EXPECT_EQ(VDocElemInfo::Instances, fields + 9);
  }
  EXPECT_EQ(VFormInfo::Instances, forms);
  EXPECT_EQ(VFormPage::Instances, pages);
  EXPECT_EQ(VDocElemInfo::Instances, fields);
}

TEST_F(FormTest, ReadFormNameReadsOneString) {
  AMemPack pack;
  Fill(pack, Cat({Str("Order"), Str("rest")}));
  AString name;
  VFormInfo::ReadFormName(&pack, name);
  EXPECT_EQ(name, "Order");
  // The reader stops right after the first string. What remains is "rest" with its length, 2 + 4
  // bytes.
  EXPECT_EQ(pack.Remaining(), 6u);
}

TEST_F(FormTest, LinksStartEmptyAndTheListOwnsNothing) {
  VFormInfo form;
  ATVector<AString> paths(1);
  // The list starts out owning its items and with one stale entry. GetLinks has to drop that entry
  // and turn ownership off, since the paths it lists belong to the fields.
  paths.Add(new AString("stale"));
  form.GetLinks(&paths);
  EXPECT_EQ(paths.Count(), 0);
  auto* mine = new AString("mine");
  paths.Add(mine);
  paths.RemoveAll();  // not owned: the text survives
  EXPECT_EQ(*mine, "mine");
  delete mine;
}

TEST(IsResource, OnlyABareFileName) {
  const struct {
    const char* path;
    int bare;
  } cases[] = {{"c:\\a.txt", 0}, {"a\\b.txt", 0}, {"b.txt", 1}, {"c:b.txt", 0},
               {"\\b.txt", 0},   {"a/b.txt", 0},  {"", 1}};
  // A colon or either kind of slash makes the path more than a bare name, even without a folder as
  // in "c:b.txt". An empty path counts as bare.
  for (const auto& c : cases) EXPECT_EQ(ISRESOURCE(c.path), c.bare) << c.path;
}

}  // namespace
