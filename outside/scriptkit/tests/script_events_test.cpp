// Every event's prototype is a header the editor's template turns into a procedure
// that compiles and that the form check finds.
#include <gtest/gtest.h>

#include <string>

#include "scriptkit.h"

namespace {

const int kFormEvents[] = {2, 3, 5, 6, 7, 8, 9, 10, 61, 4, 1, 48};
const int kFieldEvents[] = {0x16, 0x17, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36,
                            0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E};

void CheckEvent(int id) {
  SCOPED_TRACE(id);
  std::string prototype = GetEventPrototype(id);
  ASSERT_NE(prototype.find('('), std::string::npos);
  EXPECT_STRNE(GetEventTitle(id), "");
  std::string name = prototype.substr(0, prototype.find('('));
  std::string source = "Function " + prototype + "\r\nend function\r\n";
  VBasic basic(nullptr, source.c_str(), nullptr);
  ASSERT_NE(basic.Compile(), 0) << basic.GetCompileMessage();
  EXPECT_EQ(basic.CheckProc(name.c_str()), 1);
  // the key events take the key, the repeat count and the flags
  bool key = id == 0x34 || id == 0x35 || id == 0x36;
  std::string signature = key ? "DDD" : "";
  VRTType args[3] = {VRTType(65.0), VRTType(1.0), VRTType(0.0)};
  for (size_t i = 0; i < signature.size(); ++i) basic.PushArg(&args[i]);
  ASSERT_NE(basic.StartProc(name.c_str(), signature.c_str()), 0) << basic.GetErrorString(1);
  int status;
  while ((status = basic.Step()) == 0) {
  }
  EXPECT_EQ(status, 1);
  // the bare template answers an empty text: "go on"
  VRTType result = basic.GetResult();
  EXPECT_EQ(result.tag, 'S');
}

TEST(Events, PrototypesAreValidHeaders) {
  for (int id : kFormEvents) CheckEvent(id);
  for (int id : kFieldEvents) CheckEvent(id);
}

TEST(Events, UnknownIdsAnswerEmptyTexts) {
  for (int id : {0, 11, 0x15, 0x3F, 1200, -1}) {
    ASSERT_NE(GetEventPrototype(id), nullptr);
    EXPECT_STREQ(GetEventPrototype(id), "");
    EXPECT_STREQ(GetEventTitle(id), "");
  }
}

TEST(Events, KevUpdateReachesTheListener) {
  static int heard = 0;
  SetKevUpdateListener([] { ++heard; });
  long before = GetKevGeneration();
  NotifyKevUpdated();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(GetKevGeneration(), before + 1);
  SetKevUpdateListener(nullptr);
}

}  // namespace
