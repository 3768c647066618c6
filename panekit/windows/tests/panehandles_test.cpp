/*
 * Checks that the global handles start out null and then return what was set. The starting state
 * is captured in a test environment, which googletest sets up before the first test, so test order
 * cannot affect it.
 */
#include <gtest/gtest.h>

#include "panehandles.h"
#include "vbars.h"

namespace {

// The handles as they are before any test sets one.
struct TAtStart : ::testing::Environment {
  void SetUp() override {
    AllNull = !GETFORMSDWH() && !GETTOOLBAR() && !GETPROPSHT() && !GETSTATUSBAR();
  }
  static inline bool AllNull = false;
};
::testing::Environment* const atStart = ::testing::AddGlobalTestEnvironment(new TAtStart);

TEST(PanekitHandles, AllNullAtStartThenWhatWasSet) {
  EXPECT_TRUE(TAtStart::AllNull);
  // Invented addresses, used here only for comparison.
  auto* storage = reinterpret_cast<ADWH*>(0x1000);
  auto* sheet = reinterpret_cast<VPropSht*>(0x2000);
  EXPECT_EQ(SETFORMSDWH(storage), storage);
  EXPECT_EQ(GETFORMSDWH(), storage);
  EXPECT_EQ(SETPROPSHT(sheet), sheet);
  EXPECT_EQ(GETPROPSHT(), sheet);
  // Put back to null so that no later test finds an invented pointer.
  SETFORMSDWH(nullptr);
  SETPROPSHT(nullptr);
  EXPECT_EQ(GETFORMSDWH(), nullptr);
  EXPECT_EQ(GETPROPSHT(), nullptr);
  // Without a status bar these do nothing.
  SETSTATUSBARMESSAGE("nobody");
  SETSTATUSBARMOUSEPOS(TRect(1, 2, 3, 4));
}

}  // namespace
