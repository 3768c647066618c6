// The form's event scripts run by the interpreter against the form itself: results,
// boxes, the script log, the monitor, grants and the members scripts reach.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "a_file16.h"
#include "a_pack.h"
#include "dmboxes.h"
#include "link_test_files.h"
#include "platform_capture.h"
#include "scriptkit.h"
#include "textbound.h"
#include "vfields.h"
#include "vform.h"
#include "vglobal.h"
#include "vlinkfile.h"
#include "vroute.h"
#include "vtable.h"
#if !defined(_WIN32)
#include "monitor_native.h"
#endif

namespace {

// Boxes and the script log hold cp1251 text while the literals here are UTF-8, so expected Russian
// texts are converted before comparing.
std::string W(const char* utf8) { return cp::Cp1251FromUtf8(utf8); }

const int kCreated = 5;     // DocumentCreated()
const int kKeyDown = 0x34;  // KeyDown( Key, Repeat, Flags )

// Each test gets a clean work folder, new global settings and an empty form named "Order". Script
// messages go to Record instead of the screen, so a test can count them and look at their text.
class FormScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DOCMODELEXTERNALREGISTER();
    std::filesystem::remove_all(NativePath(kWork));
    std::filesystem::create_directories(NativePath(temp));
    std::filesystem::create_directories(NativePath(link));
    settings = new VGlobal("kd.exe");
    SETGLOBAL(settings);
    // The pointer is read back from the global, so the paths and the log switch below are set on
    // the object that the library itself uses.
    settings = GETGLOBAL();
    settings->TempPath = temp.c_str();
    settings->LinkPath = link.c_str();
    settings->ScriptLog = 0;
    // The box list and the callback are static and outlive a test, so they have to be reset here.
    boxes.clear();
    onBox = nullptr;
    previousBox = SetMarkupBoxHook(&Record);
    form = std::make_unique<VFormInfo>();
    form->Name = "Order";
  }
  void TearDown() override {
    // The form goes first, while the hook and the global settings it may use are still in place.
    form.reset();
    SetMarkupBoxHook(previousBox);
    DELETEGLOBAL();
    std::filesystem::remove_all(NativePath(kWork));
  }
  static int Record(const char* text, const char* caption, unsigned) {
    boxes.push_back({text, caption});
    // The callback runs while the script that raised the box is still on the stack, which lets a
    // test call back into the form at that moment.
    if (onBox) onBox();
    return kBoxAnswerOk;
  }
  void Script(int event, const std::string& text) {
    form->Scripts.Add(new VEventScript(event, text.c_str()));
  }
  // A DocumentCreated handler with the body given.
  long Created(const std::string& body) {
    // Earlier scripts are dropped, general code included. A test that needs more scripts must add
    // them after this call and then use PlayEvent directly.
    form->Scripts.RemoveAll();
    Script(kCreated, "Function DocumentCreated()\r\n" + body + "\r\nEnd Function\r\n");
    return form->PlayEvent(nullptr, kCreated);
  }
  std::string Log() {
    const FileBytes bytes = GetBytes(temp + "macro.lst");
    return std::string(bytes.begin(), bytes.end());
  }

  static constexpr const char* kWork = "scriptwork";
  // These paths use backslashes, as the settings and scripts expect, so they go through NativePath
  // before std::filesystem gets them.
  const std::string temp = "scriptwork\\temp\\";
  const std::string link = "scriptwork\\link\\";
  ACapturePlatform quiet;
  VGlobal* settings = nullptr;
  VMarkupBoxHook previousBox = nullptr;
  std::unique_ptr<VFormInfo> form;
  struct Box {
    std::string text, caption;
  };
  static inline std::vector<Box> boxes;
  static inline void (*onBox)() = nullptr;
  static inline VFormInfo* reentered = nullptr;
  // Starts at -1 so that a 0 proves that the inner call really took place.
  static inline long innerAnswer = -1;
};

TEST_F(FormScriptTest, EventWithoutScriptAnswersOne) {
  // The form does have a script, but for another event. The missing handler is no error: the
  // answer is 1 and no box appears.
  Script(kKeyDown, "Function KeyDown(k, r, f)\r\nKeyDown = 9\r\nEnd Function\r\n");
  EXPECT_EQ(form->PlayEvent(nullptr, kCreated), 1);
  EXPECT_TRUE(boxes.empty());
}

// Fractions are cut toward zero, so -3.9 gives -3, and numbers outside the 32-bit range stop at
// its nearest limit. A text result, also the empty one of a function that assigns nothing, gives
// 1, the same answer as for a missing handler.
TEST_F(FormScriptTest, ResultsConvertToThirtyTwoBits) {
  struct {
    const char* body;
    long want;
  } cases[] = {
      {"DocumentCreated = 7", 7},
      {"DocumentCreated = 3.9", 3},
      {"DocumentCreated = -3.9", -3},
      {"DocumentCreated = 1E12", std::numeric_limits<int32_t>::max()},
      {"DocumentCreated = -1E12", std::numeric_limits<int32_t>::min()},
      {"DocumentCreated = \"text\"", 1},
      {"x = 1", 1},  // nothing assigned: the empty text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Created(c.body), c.want);
  }
  EXPECT_TRUE(boxes.empty());
}

// A script function that returns NaN, a value that can be neither truncated nor clamped to an
// integer.
int NotANumber(VBasic*, VRTType& result) {
  result.SetNumber(std::numeric_limits<double>::quiet_NaN());
  return 1;
}

TEST_F(FormScriptTest, NotANumberAnswersZero) {
  VBasic::RegisterFunction("GETFORMTEMPLATE", &NotANumber);
  EXPECT_EQ(Created("DocumentCreated = GetFormTemplate()"), 0);
  // Registration belongs to VBasic as a class and not to this form, so the function would stay for
  // later tests if it were not removed.
  VBasic::UnregisterFunction("GETFORMTEMPLATE");
}

// The script of event 1 is general code whose functions the handlers can call. Here Twice(20) is
// 40, Len("abc") is 3 and f is 100, together 143.
TEST_F(FormScriptTest, ArgumentsAndTheGeneralCode) {
  Script(1, "Function Twice(x)\r\nTwice = x * 2\r\nEnd Function\r\n");
  Script(kKeyDown, "Function KeyDown(k, s, f)\r\nKeyDown = Twice(k) + Len(s) + f\r\nEnd Function\r\n");
  VRTType key(20.0), text("abc"), flags(100.0);
  EXPECT_EQ(form->PlayEvent(nullptr, kKeyDown, &key, &text, &flags), 143);
  // The first null argument ends them: the signature then names a procedure of one argument.
  EXPECT_EQ(form->PlayEvent(nullptr, kKeyDown, &key, nullptr, &flags), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, W("Ошибка макроса"));
  // rfind with position 0 equal to 0 tests that the text starts with this prefix. The rest of the
  // message is left open.
  EXPECT_EQ(boxes[0].text.rfind(W("{B}Макрос ошибочен и не может быть выполнен: \n{N}{4}"), 0), 0u)
      << boxes[0].text;
}

// The division by zero raises a box, and the hook plays the same event from inside it. That inner
// call is refused with 0, while the outer run keeps the 4 assigned before the error.
TEST_F(FormScriptTest, ReentryAnswersZeroAndTheEventRunsAgainAfter) {
  reentered = form.get();
  onBox = [] { innerAnswer = reentered->PlayEvent(nullptr, kCreated); };
  EXPECT_EQ(Created("DocumentCreated = 4\r\nx = 1 / 0"), 4);
  EXPECT_EQ(innerAnswer, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, W("Ошибка макроса"));
  EXPECT_EQ(boxes[0].text.rfind(W("{B}Ошибка периода исполнения макроса: \n{N}{4}"), 0), 0u);
  EXPECT_NE(boxes[0].text.find(", 3"), std::string::npos) << "the error line";
  // The callback is removed so that the box of the next run does not re-enter. The 4 that follows
  // shows that the running state was released after the failed run.
  onBox = nullptr;
  EXPECT_EQ(form->PlayEvent(nullptr, kCreated), 4);
}

TEST_F(FormScriptTest, BrokenScriptShowsTheCompileMessageAndAnswersOne) {
  settings->ScriptLog = 1;
  EXPECT_EQ(Created("x = (1 +"), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, W("Ошибка макроса"));
  EXPECT_EQ(boxes[0].text.rfind(W("{B}Макрос ошибочен и не может быть выполнен: \n{N}{4}Строка 2: "), 0),
            0u)
      << boxes[0].text;
  EXPECT_NE(boxes[0].text.find(", 2"), std::string::npos);
  // The log holds the failure line alone: a script that does not compile never gets as far as the
  // "Macro:" heading.
  EXPECT_EQ(Log(), W("Попытка начать выполнять макрос потерпела неудачу!"));
}

TEST_F(FormScriptTest, ScriptLogNamesTheProcedureAndItsText) {
  EXPECT_EQ(Created("DocumentCreated = 2"), 2);
  EXPECT_FALSE(AFile16::FileExists((temp + "macro.lst").c_str())) << "the log is off";

  settings->ScriptLog = 1;
  // The general code is added after Created, which would have removed it. It does not appear in
  // the expected log, where only the handler's own text is written.
  Script(1, "Dim g");
  // Event 6 looks for a procedure called BeforeSend, but this script defines Other. It compiles,
  // so the heading and the text are logged before the start fails and the failure line follows.
  Script(6, "Function Other()\r\nEnd Function\r\n");
  EXPECT_EQ(form->PlayEvent(nullptr, kCreated), 2);
  EXPECT_EQ(form->PlayEvent(nullptr, 6), 1);
  EXPECT_EQ(
      Log(),
      "Macro: DocumentCreated\nFunction DocumentCreated()\r\nDocumentCreated = 2\r\nEnd Function\r\n"
      "Macro: BeforeSend\nFunction Other()\r\nEnd Function\r\n" +
          W("Попытка начать выполнять макрос потерпела неудачу!"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("BEFORESEND"), std::string::npos) << boxes[0].text;
}

#if !defined(_WIN32)
TEST_F(FormScriptTest, MonitorSeesTheFormAndTheEvent) {
  // The listener is opened before monitoring is switched on, so that it is ready when the message
  // goes out.
  amonitor::Listener listener("Run_Macro");
  ASSERT_TRUE(listener.IsOpen());
  ENABLEMONITORING(1);
  Created("DocumentCreated = 2");
  ENABLEMONITORING(0);
  // The message joins the form's name, set in SetUp, with the procedure's name and empty
  // parentheses.
  EXPECT_EQ(listener.Receive(500), std::vector<std::string>{"Order.DocumentCreated()"});
}
#endif

TEST_F(FormScriptTest, FileFunctionsNeedTheFormsGrant) {
  // A bare name: the interpreter hands script paths to the platform as they stand.
  const std::string file = "scriptout.txt";
  // The file lies outside the work folder, so neither SetUp nor TearDown removes it. A leftover
  // from an earlier run would spoil the check that nothing was created.
  AFile16::DeleteFile(file.c_str());
  const std::string body =
      "h = fileopen(\"" + file + "\", \"w\")\r\nfileclose(h)\r\nDocumentCreated = 5";
  // Without the grant the run ends at fileopen, so the 5 is never assigned and the answer is 1.
  // With kGrantFiles the same body runs to its end.
  EXPECT_EQ(Created(body), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(W("работа с файлами")), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(AFile16::FileExists(file.c_str()));

  boxes.clear();
  form->SetScriptGrants(kGrantFiles);
  EXPECT_EQ(Created(body), 5);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(AFile16::FileExists(file.c_str()));
  AFile16::DeleteFile(file.c_str());
}

TEST_F(FormScriptTest, ScriptsAddFieldsAndCountThem) {
  form->AddNewPage();
  // Kinds are matched without regard to case and numbered separately, over both pages: edit1,
  // table1, edit2. An unknown kind or a page of 2, -1 or 1E300 gives an empty name. The result is
  // 2 pages * 100 + 2, because NumElem counts the two fields of page 0 and not all three.
  EXPECT_EQ(Created("a = AddElem(\"EDIT\")\r\n"
                    "b = AddElem(\"table\", 1)\r\n"
                    "c = AddElem(\"edit\", 0)\r\n"
                    "d = AddElem(\"bogus\", 0) & AddElem(\"edit\", 2) & AddElem(\"edit\", -1) & "
                    "AddElem(\"edit\", 1E300)\r\n"
                    "If a = \"edit1\" And b = \"table1\" And c = \"edit2\" And d = \"\" Then "
                    "DocumentCreated = NumPages() * 100 + NumElem()"),
            202);
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  ASSERT_EQ(form->Page(0)->ElemCount(), 2);
  ASSERT_EQ(form->Page(1)->ElemCount(), 1);
  VDocElemInfo* edit = form->Page(0)->Elem(0);
  EXPECT_NE(dynamic_cast<VEditElemInfo*>(edit), nullptr);
  EXPECT_EQ(edit->Name, "edit1");
  EXPECT_EQ(edit->Attr.X, 10);
  EXPECT_EQ(edit->Attr.Y, 10);
  EXPECT_EQ(edit->Attr.W, 10);
  EXPECT_EQ(edit->Attr.H, 10);
  EXPECT_NE(dynamic_cast<VTableInfo*>(form->Page(1)->Elem(0)), nullptr);

  const char* kinds[] = {"combo", "list", "check", "button", "link", "sign"};
  const int ids[] = {kElemCombo, kElemList, kElemCheck, kElemButton, kElemLink, kElemSign};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kinds[i]);
    VRTType name;
    // AddElem returns the generated name through its second argument, which then serves to find
    // the new field and check its class id.
    form->AddElem(kinds[i], name, 0);
    VDocElemInfo* field = form->FindElem(name.GetString(), 0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetID(), ids[i]);
  }
  VRTType untouched("kept");
  // Called directly with NaN as the page, AddElem leaves the result variable as it was.
  form->AddElem("edit", untouched, std::numeric_limits<double>::quiet_NaN());
  EXPECT_STREQ(untouched.GetString(), "kept");
}

TEST_F(FormScriptTest, ScriptsFillTablesListsAndValues) {
  form->AddElem(new VTableInfo(VPoint(0, 0), VPoint(100, 100)));
  form->Page(0)->Elem(0)->Name = "grid";
  form->AddElem(new VComboBoxInfo(VPoint(0, 0), VPoint(10, 10)));
  form->Page(0)->Elem(1)->Name = "choice";
  form->AddElem(new VEditElemInfo(VPoint(0, 0), VPoint(10, 10)));
  form->Page(0)->Elem(2)->Name = "note";
  // Fractional indexes are cut, so (3.7, 1.9) writes cell (3, 1). Negative indexes, 65536 and
  // values that are not text are ignored without a box. GetCell(9, 9) is empty, so the answer is 0
  // + 1 = 1. A failed run also answers 1, which is why the check for no boxes matters.
  EXPECT_EQ(Created("[grid].SetCell(1, 2, \"cell\")\r\n"
                    "[grid].SetCell(3.7, 1.9, \"cut\")\r\n"
                    "[grid].SetCell(-1, 2, \"no\")\r\n"
                    "[grid].SetCell(65536, 2, \"no\")\r\n"
                    "[grid].SetCell(4, 4, 5)\r\n"
                    "[choice].AddString(\"red\")\r\n"
                    "[choice].AddString(7)\r\n"
                    "[note] = [grid].GetCell(1, 2) & \"/\" & [grid].GetCell(3, 1)\r\n"
                    "DocumentCreated = Len([grid].GetCell(9, 9)) + 1"),
            1);
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  auto* table = static_cast<VTableInfo*>(form->FindElem("grid", 0));
  char cell[256];
  table->GetCell(cell, 4, 4, sizeof cell);
  EXPECT_STREQ(cell, "");
  // Two writes were accepted and two rows exist, so the refused ones did not make the table grow.
  EXPECT_EQ(table->Cells.Rows.Count(), 2);
  auto* choice = static_cast<VComboBoxInfo*>(form->FindElem("choice", 0));
  ASSERT_EQ(choice->Items.Count(), 1);
  EXPECT_EQ(choice->Items[0], "red");
  EXPECT_EQ(static_cast<VEditElemInfo*>(form->FindElem("note", 0))->Text, "cell/cut");
}

TEST_F(FormScriptTest, MembersOfTheWindowLibraryEndTheRunNamingIt) {
  form->AddElem(new VEditElemInfo(VPoint(0, 0), VPoint(10, 10)));
  form->Page(0)->Elem(0)->Name = "note";
  // One free function and one field member are tried. Both end the run before the assignment, so
  // the answer is 1 instead of 3, and the box names the library they need.
  for (const char* call : {"x = GetCurrentPage()", "[note].Clear()"}) {
    SCOPED_TRACE(call);
    boxes.clear();
    EXPECT_EQ(Created(std::string(call) + "\r\nDocumentCreated = 3"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("panekit"), std::string::npos) << boxes[0].text;
  }
}

TEST_F(FormScriptTest, ScriptsChangeAddressesAndTheRouteFollows) {
  PKAddress me("me");
  PKAddress* previous = OwnAddress;
  OwnAddress = &me;
  form->AddElem(new VEditElemInfo(VPoint(0, 0), VPoint(10, 10)));
  form->Page(0)->Elem(0)->Name = "chief";
  form->AddElem(new VEditElemInfo(VPoint(0, 0), VPoint(10, 10)));
  form->Page(0)->Elem(1)->Name = "free";
  // SetAddress creates chief's route point, and a name without a field is passed over without a
  // box.
  EXPECT_EQ(Created("SetAddress(\"chief\", \"boss\")\r\n"
                    "SetAddress(\"nobody\", \"boss\")\r\n"
                    "[chief].AddAddressToWriteAccess(\"me\")\r\n"
                    "DocumentCreated = 3"),
            3);
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  ASSERT_EQ(form->Route.Count(), 1);
  EXPECT_EQ(static_cast<VRoutePoint*>(form->Route[0])->Ref.Name, "chief");
  // The list was rebuilt by the second SetAddress, before chief's write access changed.
  EXPECT_EQ(form->IsElemOpened("free"), 1);
  EXPECT_EQ(form->IsElemOpened("chief"), 0);
  // An explicit rebuild picks up the new write access: chief is a pending point that "me" may now
  // write, so it opens although it is addressed to boss.
  form->CreateOpenElemList();
  EXPECT_EQ(form->IsElemOpened("chief"), 1);

  // Emptying the address removes the route point and rebuilds the list, so no CreateOpenElemList
  // call is needed here. The write access given by the first script is still in force.
  EXPECT_EQ(Created("SetAddress(\"chief\", \"\")\r\nDocumentCreated = 3"), 3);
  EXPECT_EQ(form->Route.Count(), 0);
  EXPECT_EQ(form->IsElemOpened("chief"), 1) << "a field without addressees whose write access holds me";
  OwnAddress = previous;
}

TEST_F(FormScriptTest, TemporaryFolderOfTheSettings) {
  // The path comes back with its final backslash. Script texts have no backslash escapes, so the
  // quote after it closes the string.
  EXPECT_EQ(Created("If GetLocalTmpPath() = \"scriptwork\\temp\\\" Then DocumentCreated = 9"), 9);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FormScriptTest, ReceivedScriptsNameOnlyLinkFolderFiles) {
  const std::string outside = temp + "secret.txt";
  const std::string inside = link + "copy.txt";
  // Both files really exist, so a refusal depends on the folder and not on a missing file.
  ASSERT_TRUE(PutBytes(outside, {1}));
  ASSERT_TRUE(PutBytes(inside, {2}));
  auto* designed = new VLinkedFileInfo(VPoint(0, 0), VPoint(10, 10));
  designed->Name = "file";
  form->AddElem(designed);
  // All grants are given before packing, yet they are not part of the stream, so the form read
  // back has none.
  form->SetScriptGrants(kGrantAll);
  form->Scripts.Add(
      new VEventScript(kCreated, "Function DocumentCreated()\r\n[file] = \"x\"\r\nEnd Function\r\n"));
  // The form as it arrives by mail: its stream, read by the receiver.
  AMemPack stream;
  form->Pack(&stream);
  form = std::make_unique<VFormInfo>();
  form->UnPack(&stream);
  ASSERT_TRUE(form->IsValid());
  // The field is looked up in the new form, as the one created above belonged to the form just
  // replaced. Created swaps only scripts, so this pointer stays usable through the runs below.
  auto* field = static_cast<VLinkedFileInfo*>(form->FindElem("file", 0));
  ASSERT_NE(field, nullptr);

  // The refusal is silent: the run goes on to its end and answers 2, but the path stays empty.
  EXPECT_EQ(Created("[file] = \"" + outside + "\"\r\nDocumentCreated = 2"), 2);
  EXPECT_EQ(field->Path, "");
  EXPECT_EQ(Created("[file] = \"" + inside + "\"\r\nDocumentCreated = 2"), 2);
  EXPECT_EQ(field->Path, inside.c_str());

  // A trusted form's run with the file grant takes any existing file.
  form->SetScriptGrants(kGrantFiles);
  EXPECT_EQ(Created("[file] = \"" + outside + "\"\r\nDocumentCreated = 2"), 2);
  EXPECT_EQ(field->Path, outside.c_str());

  // Outside runs the caller's value is taken as before.
  VRTType chosen(inside.c_str());
  field->SetVRTType(chosen);
  EXPECT_EQ(field->Path, inside.c_str());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
