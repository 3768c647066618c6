/*
 * Raises errors through AERROR at different error levels and checks what reaches a capturing
 * platform. A report arrives at each level tried, a message box from level 1, a break from 2 and a
 * thrown code from 3. The level is global state, so a test sets it before raising the error and
 * the fixture resets it afterwards.
 */
#include "a_file16.h"

#include <gtest/gtest.h>

#include "platform_capture.h"

namespace {

// "Файл:<A_PACK>, строка:<12>, код:<3>" and "Ошибка" in code page 1251.
const char kBoxText[] = "\xD4\xE0\xE9\xEB:<A_PACK>, \xF1\xF2\xF0\xEE\xEA\xE0:<12>, \xEA\xEE\xE4:<3>";
const char kCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";

class ErrorLevel : public ::testing::Test {
 protected:
  // SetAndGet expects to start at level 0, so a level left by another test would break it.
  ~ErrorLevel() override { SETERRORLEVEL(0); }
  ACapturePlatform capture;
};

TEST_F(ErrorLevel, SetAndGet) {
  EXPECT_EQ(GETERRORLEVEL(), 0);  // the level after loading
  EXPECT_EQ(SETERRORLEVEL(2), 2);
  EXPECT_EQ(GETERRORLEVEL(), 2);
}

TEST_F(ErrorLevel, ReactionsByLevel) {
  struct Case {
    int level;
    size_t boxes;
    int breaks;
    bool throws;
  } const cases[] = {
      {-1, 0, 0, false}, {0, 0, 0, false}, {1, 1, 0, false},
      {2, 1, 1, false},  {3, 1, 1, true},  {7, 1, 1, true},
  };
  for (const Case& c : cases) {
    capture.Clear();
    SETERRORLEVEL(c.level);
    bool thrown = false;
    try {
      // At level 3 and above the box and the break still happen before the code is thrown as an
      // int.
      AERROR("A_PACK", 12, 3);
    } catch (int code) {
      thrown = true;
      EXPECT_EQ(code, 3);
    }
    EXPECT_EQ(thrown, c.throws) << c.level;
    EXPECT_EQ(capture.boxes.size(), c.boxes) << c.level;
    EXPECT_EQ(capture.breaks, c.breaks) << c.level;
    EXPECT_EQ(capture.ends, 0) << c.level;
    ASSERT_EQ(capture.reports.size(), 1u);  // seen whatever the level
    EXPECT_EQ(capture.reports[0].module, "A_PACK");
    EXPECT_EQ(capture.reports[0].line, 12);
    if (c.boxes) {
      EXPECT_EQ(capture.boxes[0].text, kBoxText);
      EXPECT_EQ(capture.boxes[0].caption, kCaption);
    }
  }
}

TEST_F(ErrorLevel, ShiftHeldAsTheBoxClosesEndsTheProgram) {
  for (int level : {1, 2}) {
    capture.Clear();
    SETERRORLEVEL(level);
    capture.shiftHeld = true;
    AERROR("A_STR", 5, 10);
    EXPECT_EQ(capture.ends, 1) << level;
  }
  // Level 0 shows no box, so there is no closing box at which the program could end.
  capture.Clear();
  SETERRORLEVEL(0);
  AERROR("A_STR", 5, 10);
  EXPECT_EQ(capture.ends, 0);
}

}  // namespace
