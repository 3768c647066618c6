// The stored bodies of VEventScript and VESRef, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_pack.h"
#include "scriptkit.h"

namespace {

// Copies the packed bytes out, so they can be compared and cut without touching the pack.
std::vector<unsigned char> Bytes(const AMemPack& pack) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(pack.GetData());
  return std::vector<unsigned char>(data, data + pack.Length());
}

TEST(EventScript, BodyAndRunningBit) {
  VEventScript script(0x34, "ab");
  script.Flags = 0x0003;  // running, and one other bit
  AMemPack pack;
  script.Pack(&pack);
  // The body is the event id and the text length, two bytes each with the low byte first, then the
  // text without a terminator, then the flags. Flags 0x0003 are stored as 0x0002, since the
  // running bit is not kept.
  EXPECT_EQ(Bytes(pack), (std::vector<unsigned char>{0x34, 0x00, 0x02, 0x00, 'a', 'b', 0x02, 0x00}));

  VEventScript back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.EventId, 0x34);
  EXPECT_STREQ(back.Script.Val(), "ab");
  EXPECT_EQ(back.Flags, 0x0002);
  EXPECT_FALSE(back.IsRunning());
  EXPECT_EQ(back.GetClassId(), 1200);

  // a stream written elsewhere with the bit set still comes back runnable
  AMemPack stored;
  // Event 2, an empty text of length 0, and flags 1, which is the running bit alone.
  const unsigned char running[] = {0x02, 0x00, 0x00, 0x00, 0x01, 0x00};
  stored.Write(running, sizeof running);
  VEventScript loaded;
  loaded.UnPack(&stored);
  EXPECT_TRUE(loaded.IsValid());
  EXPECT_FALSE(loaded.IsRunning());
}

// Cuts the body at every length short of the full one. A failed UnPack must leave the earlier
// event id and text as they were, not half replaced.
TEST(EventScript, TruncatedBodiesAreNotValid) {
  VEventScript script(2, "Function FormOpened()\r\nend function\r\n");
  AMemPack full;
  script.Pack(&full);
  std::vector<unsigned char> bytes = Bytes(full);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    AMemPack pack;
    if (cut) pack.Write(bytes.data(), static_cast<long>(cut));
    VEventScript back(7, "kept");
    back.UnPack(&pack);
    EXPECT_FALSE(back.IsValid());
    EXPECT_EQ(back.EventId, 7);
    EXPECT_STREQ(back.Script.Val(), "kept");
  }
}

TEST(ESRef, BodyRoundTripWithoutLinks) {
  VESRef ref;
  for (int id : {2, 3, 1}) ref.Events.Add(id);
  ref.Methods.Add(new AString("SetValue( param )"));
  ref.Properties.Add(new AString("visible"));
  // An empty text is still an entry and must be counted after reading.
  ref.Properties.Add(new AString(""));
  // The context is a link of the running program and is not stored, so it is null in the object
  // read back.
  ref.SetContext(new VFormContext(nullptr, nullptr));
  AMemPack pack;
  ref.Pack(&pack);
  std::vector<unsigned char> bytes = Bytes(pack);
  // Event count 3, the ids 2, 3 and 1 in the order added, method count 1, then 0x11, the 17
  // characters of "SetValue( param )".
  std::vector<unsigned char> head = {0x03, 0x00, 0x02, 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0x11, 0x00};
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + head.size()), head);

  VESRef back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetClassId(), 1201);
  ASSERT_EQ(back.Events.Count(), 3);
  EXPECT_EQ(back.Events[2], 1);
  ASSERT_EQ(back.Methods.Count(), 1);
  EXPECT_STREQ(back.Methods[0].Val(), "SetValue( param )");
  ASSERT_EQ(back.Properties.Count(), 2);
  EXPECT_EQ(back.Context, nullptr);
  EXPECT_EQ(back.Scripts, nullptr);

  AMemPack cut;
  cut.Write(bytes.data(), static_cast<long>(bytes.size() - 1));
  VESRef broken;
  broken.UnPack(&cut);
  EXPECT_FALSE(broken.IsValid());
}

}  // namespace
