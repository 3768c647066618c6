// The network build's mail check over the real transport: another workstation's process
// posts 1,000 documents of about 20 KB, each with a linked file of 100 KB, and the tree
// window's check runs until the last is placed and its receipt sent. Beside it, in each
// round, a plain copy of the same mail files out of the post-office directory. The
// transport's fixed mail-file waits are counted, not slept, and reported apart; the ratio
// leaves them out. Three rounds with the archiver off are held to the target, one with the
// transport's default packing is reported. Each side checks its work: every document
// placed with its linked file, a valid receipt of each in the post office, every file
// copied whole. Run under Wine with a display, from a scratch folder:
//   cmake/wine-run.sh build/win/bin/mailcheck_bench.exe
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "explorer_fixture.h"
#include "fakeplatform.h"
#include "hookman.h"
#include "kdbuild.h"
#include "mailfixture.h"
#include "peer_fixture.h"
#include "postkit.h"
#include "q7session.h"
#include "vdoc.h"
#include "vlinkfile.h"
#include "winbench.h"

using namespace q7test;

namespace {

constexpr int kDocuments = 1000, kPostBatch = 100, kRounds = 3;
constexpr size_t kLinkedBytes = 100 * 1024;

double SecondsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

std::vector<std::string> FilesOf(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(win::FileName(folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(win::Narrow(found.cFileName));
  while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

uint64_t SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(win::FileName(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The test host that also notes the time each received document was placed.
class TimingHost : public IconDocHost {
 public:
  int32_t Hook(int32_t event, intptr_t arg1, intptr_t arg2) override {
    if (event == kHookDocReceived) placed.push_back(std::chrono::steady_clock::now());
    return IconDocHost::Hook(event, arg1, arg2);
  }
  std::vector<std::chrono::steady_clock::time_point> placed;
};

}  // namespace

class MailCheckBench : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    SetClientBuild(KDBuild::Network);
    q7::ResetLibraryState();
    mail.Build("MCBENCH");
    peer.Build(mail);
    const std::string mailRoot = AbsolutePath(mail.root);
    CreateDirectoryW(win::FileName(mailRoot + "\\IVANOVIN").c_str(), nullptr);
    fake.winIni = mailRoot + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + mailRoot + "\r\n");
    settings->MailTempPath = (mailRoot + "\\IVANOVIN").c_str();
    settings->TemplatePath = (std::string(settings->RootPath.Val()) + "temp\\").c_str();
    Options->ReceiveQ7Mail = 1;
    mail.Set("ARC", "0", "ArcParam");  // this workstation's receipts
    DocHost = &timing;
    linked = mailRoot + "\\LINKED.DAT";
    std::string bytes(kLinkedBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7919 % 251);
    WriteAll(linked, bytes);
    copies = mailRoot + "\\COPY";
    CreateDirectoryW(win::FileName(copies).c_str(), nullptr);
  }
  void TearDown() override {
    DoneMail();
    ExplorerTest::TearDown();
    q7::ResetLibraryState();
  }

  // PETROV's process posts the documents, a batch a run.
  void PetrovPosts() {
    for (int posted = 0; posted < kDocuments; posted += kPostBatch)
      ASSERT_EQ(peer.Run("receiptpeer.exe", {"IVANOV.MSK", AbsolutePath(mail.root) + "\\PETROVTMP",
                                             std::to_string(posted), std::to_string(kPostBatch), linked}),
                "documents " + std::to_string(kPostBatch) + "\n");
  }

  // The plain side: every file of the post office's mail folder copied out; its seconds.
  double CopyOut(const std::vector<std::string>& files) {
    const std::string from = AbsolutePath(mail.office) + "\\MAILFIL\\";
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& name : files)
      if (!CopyFileW(win::FileName(from + name).c_str(), win::FileName(copies + "\\" + name).c_str(), FALSE))
        ADD_FAILURE() << "not copied: " << name;
    const double seconds = SecondsSince(start);
    uint64_t copied = 0, original = 0;
    for (const std::string& name : files) {
      copied += SizeOf(copies + "\\" + name);
      original += SizeOf(from + name);
      DeleteFileW(win::FileName(copies + "\\" + name).c_str());
    }
    EXPECT_EQ(copied, original) << "every byte copied";
    return seconds;
  }

  // Every document in PETROV's folder with its linked file, then the folder emptied again.
  void CheckPlacedAndEmpty(CFolder* folder) {
    std::vector<std::string> names = Names(folder);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), size_t(kDocuments));
    for (int i : {0, folder->Documents.Count() - 1}) {
      std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(folder->Document(i), 1));
      auto* link = dynamic_cast<VLinkedFileInfo*>(stored->Form->Page(0)->Elem(1));
      ASSERT_NE(link, nullptr);
      EXPECT_EQ(SizeOf(link->Path.Val()), kLinkedBytes) << "the linked file came with it";
    }
    while (folder->Documents.Count()) Drop(folder, 0);
    PlaceTree.MakeHiWay();
    PlaceTree.SaveFolderTree();
  }

  // A valid receipt of each document waits for PETROV; they leave the post office.
  void CheckReceipts() {
    std::istringstream report(peer.Run("receiptpeer.exe"));
    int valid = 0;
    for (std::string line; std::getline(report, line);)
      if (line.rfind("RECEIPT.TMP 1 ", 0) == 0) ++valid;
    EXPECT_EQ(valid, kDocuments);
  }

  // Seconds from the check's start to each hundredth document placed.
  void PrintHundreds(std::chrono::steady_clock::time_point start) const {
    std::printf("  placed by hundreds:");
    for (size_t i = 99; i < timing.placed.size(); i += 100)
      std::printf(" %.1f", std::chrono::duration<double>(timing.placed[i] - start).count());
    std::printf(" s\n");
  }

  // The figures of one kind of round, in nanoseconds a document.
  struct Side {
    std::vector<double> check, copy, waits;
    std::vector<double> whole() const {
      std::vector<double> sum;
      for (size_t r = 0; r < check.size(); ++r) sum.push_back(check[r] + waits[r]);
      return sum;
    }
    void Report(WinBench& bench, const std::string& kind) const {
      const long documents = long(check.size()) * kDocuments;
      bench.Record(kind + "mail check a document, without the waits", check, documents);
      bench.Record(kind + "the transport's fixed waits a document", waits, documents);
      bench.Record(kind + "mail check a document, with the waits", whole(), documents);
      bench.Record(kind + "plain copy of a document's files", copy, documents);
    }
  };

  // Whether PETROV's transport packs the files it sends.
  void PetrovPacks(bool packing) {
    WritePrivateProfileStringW(L"ArcParam", L"ARC", packing ? L"1" : L"0",
                               win::FileName(AbsolutePath(mail.root) + "\\PETROVSET\\q7wmail.ini").c_str());
  }

  // PETROV posts; the plain copy, then the mail check, each timed; each checks its work.
  void Round(Side& side, CFolder* petrov) {
    PetrovPosts();
    if (HasFatalFailure()) return;
    const std::vector<std::string> files = FilesOf(AbsolutePath(mail.office) + "\\MAILFIL");
    ASSERT_EQ(files.size(), size_t(2 * kDocuments)) << "a document file and a linked file each";
    side.copy.push_back(CopyOut(files) * 1e9 / kDocuments);
    fake.waits.clear();
    timing.placed.clear();
    const auto start = std::chrono::steady_clock::now();
    const int received = tree->GetMail(kMailExplicit);
    side.check.push_back(SecondsSince(start) * 1e9 / kDocuments);
    side.waits.push_back(std::accumulate(fake.waits.begin(), fake.waits.end(), 0.0) * 1e6 / kDocuments);
    EXPECT_EQ(received, kDocuments);
    PrintHundreds(start);
    for (const std::string& text : said) ADD_FAILURE() << "a box: " << text;
    said.clear();
    for (const std::string& line : timing.warnings) ADD_FAILURE() << "a warning: " << line;
    timing.warnings.clear();
    timing.hooks.clear();
    CheckPlacedAndEmpty(petrov);
    CheckReceipts();
    std::printf("round: check %.2f s, copy %.3f s, waits %.2f s\n", side.check.back() * kDocuments / 1e9,
                side.copy.back() * kDocuments / 1e9, side.waits.back() * kDocuments / 1e9);
    std::fflush(stdout);
  }

  TimingHost timing;
  FakePlatform fake;
  MailFixture mail;
  PeerStation peer;
  std::string linked, copies;
};

TEST_F(MailCheckBench, OneThousandDocumentsBesideAPlainCopy) {
  Options->IncomingMessage = 0;
  Open();
  ASSERT_EQ(MailStarted, 1);
  auto* petrov = new CFolder("petrov", Work());
  Work()->SubFolders.Add(petrov);
  petrov->Owners.Add("Petrov", "PETROV.MSK");
  PlaceTree.MakeHiWay();

  // Rounds with the archiver off, as the transport's own benchmark measures; then one with
  // the transport's default, one archiver run for each file sent and each file received.
  Side unpacked, packed;
  for (int round = 0; round <= kRounds; ++round) {
    const bool packing = round == kRounds;
    PetrovPacks(packing);
    Round(packing ? packed : unpacked, petrov);
    if (HasFatalFailure()) return;
  }
  WinBench bench;
  unpacked.Report(bench, "");
  packed.Report(bench, "packed, ");
  EXPECT_TRUE(bench.Ratio("mail check a document, without the waits", "plain copy of a document's files", 20));
  std::printf("ratio with the waits %.2f; packed: %.2f, with the waits %.2f (not held to the target)\n",
              Median(unpacked.whole()) / Median(unpacked.copy), Median(packed.check) / Median(packed.copy),
              Median(packed.whole()) / Median(packed.copy));
}
