/*
 * Tests how numbered mail files are created and how an envelope's attachments are packed or copied
 * into them, using real folders behind a fake platform. The fixture builds a fresh folder tree for
 * the running test, points the process-wide settings at it and clears the number counters, so a
 * test can predict the next file name. Packing tests write source files, run PackEnvelope and
 * compare stored names, flags and bytes with what went in. Platform hooks make opens and creates
 * fail, and the recorded waits show the retries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "arczip.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "packrun.h"
#include "q7config.h"
#include "q7files.h"
#include "q7mailfile.h"
#include "textbound.h"

using namespace q7test;

namespace {

// Builds the counter record low byte first: 41 gives 29 00 00 00. The braced list keeps the zero
// bytes, which a C string would cut off.
std::string Rec(uint32_t v) {
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// The phrase is 15 characters long, so 600 bytes are 40 whole copies. The text depends on the size
// alone, so a test can rebuild the expected contents, and its repetition makes it shrink well when
// packed.
std::string Repeat(size_t n) {
  std::string s;
  while (s.size() < n) s += "mail file text ";
  s.resize(n);
  return s;
}

class MailFileStore : public ::testing::Test {
 protected:
  // Also called by hand from the table test, so it must work on a tree and settings that an
  // earlier call has already filled.
  void SetUp() override {
    root = std::string("mf_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RemoveTree(root);
    local = AbsolutePath(root) + "\\LOCAL";
    office = AbsolutePath(root) + "\\PO";
    docs = AbsolutePath(root) + "\\DOCS";
    for (const std::string& d : {local, local + "\\MAILFIL", office, office + "\\MAILFIL", docs})
      q7::MakeDirectoryTree(d);
    q7::MailSettings& s = q7::Settings();
    // Settings are shared by the whole process; starting from a default object keeps one test's
    // values, such as packCommand, out of the next.
    s = q7::MailSettings{};
    s.localMailDir = local;
    s.localMailFileDir = local + "\\MAILFIL";
    s.postOfficeDir = office;
    s.postOfficeMailFileDir = office + "\\MAILFIL";
    s.archiveExtensions = "ARC;ARJ;ICE;LHA;LZH;ZIP;ZOO;HI;";
    q7::ResetMailFileCounters();
#ifndef _WIN32
    // Natively the archiver runs in-process from the line packrun would be given.
    fake.packer = [](const std::string& line) -> uint16_t {
      std::vector<std::string> args = packrun::SplitCommandLine(line);
      if (args.empty()) return packrun::kRunFailed;
      for (std::string& a : args) {
        // Arguments arrive in code page 1251 with backslashes, while the native file system here
        // needs UTF-8 names and forward slashes.
        a = cp::Utf8From1251(a);
        for (char& c : a) if (c == '\\') c = '/';
      }
      std::string program = args[0];
      // The mains expect their arguments without the program name, which has chosen between them.
      args.erase(args.begin());
      if (program == "q7pack") return uint16_t(arc::PackMain(args));
      if (program == "q7unpack") return uint16_t(arc::UnpackMain(args));
      return packrun::kRunFailed;
    };
#endif
  }
  void TearDown() override {
    q7::Settings() = q7::MailSettings{};
    q7::ResetMailFileCounters();
  }
  std::string Local(const std::string& name) { return local + "\\MAILFIL\\" + name; }
  // Sorted, so that a test can compare the whole directory with a fixed list and notice a stray or
  // lost file whatever order Find returns.
  std::vector<std::string> LocalFiles() {
    std::vector<std::string> names;
    for (const auto& f : fake.Find(local + "\\MAILFIL\\*")) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The item starts without a stored name, so PackEnvelope has to create the mail file from the
  // source under DOCS.
  EmFileItem* AddFile(EmEnvelope* e, const std::string& name, size_t size) {
    WriteAll(docs + "\\" + name, Repeat(size));
    EmFileItem* item = EmMakeFileItem((docs + "\\" + name).c_str(), nullptr, 0, 0);
    EmAddFileItem(e->files, item);
    return item;
  }
  // Any extraction error becomes a text that no Repeat result equals, so a file that was merely
  // copied shows up as a readable mismatch.
  std::string Unpacked(const std::string& stored, const std::string& name) {
    std::string zip = ReadAll(Local(stored));
    std::vector<uint8_t> out;
    auto span = std::span(reinterpret_cast<const uint8_t*>(zip.data()), zip.size());
    if (arc::ExtractOne(span, name, out) != arc::Status::kOk) return "(not an archive)";
    return std::string(out.begin(), out.end());
  }

  // As a member it exists before SetUp runs and outlives TearDown, so both work with the fake in
  // place.
  FakePlatform fake;
  std::string root, local, office, docs;
};

}  // namespace

// The rows expect the larger of the counter plus one and the highest file number plus two, with an
// empty directory counting as highest number 0. Counter 3 with file 17 gives 19, not 4; counter 41
// with files up to 10 gives 42, not 12. After 999999 the number wraps to 0, since the name has six
// digits.
TEST_F(MailFileStore, TakesTheNextNumberFromCounterAndFiles) {
  struct Case {
    const char* what;
    const char* rec;  // null: no FILES.REC
    std::string recBytes;
    std::vector<int> present;
    const char* want;
    uint32_t wantRec;
  } cases[] = {
      {"counter ahead of the files", "x", Rec(41), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "m000042.fil", 42},
      {"empty directory, no counter", nullptr, "", {}, "m000002.fil", 2},
      {"counter at the last number", "x", Rec(999999), {}, "m000000.fil", 0},
      {"short counter counts as empty", "x", "\x29\x00", {}, "m000002.fil", 2},
      {"files ahead of the counter", "x", Rec(3), {17}, "m000019.fil", 19},
  };
  for (const Case& c : cases) {
    // Each row needs an empty tree and cleared counters; files left by the row before would push
    // the expected number up.
    SetUp();
    if (c.rec) WriteAll(local + "\\FILES.REC", c.recBytes);
    for (int n : c.present) {
      char name[16];
      std::snprintf(name, sizeof name, "m%06d.fil", n);
      WriteAll(Local(name), "x");
    }
    std::string path;
    // Six digits and the terminating zero, the room NewMailFile needs for its third argument.
    char digits[7];
    ASSERT_TRUE(q7::NewMailFile(true, path, digits)) << c.what;
    EXPECT_EQ(path, Local(c.want)) << c.what;
    EXPECT_EQ(std::string("m") + digits + ".fil", c.want) << c.what;
    EXPECT_EQ(ReadAll(path), "") << c.what;
    // The record must hold the number just handed out, not the next free one.
    EXPECT_EQ(ReadAll(local + "\\FILES.REC"), Rec(c.wantRec)) << c.what;
  }
}

TEST_F(MailFileStore, PassesOverNamesTakenMeanwhile) {
  std::string a, b;
  ASSERT_TRUE(q7::NewMailFile(true, a, nullptr));
  // Appears after the first call has settled on number 2. The second call tries 3, finds it taken
  // and moves to 4; a fresh directory scan with the first call's rule would have given 5.
  WriteAll(Local("m000003.fil"), "someone else's");
  ASSERT_TRUE(q7::NewMailFile(true, b, nullptr));
  EXPECT_EQ(a, Local("m000002.fil"));
  EXPECT_EQ(b, Local("m000004.fil"));
  EXPECT_EQ(ReadAll(Local("m000003.fil")), "someone else's");
}

TEST_F(MailFileStore, WaitsThroughThePlatformInThePostOffice) {
  std::string path;
  ASSERT_TRUE(q7::NewMailFile(false, path, nullptr));
  EXPECT_EQ(path, office + "\\MAILFIL\\m000002.fil");
  // The post office costs an extra wait of 200 before the 55 that a local file also has.
  EXPECT_EQ(fake.waits, (std::vector<unsigned>{200, 55}));
  fake.waits.clear();
  ASSERT_TRUE(q7::NewMailFile(true, path, nullptr));
  EXPECT_EQ(fake.waits, (std::vector<unsigned>{55}));
}

TEST_F(MailFileStore, ACounterHeldElsewhereDelaysButNeverSharesAName) {
  // Refuses every open of the counter and passes other files to the real platform, so mail files
  // can still be created.
  fake.openHook = [this](const std::string& path, const char* mode, int share, int* error) -> std::FILE* {
    if (path.find("FILES.REC") != std::string::npos) {
      *error = EACCES;
      return nullptr;
    }
    return fake.real.Open(path, mode, share, error);
  };
  WriteAll(local + "\\FILES.REC", Rec(500));
  std::string a, b;
  ASSERT_TRUE(q7::NewMailFile(true, a, nullptr));
  // Taken before the second call, which may add waits of its own.
  int firstWaits = int(fake.waits.size());
  ASSERT_TRUE(q7::NewMailFile(true, b, nullptr));
  EXPECT_EQ(a, Local("m000002.fil"));  // the counter could not be read
  // With the counter unreadable, the second number must come from what the process remembers of
  // the first.
  EXPECT_EQ(b, Local("m000003.fil"));
  EXPECT_EQ(firstWaits, 9 + 1);        // 500 ms of retries, then the taken wait
  EXPECT_EQ(ReadAll(local + "\\FILES.REC"), Rec(500));
}

TEST_F(MailFileStore, GivesUpAfterTheCreateFailures) {
  int creates = 0;
  fake.createHook = [&](const std::string& path, int, int* error) -> std::FILE* {
    // The hook refuses the counter file as well, but the limit under test concerns mail files, so
    // those alone are counted.
    if (path.find("FILES.REC") == std::string::npos) ++creates;
    *error = EACCES;
    return nullptr;
  };
  // Both outputs start with other values, which proves that a failure overwrites them: the path is
  // emptied and the digits become 999999.
  std::string path = "stale";
  char digits[7] = "000000";
  EXPECT_FALSE(q7::NewMailFile(true, path, digits));
  EXPECT_EQ(creates, q7::kMailFileCreateFailures);
  EXPECT_EQ(path, "");
  EXPECT_STREQ(digits, "999999");
}

TEST_F(MailFileStore, FormatsCommandLinesWithQuotedArguments) {
  EXPECT_EQ(q7::FormatCommandLine("q7pack -S -j %s %s", {"C:\\A B\\m000001.fil", "C:\\x.txt"}),
            "q7pack -S -j \"C:\\A B\\m000001.fil\" C:\\x.txt");
  EXPECT_EQ(q7::FormatCommandLine("p %s %% %s", {"a\"b & c", "d\\ e\\"}),
            "p \"a\\\"b & c\" % \"d\\ e\\\\\"");
  // A missing argument becomes an empty quoted one, so the positions of the others hold.
  EXPECT_EQ(q7::FormatCommandLine("p %s %s", {"one"}), "p one \"\"");
}

TEST_F(MailFileStore, PacksWhereItPaysAndCopiesTheRest) {
  q7::Settings().packMinimum = 512;
  EmEnvelope* e = EmNewEnvelope();
  struct Case {
    const char* name;
    size_t size;
    bool packed;
  } cases[] = {
      {"NOTES.TXT", 600, true},   {"SMALL.TXT", 300, false}, {"PLAN.ZIP", 4000, false},
      {"DATA.ARJ", 4000, false},  {"OLD.HIST", 4000, false}, {"\xCF\xEB\xE0\xED.txt", 4000, false},
      {"NOEXT", 4000, true},
  };
  // Items are added in table order, so index k below means the same file in both lists.
  for (const Case& c : cases) AddFile(e, c.name, c.size);
  // With a minimum of 512, the 600-byte text is packed and the 300-byte one copied. ZIP and ARJ
  // are listed as archives. OLD.HIST is copied although the list holds just HI, so an entry need
  // not equal the whole extension.
  ASSERT_EQ(q7::PackEnvelope(e), 0);
  uint32_t total = 0;
  for (size_t k = 0; k < std::size(cases); ++k) {
    EmFileItem* item = e->files->items[k];
    ASSERT_NE(item->storedName, nullptr) << cases[k].name;
    EXPECT_EQ((item->flags & kEmFilePacked) != 0, cases[k].packed) << cases[k].name;
    std::string stored = ReadAll(Local(item->storedName));
    total += uint32_t(stored.size());
    if (cases[k].packed)
      EXPECT_EQ(Unpacked(item->storedName, cases[k].name), Repeat(cases[k].size)) << cases[k].name;
    else
      EXPECT_EQ(stored, Repeat(cases[k].size)) << cases[k].name;
  }
  // The envelope's size counts the bytes as stored, after packing, not the source sizes.
  EXPECT_EQ(e->size, total);
  EXPECT_LT(ReadAll(Local(e->files->items[0]->storedName)).size(), 600u);

  // The same 600-byte file that was packed above must now be copied, with no flag set.
  q7::Settings().packing = 0;
  EmEnvelope* plain = EmNewEnvelope();
  AddFile(plain, "NOTES.TXT", 600);
  ASSERT_EQ(q7::PackEnvelope(plain), 0);
  EXPECT_EQ(plain->files->items[0]->flags, 0);
  EXPECT_EQ(ReadAll(Local(plain->files->items[0]->storedName)), Repeat(600));
  EMLFreeEnvelope(e);
  EMLFreeEnvelope(plain);
}

TEST_F(MailFileStore, AFailingArchiverLeavesTheFileCopied) {
  q7::Settings().packCommand = "q7pack -x %s %s";  // an unknown switch: the archiver fails
  EmEnvelope* e = EmNewEnvelope();
  AddFile(e, "NOTES.TXT", 2000);
  // A stored item whose name is that of another envelope's mail file.
  WriteAll(Local("m000100.fil"), "another envelope's file");
  WriteAll(Local("m000200.fil"), Repeat(3000));
  WriteAll(docs + "\\m000100.fil", "the source");
  EmAddFileItem(e->files, EmMakeFileItem((docs + "\\m000100.fil").c_str(), "m000200.fil", 0, 0));
  ASSERT_EQ(q7::PackEnvelope(e), 0);
  EXPECT_EQ(e->files->items[0]->flags, 0);
  EXPECT_EQ(ReadAll(Local(e->files->items[0]->storedName)), Repeat(2000));
  EXPECT_STREQ(e->files->items[1]->storedName, "m000200.fil");
  EXPECT_EQ(e->files->items[1]->flags, 0);
  EXPECT_EQ(ReadAll(Local("m000200.fil")), Repeat(3000));
  EXPECT_EQ(ReadAll(Local("m000100.fil")), "another envelope's file");
  // The new file sorts last because numbering starts above the existing 200. The exact list also
  // proves that the failed attempt left no extra file.
  EXPECT_EQ(LocalFiles(), (std::vector<std::string>{"m000100.fil", "m000200.fil",
                                                    e->files->items[0]->storedName}));
  EMLFreeEnvelope(e);
}

TEST_F(MailFileStore, PacksAStoredFileWithoutTouchingOtherMailFiles) {
  WriteAll(Local("m000100.fil"), "another envelope's file");
  WriteAll(Local("m000200.fil"), Repeat(3000));
  EmEnvelope* e = EmNewEnvelope();
  // The test never creates this source path, so the contents must come from the stored
  // m000200.fil, while the source name becomes the entry's name in the archive.
  EmAddFileItem(e->files, EmMakeFileItem("D:\\somewhere\\m000100.fil", "m000200.fil", 0, 0));
  ASSERT_EQ(q7::PackEnvelope(e), 0);
  EmFileItem* item = e->files->items[0];
  EXPECT_EQ(item->flags, kEmFilePacked);
  EXPECT_EQ(Unpacked(item->storedName, "m000100.fil"), Repeat(3000));
  EXPECT_EQ(ReadAll(Local("m000100.fil")), "another envelope's file");
  EXPECT_FALSE(Exists(Local("m000200.fil")));  // replaced by the archive
  EXPECT_EQ(LocalFiles(), (std::vector<std::string>{"m000100.fil", item->storedName}));
  EXPECT_TRUE(fake.Find(local + "\\WORK\\*").empty());  // the stage is gone
  EMLFreeEnvelope(e);
}

TEST_F(MailFileStore, AMissingSourceFailsAndUndoesTheEnvelope) {
  EmEnvelope* e = EmNewEnvelope();
  AddFile(e, "NOTES.TXT", 2000);
  AddFile(e, "SMALL.TXT", 100);
  // Added last, so two items are ahead of it in the envelope when the failure comes; the checks
  // below want them reset as well.
  EmAddFileItem(e->files, EmMakeFileItem((docs + "\\MISSING.TXT").c_str(), nullptr, 0, 0));
  EXPECT_EQ(q7::PackEnvelope(e), 1);
  for (uint16_t k = 0; k < e->files->count; ++k) {
    EXPECT_EQ(e->files->items[k]->storedName, nullptr) << k;
    EXPECT_EQ(e->files->items[k]->flags, 0) << k;
  }
  EXPECT_TRUE(LocalFiles().empty());
  EXPECT_EQ(ReadAll(docs + "\\NOTES.TXT"), Repeat(2000));
  EMLFreeEnvelope(e);
}
