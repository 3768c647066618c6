// Two workstations end to end with the real client program: IVANOV (A) and PETROV (B) of
// the demo folder, each KD.exe on its own working folder, mail user and database, on the
// demo's one post office. They are driven by the main menu's commands and keys; the
// results are read afterwards from both databases with the system's own readers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "basrun.h"
#include "demo_fixture.h"
#include "docs_fixture.h"
#include "formstore.h"
#include "kdstation.h"
#include "vfields.h"
#include "vlinkfile.h"
#include "vroute.h"
#include "wintext.h"

namespace {

using namespace kdstation;

constexpr char kForm[] = "Road";
// Typed by each user, Cyrillic among it: "от А", "ответ Б"
constexpr char kAText[] = "A: \xEE\xF2 \xC0";
constexpr char kBText[] = "B: \xEE\xF2\xE2\xE5\xF2 \xC1";
// "Входящие"; the captions "Список форм", "Создание документа", "Возврат документа",
// "Приемка документов"
constexpr char kIncoming[] = "\xC2\xF5\xEE\xE4\xFF\xF9\xE8\xE5";
constexpr char kFormList[] = "\xD1\xEF\xE8\xF1\xEE\xEA \xF4\xEE\xF0\xEC";
constexpr char kNewDocument[] = "\xD1\xEE\xE7\xE4\xE0\xED\xE8\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
constexpr char kReturnCaption[] = "\xC2\xEE\xE7\xE2\xF0\xE0\xF2 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
// "Переправка документов успешно завершена."
constexpr char kTransferDone[] =
    "\xCF\xE5\xF0\xE5\xEF\xF0\xE0\xE2\xEA\xE0 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xEE\xE2 "
    "\xF3\xF1\xEF\xE5\xF8\xED\xEE \xE7\xE0\xE2\xE5\xF0\xF8\xE5\xED\xE0.";
constexpr char kReceiveCaption[] = "\xCF\xF0\xE8\xE5\xEC\xEA\xE0 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xEE\xE2";
// Inside each user's field on the canvas.
constexpr POINT kATextAt{160, 33}, kBTextAt{160, 73};
// The test form's description, which the form list shows beside the selected form.
constexpr char kDescription[] = "Road form";
constexpr int kDescriptionId = 104;
const std::string kLinked("linked file\r\n\x01\x02\xFF\x00 end", 20);

std::string Here() {
  wchar_t here[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, here);
  return win::Narrow(here) + "\\";
}

LRESULT Press(HWND window, UINT message, WPARAM key) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(window, message, key, 1, SMTO_NORMAL, 5000, &result);
  return LRESULT(result);
}

// The form list of a new document: the released forms' category opened with "+", then down
// its forms until the list describes the test's form, which is taken.
bool PickTestForm(HWND box) {
  HWND list = ::FindWindowExW(box, nullptr, L"ListBox", nullptr);
  if (!list) return false;
  for (UINT key : {VK_HOME, VK_DOWN}) Press(list, WM_KEYDOWN, key);
  Press(list, WM_CHAR, '+');
  for (int i = 0; i < 8; ++i) {
    Press(list, WM_KEYDOWN, VK_DOWN);
    if (Station::EditText(::GetDlgItem(box, kDescriptionId)) == kDescription) {
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(::GetDlgItem(box, IDOK)));
      return true;
    }
  }
  return false;  // answered with its default button: another form, which the checks find
}

class StationsTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    std::filesystem::remove_all("stations");
    root = Here() + "stations\\";
    ASSERT_EQ(demotest::RunDemo("stations"), 0u);
    linked = Work("IVANOV") + "link\\ROAD.TXT";
    WriteFile(linked, kLinked);
    StoreForm();
  }
  void TearDown() override {
    ::WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", nullptr);
    ::WriteProfileStringW(L"Q7WMail", L"MailINI", nullptr);
    DocsTest::TearDown();
  }

  std::string Work(const char* user) const { return root + user + "\\"; }
  std::string MailIni(const char* user) const { return Work(user) + "mail"; }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(win::FileName(path)), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }

  // A released form in A's library beside the demo's, stored as the designer stores one:
  // a field for each user on the route A -> B -> A, and a linked file.
  void StoreForm() {
    VFormInfo form;
    form.Name = kForm;
    form.Description = kDescription;
    form.State |= kStateReleased;
    AddEdit(form, "a_text", "IVANOV.MSK", 20);
    AddEdit(form, "b_text", "PETROV.MSK", 60);
    auto* link = new VLinkedFileInfo(VPoint(20, 100), VPoint(200, 130));
    link->Name = "file";
    link->Path = linked.c_str();
    form.AddElem(link);
    form.Route.Add(new VRoutePoint("a_text"));
    form.Route.Add(new VRoutePoint("b_text"));
    form.SetScriptGrants(kGrantAll);
    ASSERT_EQ(StoreReceivedForm(&form, (Work("IVANOV") + "resource\\template\\" + kFormLibraryName).c_str(),
                                kFormStorageName), 1);
  }
  static void AddEdit(VFormInfo& form, const char* name, const char* address, int y) {
    auto* field = new VEditElemInfo(VPoint(20, y), VPoint(300, y + 26));
    field->Name = name;
    field->Address = Address(name, address);
    form.AddElem(field);
  }

  // The envelope files the post office holds.
  size_t Envelopes() const {
    size_t count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(win::FileName(root + "POST\\OFFICE\\MAILFIL\\*.fil").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do ++count;
    while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return count;
  }

  // The station's documents, read from its database: the sent copy and the other one.
  struct Stored {
    std::unique_ptr<VDocInfo> sent, kept;
    std::string keptFolder;
  };
  Stored ReadBase(const char* user) {
    Stored stored;
    settings->StoragePath = (Work(user) + "storage\\").c_str();
    OpenBase();
    PlaceTree.MakeHiWay();
    for (CPlace* place : PlaceTree.HiWay) {
      if (!place->IsDocument() || !CPlaceTree::IsPlaceAlive(place) || place->Name != kForm) continue;
      std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(static_cast<CDocument*>(place), 1));
      if (place->Flags & kPlaceSentCopy) {
        stored.sent = std::move(document);
      } else {
        stored.kept = std::move(document);
        stored.keptFolder = place->Owner ? place->Owner->Name.Val() : "";
      }
    }
    CloseBase();
    return stored;
  }
  static std::string FieldText(VDocInfo& document, const char* name) {
    auto* field = dynamic_cast<VEditElemInfo*>(document.Form->FindElem(name, 0));
    return field ? field->Text.Val() : "<none>";
  }
  static std::vector<std::string> Actors(VDocInfo& document) {
    std::vector<std::string> actors;
    for (int i = 0; i < document.History.Count(); ++i) {
      PKAddressInfo info;
      document.History[short(i)].Actor.GetInfo(&info, 0);
      actors.push_back(info.Address.Val());
    }
    return actors;
  }
  static std::string LinkedPath(VDocInfo& document) {
    auto* link = dynamic_cast<VLinkedFileInfo*>(document.Form->FindElem("file", 0));
    return link ? link->Path.Val() : "<no link>";
  }
  static std::string LinkedBytes(VDocInfo& document) { return demotest::FileText(LinkedPath(document)); }

  // Opens the station's received document as a user does: every folder opened, then down
  // the tree until the document view shows it.
  static bool OpenFirstDocument(Station& station) {
    if (!station.Focus(station.Tree())) return false;
    station.Key(VK_MULTIPLY);
    station.Key(VK_HOME);
    for (int i = 0; i < 40; ++i) {
      if (ClassOf(station.Pane()) == L"VBaseFormView") return true;
      station.Key(VK_DOWN);
      station.Key(VK_RIGHT);  // opens a document, or a folder
    }
    return false;
  }

  // Clicks the field at the canvas's point, which opens its editor, and types the text.
  static bool TypeInto(Station& station, POINT at, const char* text) {
    HWND canvas = station.Canvas();
    if (!canvas) return false;
    station.Click(canvas, at.x, at.y);
    HWND edit = ::FindWindowExW(canvas, nullptr, L"Edit", nullptr);
    if (!edit || !station.Focus(edit)) return false;
    station.Type(text);
    return Station::EditText(edit) == text;
  }

  // A's part: the document made from the test's form, typed into, saved and sent on.
  void MakeAndSend(Station& a) {
    a.onDialog = [](HWND box) { return PickTestForm(box); };
    ASSERT_TRUE(a.Command(kMenuNewDocument, a.Tree()));
    a.onDialog = nullptr;
    ASSERT_EQ(ClassOf(a.Pane()), L"VBaseFormView") << "the new document is shown";
    ASSERT_TRUE(TypeInto(a, kATextAt, kAText));
    ASSERT_TRUE(a.Command(kMenuSave, a.Focused()));
    ASSERT_TRUE(a.Command(kMenuSendOn, a.Tree()));
    EXPECT_GT(Envelopes(), 0u) << "the document waits for B";
  }
  // B's part once the document came: opened, its field filled, saved and returned.
  static void FillAndReturn(Station& b) {
    ASSERT_TRUE(OpenFirstDocument(b));
    ASSERT_TRUE(TypeInto(b, kBTextAt, kBText));
    ASSERT_TRUE(b.Command(kMenuSave, b.Focused()));
    ASSERT_TRUE(b.Command(kMenuReturn, b.Focused()));
  }
  void SetOption(const char* user, const char* section, const char* key, const char* value) const {
    ::WritePrivateProfileStringW(win::Wide(section).c_str(), win::Wide(key).c_str(), win::Wide(value).c_str(),
                                 win::FileName(Work(user) + "KD.INI").c_str());
  }
  std::string Option(const char* user, const char* section, const char* key) const {
    wchar_t value[64] = {};
    ::GetPrivateProfileStringW(win::Wide(section).c_str(), win::Wide(key).c_str(), L"", value, 64,
                               win::FileName(Work(user) + "KD.INI").c_str());
    return win::Narrow(value);
  }
  std::string root, linked;
};

// A makes the document from its released form, types into it, saves and sends it; B's
// mail check receives it and B fills in its field and returns it; A's check takes B's
// receipt and the return, B's the receipt of the return. Then nothing waits in the post
// office, and both databases hold every field, history event and the linked file.
TEST_F(StationsTest, TheDocumentGoesFromAToBAndBackAndNothingIsLost) {
  Station a("A"), b("B");
  ASSERT_TRUE(a.Start(Work("IVANOV"), MailIni("IVANOV"))) << "A's explorer";
  ASSERT_TRUE(b.Start(Work("PETROV"), MailIni("PETROV"))) << "B's explorer, A running";
  ASSERT_TRUE(a.Running());

  ASSERT_NO_FATAL_FAILURE(MakeAndSend(a));

  ASSERT_TRUE(b.Command(kMenuReceive, b.Tree()));
  EXPECT_GT(Envelopes(), 0u) << "B's receipt waits for A";
  ASSERT_NO_FATAL_FAILURE(FillAndReturn(b));

  // A takes the return and B's receipt; B the receipt of the return; A its own receipt.
  ASSERT_TRUE(a.Command(kMenuReceive, a.Tree()));
  ASSERT_TRUE(b.Command(kMenuReceive, b.Tree()));
  ASSERT_TRUE(a.Command(kMenuReceive, a.Tree()));
  EXPECT_EQ(a.Exit(), 1);
  EXPECT_EQ(b.Exit(), 1);
  EXPECT_EQ(Envelopes(), 0u) << "no envelope waits in the post office";
  // Only the road's own dialogs and waits: no error, no warning.
  const std::set<std::string> expected = {"", kFormList, kNewDocument, kReturnCaption, kReceiveCaption};
  for (const Station* station : {&a, &b})
    for (const Box& box : station->boxes)
      EXPECT_TRUE(expected.count(box.caption)) << station->name << ": " << box.caption << ": " << box.text;
  EXPECT_EQ(b.Seen(kReturnCaption), 1) << "B was asked once to return the document";

  Stored atA = ReadBase("IVANOV");
  ASSERT_NE(atA.kept, nullptr) << "A received the return";
  EXPECT_EQ(atA.keptFolder, kIncoming);
  EXPECT_EQ(FieldText(*atA.kept, "a_text"), kAText);
  EXPECT_EQ(FieldText(*atA.kept, "b_text"), kBText);
  EXPECT_EQ(Actors(*atA.kept), (std::vector<std::string>{"IVANOV.MSK", "PETROV.MSK"}));
  EXPECT_EQ(LinkedBytes(*atA.kept), kLinked) << "the linked file, byte for byte";
  EXPECT_NE(LinkedPath(*atA.kept), linked) << "received into A's link folder anew";
  ASSERT_NE(atA.sent, nullptr);
  EXPECT_EQ(FieldText(*atA.sent, "a_text"), kAText);
  const std::vector<std::string> sentActors = Actors(*atA.sent);
  ASSERT_GE(sentActors.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(sentActors.begin(), sentActors.begin() + 2),
            (std::vector<std::string>{"IVANOV.MSK", "PETROV.MSK"}))
      << "A's sent copy: its send, then B's receipt";

  Stored atB = ReadBase("PETROV");
  ASSERT_NE(atB.sent, nullptr) << "B keeps a copy of what it returned";
  EXPECT_EQ(FieldText(*atB.sent, "a_text"), kAText);
  EXPECT_EQ(FieldText(*atB.sent, "b_text"), kBText);
  EXPECT_EQ(LinkedBytes(*atB.sent), kLinked);
  EXPECT_EQ(LinkedPath(*atB.sent).rfind(Work("PETROV"), 0), 0u) << LinkedPath(*atB.sent);
  EXPECT_GE(atB.sent->History.Count(), 2) << "B's copy holds A's send and its own return";
}

// B runs the remote build alone, A stopped before and started again after. B's mail check
// finds its local boxes empty and starts the outside mail program, whose transfer brings
// the document; its report makes B receive. B's return waits off line until the next
// transfer, and A receives it when it starts again, although its exit is asked as soon as
// its explorer shows: the exit waits until the start's work and mail check are done.
TEST_F(StationsTest, TheRemoteBuildReceivesThroughTheMailProgramAndItsReturnWaitsOffLine) {
  Station a("A"), b("B");
  ASSERT_TRUE(a.Start(Work("IVANOV"), MailIni("IVANOV")));
  ASSERT_NO_FATAL_FAILURE(MakeAndSend(a));
  ASSERT_EQ(a.Exit(), 1);

  // B's mail goes through its local boxes only, and the explicit mail check, not the
  // start's, is the one that connects.
  ::WritePrivateProfileStringW(L"PostKit", L"Workstation", L"Remote",
                               win::FileName(MailIni("PETROV") + "\\q7wmail.ini").c_str());
  SetOption("PETROV", "OptionsRemote", "ReceiveOnStart", "0");
  ASSERT_TRUE(b.Start(Work("PETROV"), MailIni("PETROV"), 90000, ProgramFolder() + L"KDRemote.exe"));
  EXPECT_GT(Envelopes(), 0u);
  ASSERT_TRUE(b.Command(kMenuReceive, b.Tree()));
  ASSERT_TRUE(b.Settle(3000));
  EXPECT_EQ(Envelopes(), 0u) << "the transfer fetched the document";
  ASSERT_NO_FATAL_FAILURE(FillAndReturn(b));
  EXPECT_GT(std::atoi(Option("PETROV", "OptionsRemote", "TotalSendingCount").c_str()), 0);
  EXPECT_EQ(Envelopes(), 0u) << "the return and the receipt wait off line";

  ASSERT_TRUE(b.Command(kMenuReceive, b.Tree()));
  ASSERT_TRUE(b.Settle(3000));
  EXPECT_EQ(Option("PETROV", "OptionsRemote", "TotalSendingCount"), "0") << "sent by the transfer";
  EXPECT_GT(Envelopes(), 0u) << "the return waits for A";
  EXPECT_EQ(b.Exit(), 1);
  int transfers = 0;
  for (const Box& box : b.boxes) transfers += box.text == kTransferDone;
  EXPECT_EQ(transfers, 2) << "each transfer's report (1325) reached B";
  EXPECT_EQ(b.Seen(kReceiveCaption), 2) << "each check found the local boxes empty and asked to connect";

  SetOption("IVANOV", "OptionsNet", "ReceiveOnStart", "1");
  ASSERT_TRUE(a.Launch(Work("IVANOV"), MailIni("IVANOV")));
  EXPECT_EQ(a.Exit(), 1);

  Stored atA = ReadBase("IVANOV");
  ASSERT_NE(atA.kept, nullptr) << "A received the return at its start; A showed:" << a.Shown();
  EXPECT_EQ(FieldText(*atA.kept, "a_text"), kAText);
  EXPECT_EQ(FieldText(*atA.kept, "b_text"), kBText);
  EXPECT_EQ(Actors(*atA.kept), (std::vector<std::string>{"IVANOV.MSK", "PETROV.MSK"}));
  EXPECT_EQ(LinkedBytes(*atA.kept), kLinked);
  EXPECT_NE(LinkedPath(*atA.kept), linked);
  ASSERT_NE(atA.sent, nullptr);
  EXPECT_GE(atA.sent->History.Count(), 2) << "A's sent copy collected B's receipt";
}

}  // namespace
