// Two workstations end to end on one post office of the network build: A (IVANOV) and
// B (PETROV), each the client program in a process of its own (the roadstation driver)
// with its own working folder, mail user and document database. A's form library holds
// a released form stored as the designer stores one; A makes a document from it, types,
// saves and sends it on its route to B. The checks then read each station's files.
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
                                "AutoSaveTimeOut=0\r\nInControlTimeOut=0\r\nCheckMailOnStartup=0\r\n");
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
  static std::string FieldText(VDocInfo& document, const char* name) {
    auto* field = dynamic_cast<VEditElemInfo*>(document.Form->FindElem(name, 0));
    return field ? field->Text.Val() : "<none>";
  }

  MailFixture mail;
  PeerStation peer;
  Station a, b;
  std::string linked, timeoutFile;
};

TEST_F(RoadTest, AMakesTheDocumentFromTheReleasedFormTypesSavesAndSendsItToB) {
  ASSERT_EQ(a.Run({std::string("create:") + kForm, std::string("type:a_text=") + kAText, "save", "send",
                   "exit"}),
            1);
  const std::vector<Line> report = ReadReport(a.report);
  EXPECT_EQ(Steps(report), (std::vector<std::string>{std::string("create:") + kForm + "=" + kForm,
                                                     std::string("type:a_text=") + kAText + "=typed",
                                                     "save=saved", "send=100", "exit=closing"}));
  std::unique_ptr<VDocInfo> sent = SentRecord();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(FieldText(*sent, "a_text"), kAText) << "typed in the view, saved and sent";
  EXPECT_EQ(FieldText(*sent, "stamp"), "stamped by A") << "the trusted before-send script ran";
  EXPECT_EQ(sent->History.Count(), 1);
  EXPECT_EQ(a.TroubleLog(), "");
  for (const Line& line : report)
    if (line.kind == "box") EXPECT_NE(line.a, "Error") << line.b;
}
