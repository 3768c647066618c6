#include <gtest/gtest.h>

#include <cstring>

#include "heapquota.h"
#include "toolhelp.h"

namespace {

TEST(FreePercent, CountsAgainstTheLimit) {
  struct Case {
    uint32_t used, limit;
    int free;
  } const cases[] = {
      {0, 10000, 100}, {2500, 10000, 75}, {9999, 10000, 0}, {10000, 10000, 0},
      {12000, 10000, 0}, {1, 3, 66}, {4000000000u, 4000000001u, 0}, {5, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(toolhelp::FreePercent(c.used, c.limit), c.free) << c.used << " of " << c.limit;
}

SYSHEAPINFO Marked() {
  SYSHEAPINFO info;
  std::memset(&info, 0xAB, sizeof info);
  return info;
}

TEST(SystemHeapInfo, RefusesARecordOfAnotherSize) {
  EXPECT_FALSE(SystemHeapInfo(nullptr));
  for (DWORD size : {DWORD(0), DWORD(sizeof(SYSHEAPINFO) - 1), DWORD(sizeof(SYSHEAPINFO) + 4), DWORD(12)}) {
    SYSHEAPINFO info = Marked();
    info.dwSize = size;
    EXPECT_FALSE(SystemHeapInfo(&info)) << size;
    EXPECT_EQ(info.wUserFreePercent, 0xABAB) << size;
    EXPECT_EQ(info.wGDIFreePercent, 0xABAB) << size;
  }
}

// Where the system counts the process's objects the record gets percentages; where it
// does not (GetGuiResources answers 0 with an error, as under Wine) the call says so.
TEST(SystemHeapInfo, PercentagesOrTheSystemCannotTell) {
  HBRUSH brushes[20];
  for (HBRUSH& b : brushes) b = ::CreateSolidBrush(RGB(1, 2, 3));
  ::SetLastError(ERROR_SUCCESS);
  DWORD gdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  const bool counted = gdi != 0 || ::GetLastError() == ERROR_SUCCESS;
  SYSHEAPINFO info = Marked();
  info.dwSize = sizeof info;
  BOOL ok = SystemHeapInfo(&info);
  if (counted) {
    ASSERT_TRUE(ok);
    EXPECT_LE(info.wUserFreePercent, 100);
    EXPECT_LE(info.wGDIFreePercent, 100);
    EXPECT_GE(gdi, 20u);  // the brushes are counted
    EXPECT_EQ(info.hUserSegment, nullptr);
  } else {
    EXPECT_FALSE(ok);
    EXPECT_EQ(info.wGDIFreePercent, 0xABAB);  // left as it was
  }
  for (HBRUSH b : brushes) ::DeleteObject(b);
}

}  // namespace
