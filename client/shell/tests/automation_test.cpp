// The automation objects on a test working folder with the client's real main window
// and explorer: folders and documents made, named, found, marked, opened, moved, sent
// and deleted; fields set and read; files saved and loaded; boxes answered; the error
// table, the shared buffer and every index and text a module hands in.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "DWH/a_dwh.h"
#include "automation.h"
#include "dmfile.h"
#include "docpost.h"
#include "explorer_fixture.h"
#include "placetree.h"
#include "receivetexts.h"
#include "startup.h"
#include "vdoc.h"
#include "vfields.h"
#include "vform.h"
#include "vpage.h"

namespace {

// A mail that takes every send, or refuses every envelope.
class TestPost : public CDocPost {
 public:
  // Installs itself as the global DocPost for its own lifetime and remembers the one before. A
  // test declares it ahead of its sends, and two of them must end in reverse order or the wrong
  // mail is put back.
  TestPost() : previous_(DocPost) { DocPost = this; }
  ~TestPost() override { DocPost = previous_; }
  void ServerAddress(PKAddress& out) override { out = PKAddress(); }
  AString ServerMode() override { return AString(""); }
  // The comma operator counts the envelope before the answer is chosen, so a refused send is
  // counted too. That lets a test tell a transport that said no from a call that never got that
  // far.
  int SendEnvelope(PKEnvelope&) override { return ++envelopes, refuse ? 0 : 1; }
  int SendServerMessage(VServerMsg&) override { return 1; }
  int SendCopy(VDocInfo&, PKAddress&) override { return 1; }
  int SendPlainMail(VFormInfo&, PKAddress&) override { return 1; }
  int SendReceipt(VDocReceipt&) override { return 1; }
  bool refuse = false;
  int envelopes = 0;

 private:
  CDocPost* previous_;
};

// Texts that end exactly at an inaccessible page: reading one byte past the given
// length faults, so a reader that looks for a terminator beyond its limit crashes.
class Unterminated {
 public:
  Unterminated() {
    // Both halves are committed in one block, since the fault needs the inaccessible half to
    // follow the readable one directly. 65536 is a multiple of the system's page size, so the
    // protection starts exactly at base + kPage.
    base = static_cast<char*>(::VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    ::VirtualProtect(base + kPage, kPage, PAGE_NOACCESS, &old);
  }
  ~Unterminated() { ::VirtualFree(base, 0, MEM_RELEASE); }
  const char* Text(size_t length, char fill) {
    // The text is laid against the end of the readable half: 40 characters start at base + 65496
    // and the last one sits at base + 65535. The length may not exceed kPage. Each call writes
    // over the same tail, so an earlier text is good only until the next call.
    char* start = base + kPage - length;
    std::memset(start, fill, length);
    return start;
  }

 private:
  static constexpr size_t kPage = 65536;
  char* base = nullptr;
};

// The please-wait text of a return: "Возврат документа".
const char kReturning[] = "\xC2\xEE\xE7\xE2\xF0\xE0\xF2 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";

// The handle in the type the automation calls take and return. The way back to a place is
// FindPlaceByHandle with a cast to uint32_t.
long H(const CPlace* place) { return static_cast<long>(place->Handle); }

}  // namespace

class AutomationTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    // The calls that return text answer from this shared buffer, so it has to exist before a test
    // makes the first of them. The assertion stops the set-up when it cannot be had.
    ASSERT_TRUE(AllocateResultBuffer());
    // The last error outlives a successful call, so it is cleared here to keep one test's failure
    // from being read in the next.
    SetInterfaceLastError(0);
    Open();
  }
  void TearDown() override {
    FreeResultBuffer();
    ExplorerTest::TearDown();
  }
  // A form file with an edit field "e" and a check box "c", as the designer saves one.
  std::string FormFile(const char* file = "form.frm") {
    VFormInfo form;
    form.Name = "Blank";
    auto* edit = new VEditElemInfo(VPoint(20, 20), VPoint(260, 46));
    edit->Name = "e";
    // The tests count on this 40: the longest text given to "e" has exactly 40 characters and ends
    // at inaccessible memory. A larger limit here would send the reader past that end.
    edit->MaxLength = 40;
    form.AddElem(edit);
    auto* check = new VCheckBoxInfo(VPoint(20, 60), VPoint(160, 80));
    check->Name = "c";
    form.AddElem(check);
    AMemPack pack;
    form.Pack(&pack);
    const std::string path = std::string(kWork) + "\\" + file;
    // A fatal assertion can only stand in a function returning void, so a failed save is recorded
    // here and the path is returned all the same.
    EXPECT_TRUE(dm::SaveRecordFile(path.c_str(), pack));
    return path;
  }
  std::unique_ptr<VDocInfo> Stored(CDocument* place) {
    // Loads the document afresh from the database and gives the copy to the caller, so a
    // comparison sees what was really written and not what an accessor holds in memory.
    return std::unique_ptr<VDocInfo>(DBMan->LoadDocument(place, 1));
  }
  static std::string EditText(VDocInfo& document) {
    // The cast is unchecked: it holds because "e" is an edit field in the forms made here. A form
    // without it gives "?", which no test expects, so the comparison fails instead of following a
    // null pointer.
    auto* field = static_cast<VEditElemInfo*>(document.Form->FindElem("e", 0));
    return field ? field->Text.Val() : "?";
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A document made from the form file in the work folder, current.
  CDocument* FromForm(const char* name) {
    // CreateFrom puts the document into the current folder, so the work folder is selected first.
    // The temporary accessor and the path string both last to the end of the next statement, which
    // is as long as the call needs them.
    tree->SelectPlace(Work(), 0);
    const long handle = accDocument().CreateFrom(FormFile().c_str(), name);
    return static_cast<CDocument*>(PlaceTree.FindPlaceByHandle(uint32_t(handle)));
  }
  accKadrel kadrel;
};

TEST_F(AutomationTest, ErrorTableLastErrorAndTheSharedBuffer) {
  EXPECT_EQ(kadrel.GetLastErrorString(0), nullptr);
  EXPECT_STREQ(kadrel.GetLastErrorString(999), "Unknown error code");
  const std::pair<long, const char*> table[] = {
      {1, "Unknown error code"}, {10, "Invalid version"}, {11, "Invalid MID, function not supported"},
      {100, "Parameter 1 not valid"}, {101, "Parameter 2 not valid"}, {102, "Parameter 3 not valid"},
      {110, "Object not valid"}, {111, "Invalid handle"}, {112, "Handle not found"},
      {120, "File not found"}, {121, "File create error"}, {122, "File open error"}};
  for (const auto& [code, text] : table) EXPECT_STREQ(kadrel.GetLastErrorString(code), text) << code;
  // Zero has two answers: the accessor returns null for it, while this function has a text. Codes
  // outside the table, such as 1 and 999, get the same fallback text.
  EXPECT_STREQ(InterfaceErrorText(0), "No error");

  EXPECT_EQ(kadrel.FindFolder("no such folder"), 0);
  // The error is set by the failed search and still stands after the successful Init. A caller
  // must therefore look at the returned value first and ask for the error only after a failure.
  EXPECT_EQ(kadrel.GetLastError(), 112);
  EXPECT_EQ(kadrel.Init(), 1);
  EXPECT_EQ(kadrel.GetLastError(), 112) << "success leaves the error alone";

  // Two texts in a row: the first pointer shows the second.
  const char* first = kadrel.GetName(H(Work()));
  const char* second = kadrel.GetName(H(PlaceTree.Root));
  EXPECT_EQ(first, second);
  // Both names are written to the one shared buffer, so a module that needs a text for longer must
  // copy it before its next call that returns text.
  EXPECT_EQ(first, ResultBuffer());
  EXPECT_STREQ(first, PlaceTree.Root->Name.Val());
  // A name longer than the buffer comes back cut, with its terminator inside it.
  CPlace* folder = PlaceTree.FindPlaceByHandle(uint32_t(kadrel.CreateNewFolder("long", 0)));
  ASSERT_NE(folder, nullptr);
  // The long name is put on the place directly and not through SetName, so that no limit on names
  // going in can shorten it before the buffer's limit is tested.
  folder->Name = std::string(40000, 'n').c_str();
  EXPECT_EQ(std::strlen(kadrel.GetName(H(folder))), kAccBufferSize - 1);
}

TEST_F(AutomationTest, ArgumentsAndSettings) {
  char program[] = "C:\\KD\\KD.EXE", option[] = "-x";
  char* table[] = {program, option, nullptr};
  ArgumentCount = 2;
  // The globals point at arrays on this test's stack, which is why they are reset before the test
  // ends; a later reader would otherwise follow dead pointers.
  ArgumentTable = table;
  EXPECT_STREQ(kadrel.GetArgv(0, 0), program);
  EXPECT_STREQ(kadrel.GetArgv(1, 0), option);
  // With two arguments the valid indexes are 0 and 1, so 2 is the first past the end. 0x10000 has
  // zero in its low 16 bits: an index cut to 16 bits would become 0 and wrongly return the
  // program's name.
  for (long bad : {-1L, 2L, 0x10000L}) {
    SetInterfaceLastError(0);
    EXPECT_EQ(kadrel.GetArgv(bad, 0), nullptr) << bad;
    EXPECT_EQ(kadrel.GetLastError(), 100);
  }
  ArgumentCount = 0;
  ArgumentTable = nullptr;

  // GetConfig answers with an integer as wide as a pointer, because some items are the address of
  // a text and item 50 is a window handle. The caller has to know which it asked for and cast
  // accordingly.
  EXPECT_STREQ(reinterpret_cast<const char*>(kadrel.GetConfig(1, 0)), settings->RootPath.Val());
  EXPECT_STREQ(reinterpret_cast<const char*>(kadrel.GetConfig(3, 0)), settings->ResourcePath.Val());
  EXPECT_STREQ(reinterpret_cast<const char*>(kadrel.GetConfig(4, 0)), settings->PluginPath.Val());
  EXPECT_EQ(kadrel.GetConfig(50, 0), reinterpret_cast<intptr_t>(main->GetHandle()));
  // The refused numbers lie beside the valid 1, 3, 4 and 50, so a range check in place of an exact
  // match would let some of them through.
  for (long bad : {0L, 2L, 5L, 49L, -1L}) {
    SetInterfaceLastError(0);
    EXPECT_EQ(kadrel.GetConfig(bad, 0), 0) << bad;
    EXPECT_EQ(kadrel.GetLastError(), 100);
  }

  EXPECT_STREQ(kadrel.GetMailInfo(243, 0, 0), "ME.PO");
  EXPECT_STREQ(kadrel.GetMailInfo(244, 0, 0), "Me");
  EXPECT_EQ(kadrel.GetMailInfo(245, 0, 0), nullptr);
}

TEST_F(AutomationTest, FoldersMadeNamedFoundMarkedOpenedMovedAndDeleted) {
  // Handle 0 stands for the current folder when a folder is made, so the selection decides where
  // "Orders" goes.
  tree->SelectPlace(Work(), 0);
  const long made = kadrel.CreateNewFolder("Orders", 0);
  ASSERT_NE(made, 0);
  CPlace* orders = PlaceTree.FindPlaceByHandle(uint32_t(made));
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->Owner, Work()) << "handle 0 is the current folder";
  EXPECT_EQ(kadrel.FindFolder("Orders"), made);
  // A null name is no error here: the folder is made and gets a placeholder name. The second
  // argument names its owner, so the current folder plays no part.
  const long unnamed = kadrel.CreateNewFolder(nullptr, made);
  EXPECT_STREQ(kadrel.GetName(unnamed), "<\xE1\xE5\xE7 \xE8\xEC\xE5\xED\xE8>");
  EXPECT_EQ(PlaceTree.FindPlaceByHandle(uint32_t(unnamed))->Owner, orders);
  EXPECT_EQ(kadrel.CreateNewFolder("x", 999999), 0);
  EXPECT_EQ(kadrel.GetLastError(), 111);

  accFolder folder(made);
  EXPECT_EQ(folder.IsCorrect(), 1);
  // Renaming answers the handle and not 1, through the bound accessor and through the kernel
  // object alike.
  EXPECT_EQ(folder.SetName("Orders 2"), made);
  EXPECT_STREQ(folder.GetName(), "Orders 2");
  EXPECT_EQ(kadrel.SetName(made, "Orders 3"), made);
  EXPECT_STREQ(kadrel.GetName(made), "Orders 3");
  EXPECT_EQ(folder.GetSubFolderCount(), 1);
  EXPECT_EQ(folder.GetSubFolderHandle(0), unnamed);
  // The folder has one subfolder, so 1 is the first index past the end and -1 lies before the
  // start. For documents the same loop asks for 0 and 2, and in a folder without any even index 0
  // must be refused.
  for (long bad : {-1L, 1L}) {
    SetInterfaceLastError(0);
    EXPECT_EQ(folder.GetSubFolderHandle(bad), 0);
    EXPECT_EQ(kadrel.GetLastError(), 100);
    EXPECT_EQ(folder.GetDocumentHandle(bad + 1), 0) << "no documents";
    EXPECT_EQ(folder.DeleteDocument(bad), 0);
    EXPECT_EQ(kadrel.GetLastError(), 100);
  }

  EXPECT_EQ(kadrel.GetItemType(made, 0), 1);
  EXPECT_EQ(kadrel.Select(made, 1), 1);
  EXPECT_TRUE(kadrel.GetItemStatus(made, 0) & kPlaceMarked);
  EXPECT_EQ(kadrel.Select(made, -1), 1);
  EXPECT_FALSE(kadrel.GetItemStatus(made, 0) & kPlaceMarked);
  EXPECT_EQ(kadrel.OpenFolder(made, 1), 1);
  EXPECT_TRUE(orders->Flags & kPlaceExpanded);
  EXPECT_EQ(kadrel.OpenFolder(made, 0), 1);
  EXPECT_FALSE(orders->Flags & kPlaceExpanded);
  // The present flags are or-ed with the mark, so the call asks for one more bit and leaves the
  // others as they are.
  EXPECT_EQ(kadrel.SetItemStatus(made, long(orders->Flags | kPlaceMarked)), made);
  EXPECT_TRUE(orders->Flags & kPlaceMarked);
  EXPECT_EQ(kadrel.SetCurrent(made), 1);
  EXPECT_EQ(kadrel.GetCurrent(), made);
  EXPECT_EQ(kadrel.PrintDocument(0, 0), 1);
  EXPECT_EQ(kadrel.PrintDocument(made, 0), 1);

  // Moves: the place, then the target checked.
  const long other = kadrel.CreateNewFolder("Archive", H(PlaceTree.Root));
  // A move tells which argument was bad: 100 for the place and 101 for the target. The
  // single-handle calls further down answer 111 for an unknown handle instead.
  EXPECT_EQ(kadrel.MoveTo(999999, other), 0);
  EXPECT_EQ(kadrel.GetLastError(), 100);
  EXPECT_EQ(kadrel.MoveTo(made, 999999), 0);
  EXPECT_EQ(kadrel.GetLastError(), 101);
  EXPECT_EQ(kadrel.MoveTo(made, other), 1);
  EXPECT_EQ(orders->Owner, PlaceTree.FindPlaceByHandle(uint32_t(other)));

  // Every handle query of an unknown handle is error 111.
  for (auto query : {&accKadrel::SetCurrent}) {
    // The error is cleared before the call, so a 111 left by an earlier failure cannot pass for
    // this one.
    SetInterfaceLastError(0);
    EXPECT_EQ((kadrel.*query)(424242), 0);
    EXPECT_EQ(kadrel.GetLastError(), 111);
  }
  // A braced list in a range loop must deduce to one type. These members share a signature with
  // two arguments, while SetCurrent takes one and so has the loop above to itself.
  for (auto query : {&accKadrel::Select, &accKadrel::OpenFolder, &accKadrel::PrintDocument,
                     &accKadrel::GetItemType, &accKadrel::GetItemStatus, &accKadrel::SetItemStatus,
                     &accKadrel::DeleteByHandle}) {
    SetInterfaceLastError(0);
    EXPECT_EQ((kadrel.*query)(424242, 1), 0);
    EXPECT_EQ(kadrel.GetLastError(), 111);
  }
  EXPECT_EQ(kadrel.GetName(424242), nullptr);
  EXPECT_EQ(kadrel.SetName(424242, "x"), 0);
  EXPECT_EQ(kadrel.GetLastError(), 111);

  // Deleting into the trash, then a hook that refuses.
  icons.hookAnswer = 1;
  EXPECT_EQ(kadrel.DeleteByHandle(unnamed, 0), 0);
  EXPECT_NE(PlaceTree.FindPlaceByHandle(uint32_t(unnamed)), nullptr);
  icons.hookAnswer = 0;
  EXPECT_EQ(kadrel.DeleteByHandle(unnamed, 0), 1);
  // With mode 0 the place only changes its owner, so its handle still finds it after the deletion.
  EXPECT_EQ(PlaceTree.FindPlaceByHandle(uint32_t(unnamed))->Owner, PlaceTree.Trash);
  // A refused move and a vetoed clearing answer 0.
  EXPECT_EQ(kadrel.MoveTo(other, made), 0) << "a folder into its own subfolder";
  icons.hookAnswer = 1;  // hook 105 vetoes
  EXPECT_EQ(accFolder(other).DeleteAll(0x30), 0);
  // "Orders" became a subfolder of "Archive" in the successful move above. That makes the reverse
  // move a cycle, and it gives the clearing something to take away, which must still be in place
  // after the veto.
  EXPECT_EQ(orders->Owner, PlaceTree.FindPlaceByHandle(uint32_t(other)));
  icons.hookAnswer = 0;
  EXPECT_EQ(accFolder(other).DeleteAll(0x30), 1);
  EXPECT_EQ(accFolder(other).GetSubFolderCount(), 0);
  EXPECT_EQ(orders->Owner, PlaceTree.Trash) << "the cleared folder's subfolder went to the trash";
}

TEST_F(AutomationTest, UnboundAccessorsAnswerObjectNotValid) {
  CDocument* letter = AddFillable(Work(), "letter");
  // A constructor has no return value, so a failed binding shows in the last error and in
  // IsCorrect. The 111 has to be read at once: the next call on the unbound accessor replaces it
  // with 110.
  accDocument fromFolder(H(Work()));
  EXPECT_EQ(kadrel.GetLastError(), 111);
  EXPECT_EQ(fromFolder.CreateCopy(), 0);
  EXPECT_EQ(kadrel.GetLastError(), 110) << "what a caller sees after binding failed";
  accFolder fromDocument(H(letter));
  EXPECT_EQ(kadrel.GetLastError(), 111);
  EXPECT_EQ(fromDocument.IsCorrect(), 0);

  // Accessors made without a handle are bound to nothing. The calls below must answer 0 or null
  // and leave 110, whatever arguments they get.
  accDocument document;
  accFolder folder;
  using DocCall = long (accDocument::*)();
  for (DocCall call : {&accDocument::ReturnDoc, &accDocument::CreateCopy, &accDocument::SaveDocument}) {
    SetInterfaceLastError(0);
    EXPECT_EQ((document.*call)(), 0);
    EXPECT_EQ(kadrel.GetLastError(), 110);
  }
  using DocText = long (accDocument::*)(const char*);
  for (DocText call : {&accDocument::SetName, &accDocument::SaveToFile, &accDocument::LoadFrom}) {
    SetInterfaceLastError(0);
    EXPECT_EQ((document.*call)("x"), 0);
    EXPECT_EQ(kadrel.GetLastError(), 110);
  }
  EXPECT_EQ(document.Send(0), 0);
  EXPECT_EQ(document.SendTo("ME.PO", 0), 0);
  EXPECT_EQ(document.SetField("e", "x"), 0);
  EXPECT_EQ(document.GetField("e"), nullptr);
  EXPECT_EQ(document.GetName(), nullptr);
  EXPECT_EQ(kadrel.GetLastError(), 110);
  using FolderCall = long (accFolder::*)(long);
  for (FolderCall call : {&accFolder::GetDocumentHandle, &accFolder::GetSubFolderHandle,
                          &accFolder::DeleteDocument, &accFolder::DeleteAll}) {
    SetInterfaceLastError(0);
    EXPECT_EQ((folder.*call)(0), 0);
    EXPECT_EQ(kadrel.GetLastError(), 110);
  }
  EXPECT_EQ(folder.GetDocumentCount(), 0);
  EXPECT_EQ(folder.SetName("x"), 0);
  EXPECT_EQ(folder.GetName(), nullptr);
  EXPECT_EQ(kadrel.GetLastError(), 110);

  // A bound accessor whose place went away is unbound from then on.
  accFolder doomed(kadrel.CreateNewFolder("doomed", 0));
  // The accessor is shown to be bound before the place goes, so the 0 after the deletion can only
  // come from losing the place and not from a binding that never worked.
  ASSERT_EQ(doomed.IsCorrect(), 1);
  tree->DeletePlace(PlaceTree.FindFolderByName("doomed"), 0, kDeleteForGood);
  EXPECT_EQ(doomed.IsCorrect(), 0);
  EXPECT_EQ(doomed.GetName(), nullptr);
}

TEST_F(AutomationTest, DocumentFromAFormFileHasNoGrantsAndIsFilledAndRead) {
  CDocument* place = FromForm("From module");
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->Owner, Work()) << "the current folder";
  EXPECT_STREQ(place->Name.Val(), "From module");
  EXPECT_EQ(kadrel.FindDocument("From module"), H(place));
  EXPECT_EQ(kadrel.GetItemType(H(place), 0), 2);
  EXPECT_TRUE(*tree->CreatedHistory()->At(0) == place->Ident);
  EXPECT_EQ(Work()->GetStorage()->GetObjectUserFlags(place->ObjectId), 0) << "no grants";
  // Without a name the form's; from a document as the current place, its folder.
  tree->SelectPlace(place, 0);
  const long second = accDocument().CreateFrom(FormFile("b.frm").c_str(), nullptr);
  ASSERT_NE(second, 0);
  EXPECT_STREQ(kadrel.GetName(second), "Blank");
  EXPECT_EQ(PlaceTree.FindPlaceByHandle(uint32_t(second))->Owner, Work());
  tree->SelectPlace(Work(), 0);

  accDocument document(H(place));
  EXPECT_EQ(document.SetField("e", "filled in"), H(place));
  // SetField writes through to the database at once; the value is there without a call of
  // SaveDocument.
  EXPECT_EQ(EditText(*Stored(place)), "filled in");
  EXPECT_STREQ(document.GetField("e"), "filled in");
  // FormFile puts no field of this name on the form. GetField answers it with the document's own
  // name.
  EXPECT_STREQ(accDocument(H(place)).GetField("\xC8\xEC\xFF \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0"),
               "From module");
  EXPECT_EQ(document.GetField("no such field"), nullptr);
  // A null field name is treated like an unknown field, with 110, and not as a bad parameter.
  EXPECT_EQ(document.GetField(nullptr), nullptr);
  EXPECT_EQ(kadrel.GetLastError(), 110);

  // A field that takes no text stores nothing; an unknown one is not valid.
  SetInterfaceLastError(0);
  // Two refusals share error 101: a field that cannot hold text, and a null text for one that can.
  // A name that matches no field gives 110 instead. The stored value is compared after both to
  // show that neither wrote anything.
  EXPECT_EQ(document.SetField("c", "1"), 0);
  EXPECT_EQ(kadrel.GetLastError(), 101);
  EXPECT_EQ(document.SetField("e", nullptr), 0);
  EXPECT_EQ(kadrel.GetLastError(), 101);
  EXPECT_EQ(EditText(*Stored(place)), "filled in");
  EXPECT_EQ(document.SetField("none", "x"), 0);
  EXPECT_EQ(kadrel.GetLastError(), 110);
  // An edit field takes at most its own length, read no further than that.
  Unterminated memory;
  // Exactly the field's 40 characters, with no terminator and an inaccessible byte after them.
  // Looking for the end of the text before applying the limit would fault here.
  EXPECT_EQ(document.SetField("e", memory.Text(40, 'z')), H(place));
  EXPECT_EQ(EditText(*Stored(place)), std::string(40, 'z'));

  EXPECT_EQ(document.SetName("Renamed"), H(place));
  EXPECT_STREQ(place->Name.Val(), "Renamed");
  EXPECT_EQ(Stored(place)->Name, "Renamed");
  // The same trap for names: 1023 characters are read and kept whole, and asking for one more
  // would fault.
  EXPECT_EQ(document.SetName(memory.Text(1023, 'r')), H(place));
  EXPECT_EQ(std::string(place->Name.Val()), std::string(1023, 'r'));
  EXPECT_EQ(document.SetName(nullptr), 0);
  EXPECT_EQ(kadrel.GetLastError(), 100);

  // The folder lists it; a copy and a save through the tree window's commands.
  accFolder work(H(Work()));
  const int count = work.GetDocumentCount();
  EXPECT_EQ(count, Work()->Documents.Count());
  // The index runs over the place's own document list, so with count documents the last valid one
  // is count - 1.
  EXPECT_EQ(work.GetDocumentHandle(count - 1), H(Work()->Document(count - 1)));
  EXPECT_EQ(accDocument(H(place)).CreateCopy(), 1);
  // CreateCopy answers 1 and not the copy's handle, so the copy is recognised by the count. The
  // folder accessor bound before the copy sees it, which shows that it counts anew at each call.
  EXPECT_EQ(work.GetDocumentCount(), count + 1);
  EXPECT_EQ(accDocument(H(place)).SaveDocument(), 1);
}

TEST_F(AutomationTest, TheTreeWindowsInteractiveCommands) {
  // Returning runs the explorer's return command for what its right pane shows.
  CDocument* letter = AddFillable(Work(), "letter");
  tree->SelectPlace(Work(), 0);
  ASSERT_NE(explorer->RightPane(), nullptr);
  tree->SetCurrent(letter);
  icons.waits.clear();
  // The mail counts as started for the return alone. It is set back to 0 right after, since
  // Receive below must find it stopped to show its box.
  MailStarted = 1;
  EXPECT_EQ(accDocument(H(letter)).ReturnDoc(), 1);
  MailStarted = 0;
  EXPECT_NE(std::find(icons.waits.begin(), icons.waits.end(), std::string(kReturning) + "\r\nletter"),
            icons.waits.end());

  // Receiving runs the tree window's command, whose box says the mail has not started.
  icons.boxes.clear();
  // The answer is 1 although the box says the mail has not started: it tells that the command was
  // run, not that anything was received.
  EXPECT_EQ(kadrel.Receive(7, 8), 1);
  ASSERT_EQ(icons.boxes.size(), 1u);
  EXPECT_EQ(icons.boxes[0].text, kMailNotStartedToReceive);

  tree->SelectPlace(Work(), 0);
  // The chooser and the typed name answer the command's two prompts, so no box waits for a user.
  // The typed name wins over the form's own: the document is called "Typed" and not "Chosen".
  icons.chooser = [] {
    auto* form = new VFormInfo;
    form->Name = "Chosen";
    return form;
  };
  icons.typedName = "Typed";
  const long made = kadrel.CreateNewDocument();
  ASSERT_NE(made, 0);
  EXPECT_STREQ(kadrel.GetName(made), "Typed");
  EXPECT_EQ(PlaceTree.FindPlaceByHandle(uint32_t(made))->Owner, Work());
  icons.inputAnswer = 2;  // the name prompt cancelled
  EXPECT_EQ(kadrel.CreateNewDocument(), 0);
}

TEST_F(AutomationTest, FormFilesOfAnyBytesAreRefusedWithoutAPlace) {
  const std::string good = Bytes(FormFile());
  tree->SelectPlace(Work(), 0);
  const int before = Work()->Documents.Count();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The record of no form is built with its length of 16, because it contains zero bytes and a
  // plain literal would end at the first of them. The last case lacks just 5 bytes, so a check
  // that looks at the start of the file alone would accept it.
  const Case cases[] = {{"cut", good.substr(0, good.size() / 2)},
                        {"empty", ""},
                        {"garbage", std::string(300, '\x5A')},
                        {"record of no form", std::string("\x04\0\0\0\xFF\xFF\xFF\xFFjunk\xFF\xFF\xFF\xFF", 16)},
                        {"cut inside the record", good.substr(0, good.size() - 5)}};
  for (const Case& c : cases) {
    const std::string path = std::string(kWork) + "\\bad.frm";
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before CreateFrom opens it.
    std::ofstream(path, std::ios::binary) << c.bytes;
    SetInterfaceLastError(0);
    accDocument document;
    EXPECT_EQ(document.CreateFrom(path.c_str(), "bad"), 0) << c.what;
    // The error separates the failures: 122 for a file that is there but holds no usable form, 120
    // for one that is missing and 100 for a null path. The accessor stays unbound, and the folder
    // keeps its number of documents.
    EXPECT_EQ(kadrel.GetLastError(), 122) << c.what;
    EXPECT_EQ(Work()->Documents.Count(), before) << c.what;
    EXPECT_EQ(document.GetName(), nullptr) << c.what;
  }
  EXPECT_EQ(accDocument().CreateFrom(nullptr, "x"), 0);
  EXPECT_EQ(kadrel.GetLastError(), 100);
  EXPECT_EQ(accDocument().CreateFrom("docwork\\missing.frm", "x"), 0);
  EXPECT_EQ(kadrel.GetLastError(), 120);
  // A refusing hook 100 makes no document of it.
  icons.hookAnswer = 1;
  EXPECT_EQ(accDocument().CreateFrom(FormFile().c_str(), "vetoed"), 0);
  icons.hookAnswer = 0;
}

TEST_F(AutomationTest, SavedAndLoadedFilesAndTheOpenDocument) {
  CDocument* place = FromForm("Saved");
  ASSERT_NE(place, nullptr);
  accDocument(H(place)).SetField("e", "first");
  const std::string file = std::string(kWork) + "\\saved.doc";
  EXPECT_EQ(accDocument(H(place)).SaveToFile(file.c_str()), 1);
  // The file is read back through the record loader into a fresh document, not through an
  // accessor, so the check does not lean on the object that wrote it.
  AMemPack record;
  ASSERT_TRUE(dm::LoadRecordFile(file.c_str(), record));
  VDocInfo fromFile;
  fromFile.UnPack(&record);
  ASSERT_TRUE(fromFile.IsValid());
  EXPECT_EQ(EditText(fromFile), "first");
  EXPECT_EQ(accDocument(H(place)).SaveToFile("docwork\\no such folder\\x.doc"), 0);
  EXPECT_EQ(kadrel.GetLastError(), 121);
  EXPECT_EQ(accDocument(H(place)).SaveToFile(nullptr), 0);
  EXPECT_EQ(kadrel.GetLastError(), 100);

  // The stored text is changed first, so finding "first" again can only come from the file.
  // LoadFrom answers the document's handle, where SaveToFile answers 1.
  accDocument(H(place)).SetField("e", "second");
  EXPECT_EQ(accDocument(H(place)).LoadFrom(file.c_str()), H(place));
  EXPECT_EQ(EditText(*Stored(place)), "first");

  // A cut file and a missing one replace nothing.
  const std::string whole = Bytes(file);
  accDocument(H(place)).SetField("e", "third");
  const std::string cut = std::string(kWork) + "\\cut.doc";
  std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() - 40);
  capture.Clear();
  for (const std::string& path : {cut, std::string("docwork\\missing.doc")}) {
    SetInterfaceLastError(0);
    EXPECT_EQ(accDocument(H(place)).LoadFrom(path.c_str()), 0) << path;
    // Loading gives 122 for the missing file as well as for the cut one, unlike CreateFrom, which
    // reports a missing file as 120.
    EXPECT_EQ(kadrel.GetLastError(), 122) << path;
    EXPECT_EQ(EditText(*Stored(place)), "third") << path;
  }

  // Open for editing: the accessor works on the view's data, leaves it alone when it
  // loads a file and does not delete it when it goes.
  tree->SelectPlace(place, 0);
  // This data belongs to the open view. The pointer is kept to check, after the accessor's block
  // has ended, that the view still has the same object with the same text.
  VDocInfo* edited = tree->EditedDocument();
  ASSERT_NE(edited, nullptr);
  ASSERT_EQ(tree->EditedPlace(), place);
  {
    accDocument document(H(place));
    EXPECT_STREQ(document.GetField("e"), "third");
    // The load replaces the stored document and not the open one, so from here the database says
    // "first" while the view still says "third".
    EXPECT_EQ(document.LoadFrom(file.c_str()), H(place));
    EXPECT_EQ(EditText(*Stored(place)), "first");
    EXPECT_EQ(EditText(*edited), "third") << "the open document's data is not overwritten";
  }
  EXPECT_EQ(tree->EditedDocument(), edited);
  EXPECT_EQ(EditText(*edited), "third") << "still alive after the accessor went";
  // Once the view lets the document go, a held accessor no longer reaches that data.
  accDocument held(H(place));
  tree->SelectPlace(Work(), 0);
  explorer->CloseDocumentView(0);
  PumpFor(30);
  EXPECT_EQ(held.GetField("e"), nullptr);
  EXPECT_EQ(kadrel.GetLastError(), 110);
}

TEST_F(AutomationTest, SendAnswersTheSendAndDeleteTheDeletion) {
  TestPost post;
  VDocInfo routed;
  AddField(routed, "mine", own);
  AddPoint(routed, "mine", true);
  AddField(routed, "next", Address("Petrov", "PETROV.PO"));
  AddPoint(routed, "next", false);
  CDocument* place = DBMan->CreateDocument("Order", Work(), &routed);
  PlaceTree.MakeHiWay();

  post.refuse = true;
  EXPECT_EQ(accDocument(H(place)).SendTo("PETROV.PO", 0), 0) << "the transport refused";
  EXPECT_EQ(post.envelopes, 1);
  EXPECT_FALSE(place->Flags & kPlaceSentCopy);
  EXPECT_EQ(accDocument(H(place)).Send(0), 0);
  EXPECT_EQ(accDocument(H(place)).SendTo("A-VERY-LONG-ADDRESS", 0), 0) << "longer than 12";
  // One envelope more for two calls: Send reached the transport and was refused there, while the
  // address of 19 characters was turned away before any envelope was made.
  EXPECT_EQ(post.envelopes, 2);
  EXPECT_EQ(accDocument(H(place)).SendTo(nullptr, 0), 0);
  EXPECT_EQ(kadrel.GetLastError(), 100);
  post.refuse = false;
  // Success answers the document's handle, and the place is marked as sent. After the refusal
  // above the mark was still missing, so it follows the transport's answer and not the attempt.
  EXPECT_EQ(accDocument(H(place)).SendTo("PETROV.PO", 0), H(place));
  EXPECT_TRUE(place->Flags & kPlaceSentCopy);

  // A document that has travelled refuses a new name with the database's box.
  VDocInfo travelled;
  // A single event in its story is enough for the document to count as travelled.
  travelled.AddEvent(new VDocStoryEvent);
  CDocument* old = DBMan->CreateDocument("Travelled", Work(), &travelled);
  PlaceTree.MakeHiWay();
  icons.boxes.clear();
  EXPECT_EQ(accDocument(H(old)).SetName("Other"), 0);
  EXPECT_STREQ(old->Name.Val(), "Travelled");
  // The name is kept both in the tree and in the database. A refusal that came after one of them
  // was changed would leave the two apart.
  EXPECT_EQ(Stored(old)->Name, "Travelled");
  EXPECT_EQ(icons.boxes.size(), 1u);

  CDocument* letter = AddFillable(Work(), "letter");
  accFolder work(H(Work()));
  // DeleteDocument takes an index and the folder holds other documents too. The assertion makes
  // sure that index 0 is the letter before anything is deleted by it.
  ASSERT_EQ(work.GetDocumentHandle(0), H(letter));
  icons.hookAnswer = 1;  // hook 107 refuses
  EXPECT_EQ(work.DeleteDocument(0), 0);
  EXPECT_EQ(letter->Owner, Work());
  icons.hookAnswer = 0;
  EXPECT_EQ(work.DeleteDocument(0), 1);
  EXPECT_EQ(letter->Owner, PlaceTree.Trash);
}

TEST_F(AutomationTest, BoxesAndTheStatusBarTakeTextsWithinTheirLimits) {
  // The handler must be in place before the call, since the box is modal and MessageBox returns
  // only once a button has been pressed.
  boxtest::OnBox([](HWND box) {
    boxtest::Click(box, IDNO);
    return true;
  });
  EXPECT_EQ(kadrel.MessageBox("Go on?", MB_YESNO | 0x10000), IDNO);
  EXPECT_EQ(kadrel.MessageBox(nullptr, 0), 0);
  EXPECT_EQ(kadrel.GetLastError(), 100);

  boxtest::OnBox([](HWND box) {
    HWND edit = ::FindWindowExW(box, nullptr, L"Edit", nullptr);
    EXPECT_EQ(win::GetText(edit), "") << "the answer starts empty";
    ::SetWindowTextW(edit, L"typed");
    boxtest::Click(box, IDOK);
    return true;
  });
  EXPECT_STREQ(kadrel.InputBox("Name?", "Module"), "typed");
  boxtest::OnBox([](HWND box) {
    boxtest::Click(box, IDCANCEL);
    return true;
  });
  // Cancelling and a null argument both give null, so the returned value alone cannot tell them
  // apart. For a null argument the last error names the parameter: 100 for the prompt, 101 for the
  // title.
  EXPECT_EQ(kadrel.InputBox("Name?", "Module"), nullptr);
  EXPECT_EQ(kadrel.InputBox(nullptr, "Module"), nullptr);
  EXPECT_EQ(kadrel.GetLastError(), 100);
  EXPECT_EQ(kadrel.InputBox("Name?", nullptr), nullptr);
  EXPECT_EQ(kadrel.GetLastError(), 101);

  // The main window's own status bar, as the client's start-up names it.
  StatBar = static_cast<CStatBar*>(
      main->FirstThat([](TWindow* child, void*) { return dynamic_cast<CStatBar*>(child) != nullptr; }));
  ASSERT_NE(StatBar, nullptr);
  Unterminated memory;
  // 100 characters is the most the bar takes, and the byte after them cannot be read. The
  // comparison also needs "sys.Debug" to be off, as the time of day would otherwise stand before
  // the text.
  EXPECT_EQ(kadrel.SetStatusBarString(memory.Text(100, 's')), 1);
  EXPECT_EQ(std::string(StatBar->TextGadget()->GetText()), std::string(100, 's'));
  EXPECT_EQ(kadrel.SetStatusBarString(nullptr), 0);
  EXPECT_EQ(kadrel.GetLastError(), 100);
  // Names and paths are read no further than their limits.
  EXPECT_EQ(kadrel.FindFolder(memory.Text(1023, 'f')), 0);
  EXPECT_EQ(kadrel.GetLastError(), 112);
  // The longest path that is read, again without a terminator. Error 120 shows that the text was
  // taken in whole and looked up as a file that does not exist.
  EXPECT_EQ(accDocument().CreateFrom(memory.Text(32767, 'p'), nullptr), 0);
  EXPECT_EQ(kadrel.GetLastError(), 120);
}
