// AFile16 under injected faults: failing and cut-short calls, and a process that ends
// in the middle of a write.
#include <gtest/gtest.h>

#include "a_file16.h"
#include "file_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stacks two platforms for each test: `capture` is declared first, so it is built before `faults`
// and destroyed after it, and `faults` has it to forward to for its whole life.
class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteWhole("f.bin", {1, 2, 3, 4, 5, 6, 7, 8});
    // Zeroes the call counters, so a test that sets `failOpen = 1` means its own first open,
    // whatever the setup has used.
    faults.ResetCounts();
  }
  void TearDown() override { RemoveFile("f.bin"); }
  ACapturePlatform capture;
  AFaultPlatform faults;  // forwards boxes and reports to `capture`
};

TEST_F(FaultTest, FailingOpenAndCreate) {
  faults.failOpen = 1;
  AFile16 file("f.bin", 0);
  EXPECT_EQ(file.Open(), 0) << "the read-only open after the refused first one";
  file.Close();

  // Restarts the count, so that 2 names the second attempt within the coming Open.
  faults.ResetCounts();
  faults.failOpen = 2;  // the read-only open
  faults.refuseReadWrite = true;
  EXPECT_EQ(file.Open(), 104);
  EXPECT_FALSE(file.IsOpen());

  faults.ResetCounts();
  faults.failOpen = 1;
  faults.refuseReadWrite = false;
  EXPECT_EQ(file.Create(), 103);
  // Create returns 103 but reports code 1, while Open reports the 104 it returns. The first Open
  // fell back successfully and reported nothing.
  EXPECT_EQ(capture.Codes(), std::vector<int>({104, 1}));
  EXPECT_EQ(ReadWhole("f.bin").size(), 8u) << "the failed create emptied nothing";
}

TEST_F(FaultTest, FailingAndShortTransfers) {
  AFile16 file("f.bin", 1);
  ASSERT_TRUE(file.IsOpen());
  uint8_t buffer[8] = {};

  // One more than the running count picks out the next read, however many went before.
  faults.failRead = faults.reads + 1;
  EXPECT_EQ(file.Get(buffer, 4), -1);
  faults.shortRead = faults.reads + 1;
  EXPECT_EQ(file.Get(0L, buffer, 8), 4) << "cut to half";
  EXPECT_EQ(buffer[3], 4);

  faults.failWrite = faults.writes + 1;
  EXPECT_EQ(file.Put(0L, "abcd", 4), -1);
  faults.shortWrite = faults.writes + 1;
  faults.shortBytes = 1;
  EXPECT_EQ(file.Put(0L, "abcd", 4), 1);
  // The two codes come from the failed read and the failed write; the shortened calls return their
  // smaller count without a report.
  EXPECT_EQ(capture.Codes(), std::vector<int>({1, 1}));
  file.Close();
  EXPECT_EQ(ReadWhole("f.bin"), Bytes({'a', 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(FaultTest, FailingSeeks) {
  AFile16 file("f.bin", 1);
  uint8_t byte = 0;
  faults.failSeek = faults.seeks + 1;
  // The byte at offset 5 is 6, so the 0 found below shows that no read followed the failed seek.
  EXPECT_EQ(file.Get(5L, &byte, 1), -1) << "a positioned read whose seek fails reads nothing";
  EXPECT_EQ(byte, 0);
  faults.failSeek = faults.seeks + 2;  // the move to the end
  EXPECT_EQ(file.Size(1), -1);
  EXPECT_EQ(capture.Codes(), std::vector<int>({1, 1}));
}

TEST_F(FaultTest, FailingCloseKeepsTheFileOpen) {
  AFile16 file("f.bin", 1);
  faults.failClose = faults.closes + 1;
  EXPECT_EQ(file.Close(), 105);
  EXPECT_TRUE(file.IsOpen());
  faults.failClose = faults.closes + 1;
  // Flush closes and reopens. When the close fails it returns 105 and stops there, with the file
  // still open.
  EXPECT_EQ(file.Flush(), 105);
  faults.failOpen = faults.opens + 2;  // the read-only open after the refused one
  faults.refuseReadWrite = true;
  EXPECT_EQ(file.Flush(), 104) << "closed, then neither open succeeds";
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(capture.Codes(), std::vector<int>({1, 1, 104}));
}

TEST_F(FaultTest, FaultsCountFromConstruction) {
  AFaultPlatform inner;  // stacked on `faults`: both see the calls
  inner.failWrite = 2;
  AFile16 file("f.bin", 1);
  EXPECT_EQ(file.Put("a", 1), 1);
  EXPECT_EQ(file.Put("b", 1), -1);
  EXPECT_EQ(file.Put("c", 1), 1);
  EXPECT_EQ(inner.writes, 3);
  // Starts from the zero set in SetUp: writes 1 and 3 pass through `inner`, write 2 does not.
  EXPECT_EQ(faults.writes, 2) << "the failed write never reached the outer platform";
}

// The process ends at the second write, after two of its bytes reached the file.
void WriteTwiceAndDie() {
  AFaultPlatform dying;
  dying.endAtWrite = 2;
  dying.endAfterBytes = 2;
  AFile16 file("f.bin", 1);
  file.Put("abcd", 4);
  file.Put("wxyz", 4);
  std::exit(0);  // not reached
}

TEST_F(FaultTest, EndsTheProcessInTheMiddleOfAWrite) {
  // The death runs in a child process, but its writes reach the shared file: "abcd" fills offsets
  // 0 to 3, then "wx" replaces 5 and 6.
  EXPECT_EXIT(WriteTwiceAndDie(), ::testing::ExitedWithCode(9), "");
  EXPECT_EQ(ReadWhole("f.bin"), Bytes({'a', 'b', 'c', 'd', 'w', 'x', 7, 8}));
}

}  // namespace
