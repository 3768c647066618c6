// Sending the selection killed part-way: the demo's first user (A, the network build's
// KD.exe) sends the 20 documents of its main folder to the second (B) along their route
// and is killed at a different moment of the batch in each run. The test module SENTLOG.ZVP
// records every document the client reports as sent (event 103). Once A has started again
// and B has checked its mail, every recorded document is in B's database with its field,
// and each of the 20 is either still unsent in A or received by B.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dbman.h"
#include "dmfile.h"
#include "docs_fixture.h"
#include "kdstation.h"
#include "vfields.h"
#include "wintext.h"
#include "worktexts.h"

namespace {

using kdstation::Station;

constexpr int kDocuments = 20;
constexpr unsigned kCmMarkFolder = 3222;
// "ВНИМАНИЕ !!!", the session lock's question after a session that did not end
constexpr char kSessionCaption[] = "\xC2\xCD\xC8\xCC\xC0\xCD\xC8\xC5 !!!";
// "Документ "
constexpr char kNameHead[] = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2 ";

// Where the kill falls: once the run has reported `sent` more documents, `pause` ms later.
struct KillPoint {
  size_t sent;
  DWORD pause;
};
const KillPoint kKillPoints[] = {{0, 120}, {2, 0}, {4, 35}};

std::string Here() {
  wchar_t here[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, here);
  return win::Narrow(here) + "\\";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(std::filesystem::path(win::FileName(path)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string NameOf(int i) { return kNameHead + std::to_string(100 + i).substr(1); }

// A document as the client holds it: where it lies, whether it is a sent copy, its subject.
struct Held {
  std::string folder, subject;
  bool sentCopy = false;
};

class KillSendTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    demo = Here() + "killsend\\";
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(win::FileName(demo)), ignored);
    ASSERT_EQ(kdstation::RunAndWait(L"\"" + kdstation::ProgramFolder() + L"KDDemo.exe\" \"" + win::Wide(demo.substr(0, demo.size() - 1)) + L"\"", 120000), 0u);
    a = demo + "IVANOV\\";
    b = demo + "PETROV\\";
    sentLog = a + "plugins\\SENT.LOG";
    std::filesystem::create_directories(std::filesystem::path(win::FileName(a + "plugins")));
    ASSERT_TRUE(::CopyFileW((kdstation::ProgramFolder() + L"testplugins\\SENTLOG.ZVP").c_str(),
                            win::FileName(a + "plugins\\SENTLOG.ZVP").c_str(), FALSE));
    MakeDocuments();
  }
  void TearDown() override {
    ::WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", nullptr);
    ::WriteProfileStringW(L"Q7WMail", L"MailINI", nullptr);
    DocsTest::TearDown();
  }

  // A's main folder: 20 documents of the demo album's routed memo, each subject its name.
  void MakeDocuments() {
    Open(a);
    for (int i = kDocuments; i >= 1; --i) {
      AMemPack form;
      ASSERT_TRUE(dm::LoadRecordFile((a + "ALBUMS\\ALBUM1\\MEMO.FRM").c_str(), form));
      std::unique_ptr<VDocInfo> document(CDBMan::NewFromForm(form, 0));
      ASSERT_NE(document, nullptr);
      auto* subject = dynamic_cast<VEditElemInfo*>(document->Form->FindElem("subject", 0));
      ASSERT_NE(subject, nullptr);
      subject->SetTextValue(NameOf(i).c_str());
      ASSERT_NE(DBMan->CreateDocument(NameOf(i).c_str(), PlaceTree.Root, document.get()), nullptr);
    }
    PlaceTree.SaveFolderTree();
    CloseBase();
  }

  void Open(const std::string& work) {
    storagePath = work + "storage\\";
    settings->StoragePath = storagePath.c_str();
    OpenBase();
  }
  // Every document of the station's database by name (a name held twice is kept twice).
  std::multimap<std::string, Held> Documents(const std::string& work) {
    std::multimap<std::string, Held> held;
    Open(work);
    PlaceTree.MakeHiWay();
    for (CPlace* place : PlaceTree.HiWay) {
      if (!place->IsDocument() || !CPlaceTree::IsPlaceAlive(place) || !place->Owner) continue;
      std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(static_cast<CDocument*>(place), 1));
      auto* subject = document ? dynamic_cast<VEditElemInfo*>(document->Form->FindElem("subject", 0)) : nullptr;
      held.insert({place->Name.Val(),
                   {place->Owner->Name.Val(), subject ? subject->Text.Val() : "<none>",
                    (place->Flags & kPlaceSentCopy) != 0}});
    }
    CloseBase();
    return held;
  }
  // The names the module recorded, whole lines only.
  std::vector<std::string> Recorded() const {
    std::vector<std::string> names;
    const std::string text = ReadAll(sentLog);
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      names.push_back(text.substr(at, end - at));
    return names;
  }

  // The captions and texts of the boxes the station showed, for a failure's message.
  static std::string Shown(const Station& station) {
    std::string shown;
    for (const kdstation::Box& box : station.boxes) shown += "\n  " + box.caption + ": " + box.text;
    return shown;
  }

  std::string demo, a, b, sentLog, storagePath;
};

TEST_F(KillSendTest, EveryDocumentReportedSentReachesBAndNoneIsLost) {
  const std::string aMail = a + "mail", bMail = b + "mail";
  bool first = true;
  for (const KillPoint& kill : kKillPoints) {
    Station station("A");
    station.answers[kSessionCaption] = IDYES;  // the database test after the kill runs
    ASSERT_TRUE(station.Start(a, aMail)) << "A came up";
    // The focus on the tree, as a click puts it; a start's last activation may take it back.
    ASSERT_TRUE(kdstation::Poll([&] { return station.Focus(station.Tree()); }, 10000));
    ASSERT_TRUE(station.Command(kCmMarkFolder));
    const size_t before = Recorded().size();
    ASSERT_TRUE(station.Focus(station.Tree()));
    ASSERT_TRUE(::PostMessageW(station.Main(), WM_COMMAND, MAKEWPARAM(kdstation::kMenuSendOn, 0), 0));
    // The question "send the marked documents?" answered, the batch runs.
    ASSERT_TRUE(station.Pump([&] { return station.Seen(kSendMarkedCaption) > 0; }, 20000));
    if (first) {
      char ask[128];
      std::snprintf(ask, sizeof ask, kSendMarked, kDocuments);
      for (const kdstation::Box& box : station.boxes) {
        if (box.caption == kSendMarkedCaption) {
          EXPECT_EQ(box.text, ask) << "the folder's documents were marked";
        }
      }
      first = false;
    }
    ASSERT_TRUE(station.Pump([&] { return Recorded().size() >= before + kill.sent; }, 30000))
        << "the batch went on to " << kill.sent << " documents; boxes:" << Shown(station);
    station.Pump([] { return false; }, kill.pause);
    station.Kill();
    EXPECT_LT(Recorded().size(), before + kDocuments) << "killed before the batch ended";
  }

  // A starts again on its killed session, rests and ends; B checks its mail.
  {
    Station station("A");
    station.answers[kSessionCaption] = IDYES;
    ASSERT_TRUE(station.Start(a, aMail));
    EXPECT_EQ(station.Seen(kSessionCaption), 1) << "the killed session was found";
    EXPECT_EQ(station.Exit(), 1);
  }
  {
    Station station("B");
    ASSERT_TRUE(station.Start(b, bMail));
    ASSERT_TRUE(station.Command(kdstation::kMenuReceive, station.Tree()));
    EXPECT_EQ(station.Exit(), 1);
  }

  const std::vector<std::string> recorded = Recorded();
  const std::multimap<std::string, Held> inA = Documents(a), inB = Documents(b);
  ASSERT_GT(recorded.size(), 0u);
  for (const std::string& name : recorded) {
    const auto found = inB.find(name);
    ASSERT_NE(found, inB.end()) << name << " was reported sent but never reached B";
    EXPECT_EQ(found->second.subject, name) << "B's copy holds its field";
    EXPECT_FALSE(found->second.sentCopy);
  }
  int unsentInA = 0;
  for (int i = 1; i <= kDocuments; ++i) {
    const std::string name = NameOf(i);
    bool unsent = false;
    const auto range = inA.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) unsent = unsent || !it->second.sentCopy;
    unsentInA += unsent;
    EXPECT_TRUE(unsent || inB.count(name)) << name << " is neither unsent in A nor received by B";
    EXPECT_NE(range.first, range.second) << name << " is still held by A, sent or not";
  }
  EXPECT_GT(unsentInA, 0) << "the kills left documents unsent";
}

}  // namespace
