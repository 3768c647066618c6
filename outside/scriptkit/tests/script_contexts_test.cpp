// Scripts of a field and of a form reach members, fields and the form's methods
// through the contexts and a host, in the callers' order of a run.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "scriptkit.h"

namespace {

// The two pointers are only handed around and compared in these tests, never dereferenced, so
// distinct non-null values are enough to tell the field from the form.
VDocElemInfo* const kInfo = reinterpret_cast<VDocElemInfo*>(0x10);
VFormInfo* const kForm = reinterpret_cast<VFormInfo*>(0x20);

// Stands in for the libraries behind the contexts. Each call answers 1 when handled and 0 when the
// item is not its own, and the three member calls log in different forms ("field", "form",
// "elem"), so a test sees which route a script call took.
class TestHost : public VScriptHost {
 public:
  // "self" is a third sort of key: SetValue called as the field's own member stores its argument
  // there.
  std::map<std::string, double> fields;  // "name" or "name.property"
  std::vector<std::string> log;
  // Answered by FieldKind; the tests change it to choose which kind's member table a run works
  // with.
  int kind = 1;

  int CallFieldMember(VDocElemInfo* info, VDocElem*, const char* member, int argc, VBasic* basic,
                      VRTType& result) override {
    if (info != kInfo) return 0;
    log.push_back(std::string("field ") + member + "/" + std::to_string(argc));
    // The argument is read from the basic during the call; argc only tells how many there are.
    if (std::string(member) == "SetValue") fields["self"] = basic->GetArg(0)->num;
    result.SetNumber(argc);
    return 1;
  }
  int CallFormMember(VFormInfo* form, VFormWindow*, const char* member, int argc, VBasic* basic,
                     VRTType& result) override {
    if (form != kForm) return 0;
    std::string m = member;
    log.push_back("form " + m + "/" + std::to_string(argc));
    if (m == "GetFieldName") {
      result.SetString("edit1");
    } else if (m == "CalcByRect") {
      double sum = 0;
      // CalcByRect answers the plain sum, so a single lost or changed argument shows in the stored
      // value.
      for (int i = 0; i < argc; ++i) sum += basic->GetArg(i)->num;
      result.SetNumber(sum);
    } else {
      result.SetNumber(3);
    }
    return 1;
  }
  // The page is a constant 1 and the index is the key's rank in the sorted map. With "edit1",
  // "edit1.visible" and "list2" present, "list2" gets index 2, since property keys take ranks too.
  // A name not in the map answers 0, which a script sees as a missing field.
  int LocateField(VFormInfo* form, VFormWindow*, const char* name, int& page, int& index) override {
    if (form != kForm || !fields.count(name)) return 0;
    page = 1;
    index = static_cast<int>(std::distance(fields.begin(), fields.find(name)));
    return 1;
  }
  int SetField(VFormInfo*, VFormWindow*, VBaseObject* object, VRTType& value) override {
    // The page in the log comes from the object, so it shows that what LocateField answered
    // travelled on to the store.
    log.push_back("set " + Key(object) + " at " + std::to_string(object->PageIndex));
    // Anything but a number is stored as -1, so a value of the wrong type cannot pass for the
    // expected one.
    fields[Key(object)] = value.tag == 'D' ? value.num : -1;
    return 1;
  }
  int GetField(VFormInfo*, VFormWindow*, VBaseObject* object, VRTType& value) override {
    auto it = fields.find(Key(object));
    if (it == fields.end()) return 0;
    value.SetNumber(it->second);
    return 1;
  }
  int CallElemMemberFunc(VFormInfo*, VFormWindow*, VBasic*, VRTType& result, VBaseObject* object,
                         const char* member, int argc) override {
    log.push_back("elem " + std::string(object->FieldName.Val()) + "." + member + "/" + std::to_string(argc));
    // Ten times the count keeps this result apart from the plain count that CallFieldMember gives.
    result.SetNumber(argc * 10);
    return 1;
  }
  int FieldKind(VDocElemInfo*) override { return kind; }
  const char* FieldName(VDocElemInfo*) override { return "edit1"; }
  const char* FormName(VFormInfo*) override { return "form1"; }

 private:
  // Joins an object's name and property into the key of the map: "edit1" with "visible" gives
  // "edit1.visible", and without a property the name stands alone.
  static std::string Key(VBaseObject* o) {
    std::string key = o->FieldName.Val();
    if (o->PropertyName.Len()) key += std::string(".") + o->PropertyName.Val();
    return key;
  }
};

// A status of 1 is a finished run, -1 a failed compile and -2 a procedure that would not start;
// other values are the error codes of Step.
struct Outcome {
  int status = 0;
  std::string error;
  VRTType result;
};

// A field's run: element context linked to its canvas's form context.
Outcome RunField(const std::string& body, const char* proc = "Timer") {
  VElemContext context(kInfo, nullptr);
  // The link is made before the script is compiled and run, because a call that is no member of
  // the field goes on to the form through it.
  context.SetFormContext(new VFormContext(kForm, nullptr));
  // The function bears the name in proc, so a body returns a value by assigning to that name, as
  // "Timer = SelfName()" does under the default.
  std::string source = std::string("Function ") + proc + "()\r\n" + body + "\r\nEnd Function\r\n";
  VBasic basic(&context, source.c_str(), nullptr);
  Outcome run;
  if (!basic.Compile()) {
    run.status = -1;
    run.error = basic.GetCompileMessage();
    return run;
  }
  if (!basic.StartProc(proc, "")) {
    run.status = -2;
    return run;
  }
  // Step answers 0 while there is more to run, so the loop needs no body.
  while ((run.status = basic.Step()) == 0) {
  }
  if (run.status != 1) run.error = basic.GetErrorString(run.status);
  // The result is taken while the basic still exists; the tests read it after this function has
  // returned.
  run.result = basic.GetResult();
  return run;
}

// The data host is registered for the whole process and lives in the fixture, so TearDown must
// clear it before the fixture goes. The tests without hosts also count on finding none.
class Contexts : public ::testing::Test {
 protected:
  void SetUp() override { SetScriptDataHost(&host); }
  void TearDown() override { SetScriptDataHost(nullptr); }
  TestHost host;
};

// Each row is one call under one field kind. The log keeps the member table's spelling for the
// field's own members, so "setvalue 5" is logged as SetValue, while a call through [edit1] arrives
// in upper case.
TEST_F(Contexts, OwnMembersThenTheForm) {
  struct {
    const char* body;
    int kind;
    const char* logged;  // "" when the call finds no member
  } cases[] = {
      {"SetValue(5)", 1, "field SetValue/1"},
      {"setvalue 5", 1, "field SetValue/1"},
      {"x = [edit1].GetValue()", 1, "elem edit1.GETVALUE/0"},
      {"Clear()", 1, "field Clear/0"},             // the edit table
      {"Clear()", 8, "field Clear/0"},             // the signature table
      {"SetCell(1, 2, \"x\")", 6, "field SetCell/3"},
      {"NumPages()", 1, "form NumPages/0"},        // not a member: the form's method
      {"InsertPage(1, \"p\")", 1, "form InsertPage/2"},
      {"Clear()", 5, ""},                          // a button has no Clear
      {"GetValue(1)", 1, ""},                      // the argument count must fit
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " kind " + std::to_string(c.kind));
    // Cleared for each row, so that a size of 1 proves the call reached the host exactly once.
    host.log.clear();
    host.kind = c.kind;
    // The row with [edit1] needs this key, since LocateField finds only names in the map.
    host.fields["edit1"] = 1;
    Outcome run = RunField(c.body);
    if (*c.logged) {
      ASSERT_EQ(run.status, 1) << run.error;
      ASSERT_EQ(host.log.size(), 1u);
      EXPECT_EQ(host.log[0], c.logged);
    } else {
      EXPECT_EQ(run.status, kBasUnknownFunction);
      EXPECT_TRUE(host.log.empty());
    }
  }
  EXPECT_EQ(host.fields["self"], 5);
}

TEST_F(Contexts, FieldValuesAndProperties) {
  host.fields["edit1"] = 4;
  host.fields["edit1.visible"] = 1;
  host.fields["list2"] = 0;
  // Traced: edit1 goes from 4 to 8, its visible property from 1 to 0, and the result is list2 plus
  // edit1, 0 + 8 = 8.
  Outcome run = RunField("[edit1] = [edit1] * 2\r\n[edit1].visible = 0\r\nTimer = [list2] + [edit1]");
  ASSERT_EQ(run.status, 1) << run.error;
  EXPECT_EQ(run.result.num, 8);
  EXPECT_EQ(host.fields["edit1"], 8);
  EXPECT_EQ(host.fields["edit1.visible"], 0);
  // Reads are not logged, so the first entry is the first assignment, with page 1 from
  // LocateField.
  EXPECT_EQ(host.log[0], "set edit1 at 1");
  Outcome missing = RunField("x = [nothing]");
  EXPECT_EQ(missing.status, kBasNoField);
}

// The group skeleton of the designer's command line: a field's name in a variable.
TEST_F(Contexts, GroupSkeletonRuns) {
  host.fields["edit1"] = 0;
  // The variable s receives "edit1" from GetFieldName, and [s] then means the field of that name,
  // so the sum 327 lands in edit1.
  Outcome run = RunField("\r\ns = GetFieldName(140,50)\r\n[s] = CalcByRect(95,7,185,40)\r\n", "ButtonClicked");
  ASSERT_EQ(run.status, 1) << run.error;
  EXPECT_EQ(host.fields["edit1"], 95 + 7 + 185 + 40);
}

TEST_F(Contexts, SelfNames) {
  Outcome field = RunField("Timer = SelfName()");
  EXPECT_STREQ(field.result.GetString(), "edit1");
  VFormContext form(kForm, nullptr);
  EXPECT_STREQ(form.GetSelfName(), "form1");
  VServerContext server(kForm, nullptr);
  EXPECT_STREQ(server.GetSelfName(), "form1");
  EXPECT_EQ(server.GetCanvas(), nullptr);
}

// Uses no fixture, so no host is registered. The run must end with kBasError rather than an
// unknown name, and the text must name the library that is needed.
TEST(ContextsWithoutHosts, EndTheRunNamingTheLibrary) {
  Outcome member = RunField("SetValue(1)");
  EXPECT_EQ(member.status, kBasError);
  EXPECT_NE(member.error.find("SetValue"), std::string::npos) << member.error;
  EXPECT_NE(member.error.find("panekit"), std::string::npos) << member.error;
  Outcome field = RunField("x = [edit1]");
  EXPECT_EQ(field.status, kBasError);
  EXPECT_NE(field.error.find("docmodel"), std::string::npos) << field.error;
  Outcome method = RunField("x = NumPages()");
  EXPECT_EQ(method.status, kBasError);
}

// With a canvas the window library answers first; without one the data model does.
TEST(ContextsWithCanvas, WindowHostFirst) {
  // Both hosts know edit1 but with different values, so the result alone tells which one answered.
  TestHost data, window;
  data.fields["edit1"] = 2;
  window.fields["edit1"] = 1;
  SetScriptDataHost(&data);
  SetScriptWindowHost(&window);
  VFormWindow* canvas = reinterpret_cast<VFormWindow*>(0x30);
  // The first pass has a canvas and expects the window host's 1; the second has none and expects
  // the data host's 2.
  for (VFormWindow* c : {canvas, static_cast<VFormWindow*>(nullptr)}) {
    VFormContext context(kForm, c);
    VBasic basic(&context, "Function F()\r\nF = [edit1]\r\nEnd Function\r\n", nullptr);
    ASSERT_NE(basic.Compile(), 0);
    ASSERT_NE(basic.StartProc("F", ""), 0);
    int status;
    while ((status = basic.Step()) == 0) {
    }
    ASSERT_EQ(status, 1) << basic.GetErrorString(status);
    EXPECT_EQ(basic.GetResult().num, c ? 1 : 2);
  }
  // Both hosts are locals of this test, so the registrations must be dropped before they go out of
  // scope.
  SetScriptDataHost(nullptr);
  SetScriptWindowHost(nullptr);
}

// Checks the tables both ways: each listed signature must be found, and the number listed must
// equal the table's count, so an added or a removed entry fails. A new member therefore needs its
// "name/argc" here too.
TEST(MemberTables, EverySignatureAuthorsSee) {
  struct {
    int kind;  // 0 common
    const char* names;
  } tables[] = {
      {0, "SetValue/1 GetValue/0 SetTimer/1 KillTimer/0 AddAddressToCopy/1 AddAddressToWriteAccess/1 "
          "AddAddressToVisibleAccess/1 GetHWND/0 GetClientHDC/0 KillAddressFromCopy/1 "
          "KillAddressFromWriteAccess/1 KillAddressFromVisibleAccess/1 SetAddress/1 GetAddress/0 "
          "AddAddressToReceiptor/1"},
      {1, "Clear/0 DeleteLine/1 SetSelection/2 Cut/0 Copy/0 Paste/0 Undo/0 GetLine/1 Insert/1 "
          "GetNumLines/0 Search/1 Search/5 SetText/1"},
      {2, "AddString/1 GetString/1 GetSelIndex/0 GetCount/0 DeleteString/1 SwapString/2"},
      {3, "AddString/1 GetString/1 GetSelIndex/0 GetCount/0 DeleteString/1 SwapString/2"},
      {4, "SetText/1 SetCheck/1"},
      {5, "PushDown/0 SetText/1"},
      {6, "SetCell/3 GetCell/2 CurrentCol/0 CurrentRow/0 GetColWidth/1 SetColWidth/2 GetColHeader/1 "
          "SetColHeader/2 GetCharHeight/0 SetCharHeight/1 GetHeaderHeight/0 SetHeaderHeight/1 "
          "ClearRow/1 ClearCol/1 FillArea/5 Summ/4 Min/4 Max/4 Average/4 SortByCol/2"},
      {7, "GetLink/0 UnLink/0"},
      {8, "Clear/0"},
  };
  for (auto& t : tables) {
    int count = 0;
    // A kind's table gives its count through the reference, while the common table has a function
    // of its own for it.
    const VMemberEntry* table = t.kind ? GetKindMemberTable(t.kind, count) : GetCommonMemberTable();
    if (!t.kind) count = GetCommonMemberCount();
    std::string names = t.names;
    size_t from = 0;
    int listed = 0;
    while (from < names.size()) {
      size_t end = names.find(' ', from);
      std::string item = names.substr(from, end == std::string::npos ? std::string::npos : end - from);
      from = end == std::string::npos ? names.size() : end + 1;
      std::string name = item.substr(0, item.find('/'));
      // The count is part of the signature: "Search/1" and "Search/5" are two entries under one
      // name.
      int argc = std::stoi(item.substr(item.find('/') + 1));
      ++listed;
      SCOPED_TRACE(std::to_string(t.kind) + " " + item);
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const VMemberEntry* entry = FindMemberEntry(table, count, upper.c_str(), argc);
      ASSERT_NE(entry, nullptr);
      EXPECT_NE(entry->function, nullptr);
      EXPECT_TRUE(entry->type == 'S' || entry->type == 'D');
      EXPECT_EQ(FindMemberEntry(table, count, name.c_str(), argc + 1), nullptr);
    }
    EXPECT_EQ(listed, count);
  }
  // Starts at -1 so that the 0 expected below can only have been written by the call for the
  // unknown kind.
  int count = -1;
  EXPECT_EQ(GetKindMemberTable(9, count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GetFormMemberCount(), 42);
}

}  // namespace
