// A plug-in module for the tests, built in several variants (PLUG_TAG its tag, PLUG_NAME
// its name answer, PLUG_LONG over-long texts, PLUG_NO_INIT / PLUG_NO_ENTRY without one of
// the entries). Its data lasts one call, so it records every call in "plugcalls.log" of
// the current folder and takes its answers from the environment the test sets:
//   ZVP_<tag>_<event>       the answer to the event (a number, "0x" for hexadecimal)
//   ZVP_<tag>_<event>_MIDS  "mid:p1;..." MIDs to call during the event, p2 its own id
//   ZVP_<tag>_VERSION, ZVP_<tag>_FLAGS  the answers to selectors 1 and 3
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zvp.h"

namespace {

ZVP_MIDCallback callback = nullptr;
intptr_t ownId = 0;

void Record(const std::string& line) {
  FILE* log = std::fopen("plugcalls.log", "ab");
  if (!log) return;
  std::fprintf(log, "%s %s\n", PLUG_TAG, line.c_str());
  std::fclose(log);
}

std::string Setting(const std::string& what) {
  char value[256] = {};
  std::string name = std::string("ZVP_") + PLUG_TAG + "_" + what;
  DWORD n = GetEnvironmentVariableA(name.c_str(), value, sizeof value);
  return n && n < sizeof value ? value : "";
}

intptr_t Number(const std::string& what, long long fallback) {
  std::string text = Setting(what);
  return static_cast<intptr_t>(text.empty() ? fallback : std::strtoll(text.c_str(), nullptr, 0));
}

[[maybe_unused]] void CallMids(intptr_t event) {
  std::string list = Setting(std::to_string(event) + "_MIDS");
  for (const char* p = list.c_str(); *p;) {
    char* end = nullptr;
    long mid = std::strtol(p, &end, 10);
    long p1 = std::strtol(end + 1, &end, 10);
    intptr_t answer = callback ? callback(mid, p1, ownId) : -1;
    Record("mid " + std::to_string(mid) + " " + std::to_string(p1) + " -> " +
           std::to_string(answer));
    p = *end ? end + 1 : end;
  }
}

#if defined(PLUG_LONG)
std::string LongText(char c, size_t n) { return std::string(n, c); }
// 1024 letters with no terminator: the whole author field and one byte beyond its text.
char unterminated[1024];
#endif

[[maybe_unused]] intptr_t Describe(intptr_t selector) {
  static std::string text;  // valid until the next call, as the interface asks
  switch (selector) {
    case ZVP_INFO_VERSION: return Number("VERSION", 15);
    case ZVP_INFO_FLAGS: return Number("FLAGS", 0);
#if defined(PLUG_LONG)
    case ZVP_INFO_NAME: text = LongText('N', 100); break;
    case ZVP_INFO_DESCRIPTION: text = LongText('D', 1500); break;
    case ZVP_INFO_AUTHOR:
      std::memset(unterminated, 'A', sizeof unterminated);
      return reinterpret_cast<intptr_t>(unterminated);
    case ZVP_INFO_TEXT8: return 0;
#else
    case ZVP_INFO_NAME:
#  if defined(PLUG_NAME)
      text = PLUG_NAME;
      break;
#  else
      return 0;
#  endif
    case ZVP_INFO_DESCRIPTION: text = std::string("About ") + PLUG_TAG; break;
    case ZVP_INFO_AUTHOR: text = std::string("Author ") + PLUG_TAG; break;
    case ZVP_INFO_TEXT8: text = std::string("Text8 ") + PLUG_TAG; break;
#endif
    default: return 0;
  }
  return reinterpret_cast<intptr_t>(text.c_str());
}

}  // namespace

extern "C" {

#if !defined(PLUG_NO_INIT)
__declspec(dllexport) intptr_t ZVP_CALL ZVP_InitModule(intptr_t reserved, intptr_t id,
                                                       ZVP_MIDCallback midCallback,
                                                       intptr_t instance) {
  callback = midCallback;
  ownId = id;
  Record("init " + std::to_string(reserved) + " " + std::to_string(id) + " " +
         (midCallback ? "callback" : "nocallback") + " " +
         (instance == reinterpret_cast<intptr_t>(GetModuleHandleA(nullptr)) || !instance
              ? "badinstance"
              : "instance"));
  return 77;
}
#endif

#if !defined(PLUG_NO_ENTRY)
__declspec(dllexport) intptr_t ZVP_CALL ZVP_Entry(intptr_t event, intptr_t arg1, intptr_t arg2) {
  if (event == ZVP_EV_QUERYINFO) {
    Record("query " + std::to_string(arg1));
    return Describe(arg1);
  }
  if (event == 116)
    Record("entry 116 " + std::string(reinterpret_cast<const char*>(arg1)) + "|" +
           reinterpret_cast<const char*>(arg2));
  else
    Record("entry " + std::to_string(event) + " " + std::to_string(arg1) + " " +
           std::to_string(arg2));
  CallMids(event);
  return Number(std::to_string(event), 0);
}
#endif
}
