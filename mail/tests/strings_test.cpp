#include "q7strings.h"

#include <gtest/gtest.h>

#include "q7platform.h"

namespace {

// The Windows build loads the texts from the resource script, the native build
// has them built in: both must say the same.
TEST(Strings, ResourcesMatchTheBuiltInTexts) {
  ASSERT_FALSE(q7::BuiltInTexts().empty());
  for (const auto& [id, text] : q7::BuiltInTexts()) EXPECT_EQ(q7::Text(id), text) << id;
  // "Ненайден файл tb64.cnf"
  EXPECT_EQ(q7::Text(q7::kStrNoCnfFile), "\xCD\xE5\xED\xE0\xE9\xE4\xE5\xED \xF4\xE0\xE9\xEB tb64.cnf");
  EXPECT_EQ(q7::Text(4999), "");
}

}  // namespace
