// Copies into the link folder whose file calls fail or fall short: nothing cut is ever
// linked or left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link_test_fixture.h"
#include "platform_faults.h"
#include "vlink.h"

namespace {

using LinkFaults = LinkFolderTest;

TEST_F(LinkFaults, ACopyCutShortAnswersZeroAndLeavesNoTarget) {
  // Three writes carry these 5000 bytes, as the count at the end shows, so the cases break the
  // copy at its first, its middle and its last write.
  const FileBytes data = Pattern(5000);
  ASSERT_TRUE(PutBytes(in + "big.bin", data));
  const struct {
    const char* what;
    int failWrite, shortWrite, failRead;
  } cases[] = {
      {"first write fails", 1, 0, 0},
      {"second write fails", 2, 0, 0},
      {"last write cut short", 0, 3, 0},
      {"a read fails", 0, 0, 2},
  };
  for (const auto& c : cases) {
    AFaultPlatform faults;
    faults.failWrite = c.failWrite;
    faults.shortWrite = c.shortWrite;
    faults.shortBytes = 10;
    faults.failRead = c.failRead;
    EXPECT_EQ(VCOPYFILE((link + "copy.bin").c_str(), (in + "big.bin").c_str()), 0) << c.what;
    EXPECT_FALSE(IsFile(link + "copy.bin")) << c.what;
  }
  // A copy that breaks off midway answers 0 without a message box; the boxes belong to a source
  // that is not found or a target that cannot be created.
  EXPECT_TRUE(boxes.empty());
  AFaultPlatform none;
  EXPECT_EQ(VCOPYFILE((link + "copy.bin").c_str(), (in + "big.bin").c_str()), 1);
  EXPECT_EQ(none.writes, 3);
  EXPECT_EQ(GetBytes(link + "copy.bin"), data);
}

TEST_F(LinkFaults, AReceiptWhoseCopyFailsLinksNothing) {
  ASSERT_TRUE(PutBytes(in + "plan.txt", Pattern(3000)));
  // With the plain name taken, the receipt has to go to uni0, so a failed copy must take back the
  // folder as well as the cut file.
  ASSERT_TRUE(PutBytes(link + "plan.txt", {1}));
  for (int shortWrite : {0, 1}) {
    AFaultPlatform faults;
    // Pass 0 fails write 1 outright, pass 1 lets it through short; the other fault stays off.
    faults.failWrite = shortWrite ? 0 : 1;
    faults.shortWrite = shortWrite;
    char out[kLinkPathSize];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(RECEIVELINK(out, (in + "plan.txt").c_str()), 0) << shortWrite;
    EXPECT_STREQ(out, "") << shortWrite;
    EXPECT_FALSE(IsFolder(link + "uni0")) << shortWrite;
    EXPECT_EQ(EntryCount(link), 1) << shortWrite;
  }
  // A name that cannot be taken for another reason than being taken ends the search.
  AFaultPlatform faults;
  // new.txt is free in the link folder, so the failed open cannot mean a taken name, and trying
  // uni0, uni1 and so on would never end.
  faults.failOpen = 1;
  char out[kLinkPathSize];
  EXPECT_EQ(RECEIVELINK(out, (in + "new.txt").c_str()), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(EntryCount(link), 1);
}

}  // namespace
