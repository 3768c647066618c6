// The check of a storage file: walks and recounts after a sound opening, reports every
// other opening without touching the file, and the report's texts and log line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mend_fixtures.h"
#include "platform_capture.h"
#include "platform_faults.h"
#include "storecheck.h"

using namespace mendtest;

namespace {

std::string Text(const AString& s) { return s.Len() ? std::string(s.Val(), s.Len()) : ""; }

const std::string kStart = W("Проверка хранилищ:\r\n");
const std::string kDamaged = W("Обнаружено поврежденное хранилище. Поехали дальше ...\r\n");

std::string Walked(int n) { return W("Проверено хранилищ: ") + std::to_string(n) + "\r\n"; }
std::string NotOpened(int code) {
  return W("Файл хранилища не открыт, код ошибки ") + std::to_string(code) + "\r\n\r\n";
}

class StoreCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveFile("s.dwh"); }
  void TearDown() override {
    RemoveFile("s.dwh");
    RemoveFile("s.dwh~");
  }

  // The whole report of one run over `dwh`, as MENDBASE builds it for the final dialog.
  std::string Run(ADWH* dwh) {
    AString report;
    AppendReportStart(&report);
    check = CheckStorages(dwh, &report);
    AppendLost(&report, check);
    AppendClosingWord(&report, check);
    return Text(report);
  }

  ACapturePlatform capture;  // error reports recorded, never shown
  StorageCheck check;
};

TEST_F(StoreCheckTest, SoundFileIsWalkedAndReportedWhole) {
  auto ids = MakeStore("s.dwh", {{"A", 3}, {"B", 0}, {"C", 2}});
  ASSERT_EQ(ids.size(), 3u);
  ADWH dwh("s.dwh");
  EXPECT_EQ(Run(&dwh), kStart + Walked(3) + W("Потеряно обьектов: 0\r\n\r\n") +
                           W(" \r\nПроверка завершена. Можно работать дальше!"));
  EXPECT_TRUE(check.Sound());
  EXPECT_FALSE(dwh.IsOpen());
  EXPECT_EQ(RecordedCounts("s.dwh", {ids["A"], ids["B"], ids["C"]}),
            (std::map<long, uint32_t>{{ids["A"], 3}, {ids["B"], 0}, {ids["C"], 2}}));

  // A file its caller holds open stays open for the caller.
  ASSERT_EQ(dwh.Open(""), 0);
  Run(&dwh);
  EXPECT_TRUE(check.Sound());
  EXPECT_TRUE(dwh.IsOpen());
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreCheckTest, ShortfallsAddUpInThirtyTwoBitsAndASurplusOnlyCorrectsItsCount) {
  // Recorded 70,003 with 3 objects: 70,000 lost, past 16 bits. A surplus of 3 elsewhere
  // does not lower that, and a third storage is short by 1.
  auto ids = MakeStore("s.dwh", {{"Short", 3, 70003}, {"Surplus", 5, 2}, {"One", 1, 2}});
  ASSERT_EQ(ids.size(), 3u);
  ADWH dwh("s.dwh");
  std::string report = Run(&dwh);
  EXPECT_EQ(check.lost, 70001u);
  EXPECT_NE(report.find(W("Потеряно обьектов: 70001\r\n")), std::string::npos) << report;
  EXPECT_EQ(RecordedCounts("s.dwh", {ids["Short"], ids["Surplus"], ids["One"]}),
            (std::map<long, uint32_t>{{ids["Short"], 3}, {ids["Surplus"], 5}, {ids["One"], 1}}));
  // The counts now hold: a second run finds nothing lost.
  ADWH again("s.dwh");
  Run(&again);
  EXPECT_EQ(check.lost, 0u);
}

TEST_F(StoreCheckTest, DamagedStoragesAreReportedAndTheWalkGoesOnPastThem) {
  // The chain runs from the newest storage: D, C, B, A.
  auto ids = MakeStore("s.dwh", {{"A", 1}, {"B", 2, 5}, {"C", 1}, {"D", 1, 3}});
  ASSERT_EQ(ids.size(), 4u);
  DamageRecord("s.dwh", ids["C"]);
  DamageRecord("s.dwh", ids["A"]);
  ADWH dwh("s.dwh");
  std::string report = Run(&dwh);
  EXPECT_EQ(report.substr(0, kStart.size() + 2 * kDamaged.size() + Walked(4).size()),
            kStart + kDamaged + kDamaged + Walked(4));
  EXPECT_EQ(check.damaged, 2u);
  EXPECT_EQ(check.lost, 5u);
  EXPECT_TRUE(check.Sound());
  // B lies past a damaged storage and still has its count written.
  EXPECT_EQ(RecordedCounts("s.dwh", {ids["B"], ids["D"]}),
            (std::map<long, uint32_t>{{ids["B"], 2}, {ids["D"], 1}}));
}

TEST_F(StoreCheckTest, LoopsEndTheWalksInsteadOfCountingOn) {
  auto ids = MakeStore("s.dwh", {{"A", 0}, {"B", 3, 7}});
  ASSERT_EQ(ids.size(), 2u);
  {
    // The oldest object of B points back to the newest; A's record points back to B.
    ADWH dwh("s.dwh");
    ASSERT_EQ(dwh.Open(""), 0);
    ADataStorage* b = dwh.GetStorage(ids["B"]);
    long newest = b->Head, oldest = newest;
    for (AStorageIterator it(b); it; it.Next()) oldest = it.Current();
    std::unique_ptr<ABlockDescriptor> last(dwh.GetBlockDescriptor(oldest));
    last->Next = static_cast<uint32_t>(newest);
    ASSERT_EQ(dwh.UpdateBlockDescriptor(last.get()), 0);
    ADataStorage* a = dwh.GetStorage(ids["A"]);
    a->NextStorage = static_cast<uint32_t>(ids["B"]);
    ASSERT_EQ(a->Update(), 0);
    ASSERT_EQ(dwh.Close(), 0);
  }
  ADWH dwh("s.dwh");
  std::string report = Run(&dwh);
  EXPECT_EQ(check.walked, 2u);
  EXPECT_EQ(check.lost, 4u);
  EXPECT_EQ(RecordedCounts("s.dwh", {ids["B"]}), (std::map<long, uint32_t>{{ids["B"], 3}}));
}

TEST_F(StoreCheckTest, DamagedTrashStillLetsTheStoragesBeRecounted) {
  auto ids = MakeStore("s.dwh", {{"A", 2, 4}});
  ASSERT_EQ(ids.size(), 1u);
  long trash;
  {
    ADWH dwh("s.dwh");
    trash = static_cast<long>(dwh.TrashId);
  }
  DamageRecord("s.dwh", trash);
  ADWH dwh("s.dwh");
  std::string report = Run(&dwh);
  EXPECT_EQ(check.openCode, 51);
  EXPECT_TRUE(check.Sound());
  EXPECT_EQ(check.lost, 2u);
  EXPECT_EQ(RecordedCounts("s.dwh", {ids["A"]}), (std::map<long, uint32_t>{{ids["A"], 2}}));
}

// Each way an opening fails: nothing is walked, no byte of the file changes, and the
// report names the code instead of counts and does not let work go on.
TEST_F(StoreCheckTest, AFailedOpeningIsReportedAndTheFileStaysAsItWas) {
  struct Case {
    const char* what;
    int code;
    std::function<void()> spoil;   // on the sound file, before the ADWH object is made
    std::function<void()> faults;  // set on the fault platform after it is made
    bool removeAfterAttach = false;
  };
  AFaultPlatform* platform = nullptr;
  const Case cases[] = {
      {"header unreadable", 50, [] { Poke("s.dwh", 33, 0x99); }, nullptr},
      {"protected", 59, [] { ASSERT_TRUE(Protect("s.dwh", "secret")) << "library key setting"; },
       nullptr},
      {"not a storage file", 100, [] { Poke("s.dwh", 10, '!'); }, nullptr},
      {"missing", 102, nullptr, nullptr, true},
      {"header cannot be written", 53, nullptr, [&] { platform->refuseReadWrite = true; }},
      // The probe and the file each try read-write (refused here), then read-only: the
      // file's read-only open fails.
      {"cannot be opened", 104, nullptr, [&] {
         platform->refuseReadWrite = true;
         platform->failOpen = 4;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(MakeStore("s.dwh", {{"A", 2, 5}}).size(), 1u);
    if (c.spoil) c.spoil();
    std::vector<uint8_t> before = ReadWhole("s.dwh");
    ADWH dwh("s.dwh");
    if (c.removeAfterAttach) RemoveFile("s.dwh");
    std::string report;
    {
      AFaultPlatform faults;
      platform = &faults;
      if (c.faults) c.faults();
      report = Run(&dwh);
      platform = nullptr;
    }
    EXPECT_EQ(check.openCode, c.code);
    EXPECT_EQ(check.walked, 0u);
    EXPECT_EQ(report, kStart + NotOpened(c.code) + W(" \r\nПроверка не выполнена."));
    EXPECT_FALSE(dwh.IsOpen());
    if (c.removeAfterAttach)
      EXPECT_FALSE(AFile16::FileExists("s.dwh"));
    else
      EXPECT_EQ(ReadWhole("s.dwh"), before);
  }
  AString report;
  EXPECT_EQ(CheckStorages(nullptr, &report).openCode, 50);
  EXPECT_EQ(Text(report), NotOpened(50));
}

TEST_F(StoreCheckTest, AFailedCloseIsNamed) {
  // A dry run counts the writes; the last one, the header at closing, then fails.
  int writes;
  {
    ASSERT_EQ(MakeStore("s.dwh", {{"A", 1}}).size(), 1u);
    ADWH dwh("s.dwh");
    AFaultPlatform faults;
    Run(&dwh);
    ASSERT_TRUE(check.Sound());
    writes = faults.writes;
  }
  ASSERT_EQ(MakeStore("s.dwh", {{"A", 1}}).size(), 1u);
  ADWH dwh("s.dwh");
  std::string report;
  {
    AFaultPlatform faults;
    faults.failWrite = writes;
    report = Run(&dwh);
  }
  ASSERT_NE(check.writeCode, 0);
  EXPECT_EQ(report, kStart + Walked(1) +
                        W("Файл хранилища не записан, код ошибки ") +
                        std::to_string(check.writeCode) + "\r\n" +
                        W("Потеряно обьектов: 0\r\n\r\n") +
                        W(" \r\nПроверка завершена, но хранилище записано не полностью."));
}

TEST(MendLogTest, LinesCarryTheTimeAndTheWholeReport) {
  EXPECT_EQ(LogLine(9, 5, W("Проверка хранилищ:\r\n").c_str()), W("09:05 - Проверка хранилищ:\r\n"));
  std::string longReport(3000, 'x');
  EXPECT_EQ(LogLine(23, 59, longReport.c_str()), "23:59 - " + longReport);

  RemoveFile("m.log");
  ASSERT_TRUE(AppendLogLine("m.log", "10:00 - one\r\n\r\n"));
  ASSERT_TRUE(AppendLogLine("m.log", "10:01 - two\r\n\r\n"));
  std::vector<uint8_t> bytes = ReadWhole("m.log");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "10:00 - one\r\n\r\n10:01 - two\r\n\r\n");
  RemoveFile("m.log");
  // A log that cannot be opened is skipped.
  EXPECT_FALSE(AppendLogLine("no such folder/m.log", "10:02 - three"));
  EXPECT_FALSE(AFile16::FileExists("no such folder/m.log"));
}

}  // namespace
