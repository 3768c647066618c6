/*
 * Tests the two decisions made before an envelope is handled: what kind it is, told from its first
 * file, and whether the disk has room for it. The second runs against a simulated platform, so
 * sizes of several terabytes and a failing query can be tried without a real disk.
 */
#include "envkind.h"

#include <gtest/gtest.h>

#include "platform_faults.h"

TEST(EnvelopeKind, TheFirstFileTellsTheKindBySubstringInCapitals) {
  struct Case {
    const char* path;
    int kind;
  } const cases[] = {
      {"C:\\MAIL\\PK00001\\KD_SEND.TMP", kEnvDocument}, {"c:\\x\\x_kd_send.tmp", kEnvDocument},
      {"C:\\NEWSS.FRM", kEnvForm},         {"receipt.tmp", kEnvReceipt},
      {"C:\\ARD10.TMP", kEnvServerMessage}, {"csc10.tmp", kEnvCommand},
      {"KD2KD.TMP", kEnvClientItem},       {"C:\\readme.doc", kEnvUnknown},
      {"", kEnvUnknown},                   {"KD_SEND.TM", kEnvUnknown},
      // The first of the names in search order wins.
      {"C:\\NEWSS.FRM\\KD_SEND.TMP", kEnvDocument},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyFirstFile(c.path), c.kind) << c.path;

  AVector files;
  EXPECT_EQ(ClassifyFiles(false, files), kEnvLetter) << "no files";
  files.Add(new AString("C:\\KD_SEND.TMP"));
  // The flag for plain mail outweighs the file name, so a letter may carry a KD_SEND.TMP without
  // being taken for a document.
  EXPECT_EQ(ClassifyFiles(true, files), kEnvLetter) << "plain mail";
  EXPECT_EQ(ClassifyFiles(false, files), kEnvDocument);
}

TEST(EnvelopeKind, RoomIsCountedInWholeKilobytesIn64Bits) {
  struct Case {
    uint64_t freeClusters;
    uint32_t bytes;
    bool room;
  } const cases[] = {
      {1, 2047, true},  // 2047 / 1024 = 1 <= 1
      {1, 2048, false},
      {0, 1023, true},
      {0, 1024, false},
      // 4 GiB + 1 KiB free: a 32-bit count would wrap to 1 KiB.
      {(4ull << 20) + 1, 0xFFFFFFFFu, true},
      {(4ull << 20) + 1, 4096, true},
      {4ull << 30, 4096, true},  // 4 TiB
  };
  for (const Case& c : cases) {
    AFaultPlatform platform;
    platform.diskSpace = AFaultPlatform::Space{c.freeClusters, 2, 512};  // 1 KiB clusters
    EXPECT_EQ(HasRoomFor(c.bytes, "D:\\WORK\\"), c.room) << c.freeClusters << " " << c.bytes;
    EXPECT_EQ(platform.diskFolder, "D:\\WORK\\") << "the drive of the root is asked";
  }
  AFaultPlatform unknown;
  unknown.diskSpaceFails = true;
  // If the free space cannot be found out, the answer is yes, so a failed query does not block the
  // work.
  EXPECT_TRUE(HasRoomFor(1u << 30, "D:\\"));
}
