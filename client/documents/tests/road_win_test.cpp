// Two workstations end to end on one post office of the network build: A (IVANOV) and
// B (PETROV), each the client program in a process of its own (the roadstation driver)
// with its own working folder, mail user and document database. A's form library holds
// a released form stored as the designer stores one (with the grants of a form designed
// there); the document goes from A to B and back. The checks read the stations' reports
// and files, and open both databases here.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "basrun.h"
#include "dmfile.h"
#include "docs_fixture.h"
#include "formstore.h"
#include "mailfixture.h"
#include "peer_fixture.h"
#include "startup.h"
#include "scriptkit.h"
#include "vfields.h"
#include "vlinkfile.h"
#include "wintext.h"

namespace {

using namespace q7test;

constexpr char kForm[] = "Road";
constexpr char kAText[] = "from A";
// "Входящие", "Q7:Папирикс" (the root), "Ошибка макроса"
constexpr char kIncoming[] = "\xC2\xF5\xEE\xE4\xFF\xF9\xE8\xE5";
constexpr char kRoot[] = "Q7:\xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1";
// "ВНИМАНИЕ !!!", the session lock's question after a session that did not end
constexpr char kSessionCaption[] = "\xC2\xCD\xC8\xCC\xC0\xCD\xC8\xC5 !!!";
// "Автоматическое восстановление работоспособности системы"
constexpr char kRecoveryText[] =
    "\xC0\xE2\xF2\xEE\xEC\xE0\xF2\xE8\xF7\xE5\xF1\xEA\xEE\xE5 \xE2\xEE\xF1\xF1\xF2\xE0\xED\xEE\xE2"
    "\xEB\xE5\xED\xE8\xE5 \xF0\xE0\xE1\xEE\xF2\xEE\xF1\xEF\xEE\xF1\xEE\xE1\xED\xEE\xF1\xF2\xE8 "
    "\xF1\xE8\xF1\xF2\xE5\xEC\xFB";
constexpr char kScriptError[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEC\xE0\xEA\xF0\xEE\xF1\xE0";

struct Line {
  std::string kind, a, b;
};

std::vector<Line> ReadReport(const std::string& path) {
  std::vector<Line> lines;
  const std::string text = ReadAll(path);
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    lines.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)});
  }
  return lines;
}

// "step" lines as "name=result".
std::vector<std::string> Steps(const std::vector<Line>& report) {
  std::vector<std::string> steps;
  for (const Line& line : report)
    if (line.kind == "step") steps.push_back(line.a + "=" + line.b);
  return steps;
}

// The boxes answered with that caption, or the dialogs closed with that text.
int Boxes(const std::vector<Line>& report, const std::string& caption) {
  int count = 0;
  for (const Line& line : report) count += line.kind == "box" && line.a == caption;
  return count;
}
int Closed(const std::vector<Line>& report, const std::string& text) {
  int count = 0;
  for (const Line& line : report) count += line.kind == "closed" && line.b == text;
  return count;
}

std::string ModuleFolder() {
  wchar_t path[MAX_PATH] = {};
  std::wstring self(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
  return win::Narrow(self.substr(0, self.find_last_of(L"\\/") + 1));
}

// One workstation: its working folder, its WIN.INI and the driver's runs on them.
struct Station {
  std::string root, winIni, report;
  PROCESS_INFORMATION process{};

  void Make(const std::string& folder, const std::string& mailIniFolder) {
    root = AbsolutePath(folder);
    RemoveTree(root);
    CreateDirectoryW(win::FileName(root).c_str(), nullptr);
    BuildDirectoryTable((root + "\\").c_str());
    // Options that keep a start from being a first run and the timers quiet.
    WriteAll(root + "\\KD.INI", "[OptionsNet]\r\nConfirmExit=0\r\nCheckMailTimeOut=0\r\n"
                                "AutoSaveTimeOut=0\r\nInControlTimeOut=0\r\nReceiveOnStart=0\r\n");
    winIni = root + "\\win.ini";
    WriteAll(winIni, "[Q7WMail]\r\nMailINI=" + mailIniFolder + "\r\n");
    report = root + "\\report.txt";
  }
  // Starts the driver on the steps in the station's folder.
  bool Start(const std::vector<std::string>& steps) {
    DeleteFileW(win::FileName(report).c_str());
    std::wstring command = L"\"" + win::Wide(ModuleFolder() + "roadstation.exe") + L"\"";
    for (const std::string& arg : {root, winIni, report}) command += L" \"" + win::Wide(arg) + L"\"";
    for (const std::string& step : steps) command += L" \"" + win::Wide(step) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          win::FileName(root).c_str(), &startup, &process) != 0;
  }
  // Waits for the end; the exit code, or -2 on time-out (the process is then killed).
  int Wait(DWORD ms = 90000) {
    DWORD code = DWORD(-2);
    if (WaitForSingleObject(process.hProcess, ms) == WAIT_OBJECT_0)
      GetExitCodeProcess(process.hProcess, &code);
    else
      TerminateProcess(process.hProcess, DWORD(-2));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    process = {};
    return int(code);
  }
  int Run(const std::vector<std::string>& steps) { return Start(steps) ? Wait() : -3; }
  std::string TroubleLog() const { return ReadAll(root + "\\TROUBLE.LOG"); }
};

}  // namespace

class RoadTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    // Absolute paths: each station runs in its own folder.
    mail.Build(AbsolutePath("ROAD"));
    peer.Build(mail);
    a.Make("road_a", mail.root);
    b.Make("road_b", mail.root + "\\PETROVSET");
    linked = a.root + "\\link\\ROAD.TXT";
    WriteAll(linked, std::string("linked file\r\n\x01\x02\xFF", 16));
    StoreForm();
  }

  // The released form, stored with the grants of a form designed on this workstation.
  void StoreForm() {
    VFormInfo form;
    form.Name = kForm;
    form.State |= kStateReleased;
    form.Flags |= kFormPU;
    AddEdit(form, "a_text", Address("Ivanov", "IVANOV.MSK"), 20);
    AddEdit(form, "b_text", Address("Petrov", "PETROV.MSK"), 60);
    AddEdit(form, "stamp", PKAddress(), 100);
    auto* link = new VLinkedFileInfo(VPoint(20, 140), VPoint(200, 170));
    link->Name = "file";
    link->Path = linked.c_str();
    form.AddElem(link);
    form.Route.Add(new VRoutePoint("a_text"));
    auto* toB = new VRoutePoint("b_text");
    toB->Amount = 2;
    toB->PointFlags = VRoutePoint::kHours;
    form.Route.Add(toB);
    form.Scripts.Add(new VEventScript(
        6, "Function BeforeSend()\r\n[stamp] = \"stamped by A\"\r\nBeforeSend = 1\r\nEnd Function\r\n"));
    timeoutFile = b.root + "\\timeout.txt";
    form.Scripts.Add(new VEventScript(9, ("Function TimeLimitExpired()\r\nh = fileopen(\"" + timeoutFile +
                                          "\", \"w\")\r\nfileclose(h)\r\nTimeLimitExpired = 1\r\n"
                                          "End Function\r\n").c_str()));
    form.SetScriptGrants(kGrantAll);
    ASSERT_EQ(StoreReceivedForm(&form, (a.root + "\\resource\\template\\" + kFormLibraryName).c_str(),
                                kFormStorageName), 1);
  }
  static void AddEdit(VFormInfo& form, const char* name, const PKAddress& address, int y) {
    auto* field = new VEditElemInfo(VPoint(20, y), VPoint(300, y + 26));
    field->Name = name;
    field->Address = address;
    form.AddElem(field);
  }

  // The record A wrote for the envelope it sent.
  std::unique_ptr<VDocInfo> SentRecord() {
    AMemPack record;
    if (!dm::LoadRecordFile((a.root + "\\temp\\KD_SEND.TMP").c_str(), record)) return nullptr;
    auto document = std::make_unique<VDocInfo>();
    document->UnPack(&record);
    return document;
  }
  // "folder/document" of every alive document, in the place list's order.
  static std::vector<std::string> DocumentsAndFolders() {
    std::vector<std::string> names;
    PlaceTree.MakeHiWay();
    for (CPlace* place : PlaceTree.HiWay)
      if (place->IsDocument() && CPlaceTree::IsPlaceAlive(place))
        names.push_back(std::string(place->Owner->Name.Val()) + "/" + place->Name.Val());
    return names;
  }
  static std::string Actor(VDocInfo& document, int i) {
    PKAddressInfo info;
    document.History[short(i)].Actor.GetInfo(&info, 0);
    return info.Address.Val();
  }
  // Waits until the station reported the step.
  static bool PumpReport(const Station& station, const std::string& step) {
    for (int i = 0; i < 600; ++i) {
      for (const Line& line : ReadReport(station.report))
        if (line.kind == "step" && line.a == step) return true;
      Sleep(100);
    }
    return false;
  }
  // The envelope files still held by the post office.
  size_t WaitingEnvelopes() const {
    size_t count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(win::FileName(mail.office + "\\MAILFIL\\*.fil").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do ++count;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
  }
  static std::string FieldText(VDocInfo& document, const char* name) {
    auto* field = dynamic_cast<VEditElemInfo*>(document.Form->FindElem(name, 0));
    return field ? field->Text.Val() : "<none>";
  }

  MailFixture mail;
  PeerStation peer;
  Station a, b;
  std::string linked, timeoutFile;
};

// A sends; B receives, is refused its time-out script's file, fills its field and returns
// the document; A receives the receipts and the return. B, killed without its exit, starts
// again; then the post office, the trouble logs and both databases are checked.
TEST_F(RoadTest, TheDocumentGoesToBAndComesBackWithItsReceiptsAndSurvivesAKill) {
  ASSERT_EQ(a.Run({std::string("create:") + kForm, std::string("type:a_text=") + kAText, "save", "send",
                   "exit"}), 1);
  const std::vector<Line> aReport = ReadReport(a.report);
  EXPECT_EQ(Steps(aReport), (std::vector<std::string>{std::string("create:") + kForm + "=" + kForm,
                                                      std::string("type:a_text=") + kAText + "=typed",
                                                      "save=saved", "send=sent", "exit=closing"}));
  std::unique_ptr<VDocInfo> sent = SentRecord();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(FieldText(*sent, "a_text"), kAText) << "typed in the view, saved and sent";
  EXPECT_EQ(FieldText(*sent, "stamp"), "stamped by A") << "the trusted before-send script ran";
  for (const Line& line : aReport)
    if (line.kind == "box") EXPECT_NE(line.a, "Error") << line.b;

  ASSERT_EQ(b.Run({"mail", "list", std::string("select:") + kForm, "type:b_text=from B", "save", "return",
                   "list", "exit"}), 1);
  const std::vector<Line> bReport = ReadReport(b.report);
  const std::vector<std::string> bSteps = Steps(bReport);
  ASSERT_EQ(bSteps.size(), 8u);
  EXPECT_EQ(bSteps[0], "mail=1");
  EXPECT_EQ(bSteps[1], std::string("list=") + kIncoming + "/Road:control:1;")
      << "in the incoming folder, under control, A's send in its history";
  EXPECT_FALSE(Exists(timeoutFile)) << "the received time-out script may not write files";
  EXPECT_EQ(Boxes(bReport, kScriptError), 2)
      << "each control check runs the time-out event, at the receipt and at the save: each refusal "
         "was shown and the document stayed";
  EXPECT_EQ(ReadAll(b.root + "\\link\\ROAD.TXT"), ReadAll(linked)) << "the linked file came along";
  EXPECT_EQ(bSteps[5], "return=returned");
  EXPECT_EQ(bSteps[6], std::string("list=") + kIncoming + "/Road:sent:1;") << "B keeps a sent copy";

  // A: the return and B's receipt, which its sent copy's history gains.
  ASSERT_EQ(a.Run({"mail", "list", "exit"}), 1);
  const std::vector<std::string> aSteps = Steps(ReadReport(a.report));
  ASSERT_EQ(aSteps.size(), 3u);
  EXPECT_EQ(aSteps[0], "mail=1");
  EXPECT_EQ(aSteps[1], std::string("list=") + kRoot + "/Road:sent:2;" + kIncoming + "/Road::2;")
      << "the sent copy's history grew by B's receipt; the return beside it";

  // B reads the receipts of its return (its own and A's), then dies without its exit.
  ASSERT_TRUE(b.Start({"mail", "list", "hang"}));
  EXPECT_TRUE(PumpReport(b, "hang"));
  TerminateProcess(b.process.hProcess, 9);
  EXPECT_EQ(b.Wait(), 9);
  const std::string bBefore = Steps(ReadReport(b.report))[1];
  EXPECT_EQ(bBefore, std::string("list=") + kIncoming + "/Road:sent:3;") << "both receipts applied";

  // Started again: the session lock offers the test of the database, which runs.
  ASSERT_EQ(b.Run({std::string("answer:") + kSessionCaption + "=6", "list", "exit"}), 1);
  const std::vector<Line> again = ReadReport(b.report);
  EXPECT_EQ(Boxes(again, kSessionCaption), 1);
  EXPECT_EQ(Closed(again, kRecoveryText), 2) << "the re-index, then the placement check";
  EXPECT_EQ(Steps(again), (std::vector<std::string>{bBefore, "exit=closing"})) << "everything still there";
  EXPECT_EQ(ReadAll(b.root + "\\link\\ROAD.TXT"), ReadAll(linked));

  // A's last mail check takes its own receipt of the return: nothing waits any more.
  ASSERT_EQ(a.Run({"mail", "exit"}), 1);
  EXPECT_EQ(WaitingEnvelopes(), 0u) << "no envelope waits in the post office";
  for (const Station* station : {&a, &b}) EXPECT_EQ(station->TroubleLog(), "") << station->root;

  // Each database opens here, and the placement check finds every document in its folder.
  for (const Station* station : {&b, &a}) {
    settings->StoragePath = (station->root + "\\storage\\").c_str();
    OpenBase();
    const std::vector<std::string> before = DocumentsAndFolders();
    host.notClosed = 1;
    DBMan->Restore(2);
    host.notClosed = 0;
    EXPECT_EQ(DocumentsAndFolders(), before) << station->root;
    EXPECT_EQ(host.warnings, std::vector<std::string>{}) << station->root;
    EXPECT_EQ(host.boxes.size(), 1u) << "the check was asked for and ran";
    host.boxes.clear();
    if (station == &b) CloseBase();
  }

  // A's returned document, read from A's own database.
  CDocument* back = nullptr;
  for (CPlace* place : PlaceTree.HiWay)
    if (place->IsDocument() && !(place->Flags & kPlaceSentCopy) && place->Name == kForm)
      back = static_cast<CDocument*>(place);
  ASSERT_NE(back, nullptr);
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(back, 1));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(FieldText(*document, "a_text"), kAText);
  EXPECT_EQ(FieldText(*document, "b_text"), "from B");
  EXPECT_EQ(FieldText(*document, "stamp"), "stamped by A");
  ASSERT_EQ(document->History.Count(), 2);
  EXPECT_EQ(Actor(*document, 0), "IVANOV.MSK");
  EXPECT_EQ(Actor(*document, 1), "PETROV.MSK");
  auto* link = dynamic_cast<VLinkedFileInfo*>(document->Form->FindElem("file", 0));
  ASSERT_NE(link, nullptr);
  EXPECT_NE(std::string(link->Path.Val()), linked) << "received into A's link folder anew";
  EXPECT_EQ(ReadAll(link->Path.Val()), ReadAll(linked)) << "byte for byte";
}
