// A storage past 65,535 objects: its count and recount are 32-bit, as the repair
// procedure writes the recount back.
#include <gtest/gtest.h>

#include "DWH/a_dwh.h"
#include "dwh_helpers.h"
#include "platform_capture.h"

namespace {

TEST(StoreCountTest, CountsPastSixteenBits) {
  ACapturePlatform capture;
  RemoveFile("c.dwh");
  {
    ADWH dwh("c.dwh");
    ASSERT_EQ(dwh.Open(""), 0);
    ADataStorage* s = dwh.GetStorage(dwh.AddStorage("Many"));
    ASSERT_EQ(s->CashStorage(1), 0);
    AObjectPack pack;  // an empty record: the smallest block
    pack.SetPackClassId(4);
    for (int i = 0; i < 65540; ++i) ASSERT_NE(s->AddObjectPack(&pack), 0) << i;
    ASSERT_EQ(s->CashStorage(0), 0);
    ASSERT_EQ(s->CashStorage(0), 0);
    EXPECT_EQ(s->CheckObjectCount(), 65540u);
    ASSERT_EQ(dwh.Close(), 0);
  }
  ADWH dwh("c.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage("Many");
  EXPECT_EQ(s->Count, 65540u);
  EXPECT_EQ(s->CheckObjectCount(), 65540u);
  EXPECT_EQ(dwh.Close(), 0);
  RemoveFile("c.dwh");
}

}  // namespace
