#include "platform.h"

#include <gtest/gtest.h>

#include "a_file16.h"

namespace {

TEST(NativePlatform, BoxGoesToStandardErrorInUtf8) {
  SETERRORLEVEL(2);
  testing::internal::CaptureStderr();
  AERROR("A_VECTOR", 7, 11);  // level 2: box, then a break only for a tracer
  std::string out = testing::internal::GetCapturedStderr();
  SETERRORLEVEL(0);
  EXPECT_EQ(out, "[Ошибка] Файл:<A_VECTOR>, строка:<7>, код:<11>\n");
}

TEST(NativePlatform, BreakWithoutTracerGoesOn) {
  APlatform::Current().BreakIfDebugged();
  SUCCEED();  // reaching this line is the test: an untraced trap would end the process
}

}  // namespace
