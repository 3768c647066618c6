// Any script text: Compile answers, CheckProc answers, and a bounded run of F without
// grants ends or stops cleanly, never reading past the text or crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "basrun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  VBaseContext context;  // no fields, no grants
  VBasic basic(&context, text.c_str(), nullptr);
  if (!basic.Compile()) {
    (void)basic.GetCompileMessage();
    return 0;
  }
  basic.CheckProc("F");
  VRTType arg("x");
  basic.PushArg(&arg);
  if (!basic.StartProc("F", "S")) {
    (void)basic.GetErrorString(1);
    VBasic bare(&context, text.c_str(), nullptr);
    bare.Compile();
    if (!bare.StartProc("F", "")) return 0;
    VBasic::SetStepSlice(500);
    for (int i = 0; i < 40 && bare.Step() == 0; ++i) {
    }
    (void)bare.GetResult();
    return 0;
  }
  VBasic::SetStepSlice(500);
  int status = 0;
  for (int i = 0; i < 40 && (status = basic.Step()) == 0; ++i) {
  }
  if (status > 1) (void)basic.GetErrorString(status);
  VRTType result = basic.GetResult();
  (void)result;
  return 0;
}
