/*
 * Backs APlatform with the console and the process environment: BuildPlatform hands out one shared
 * object, messages go to stderr as UTF-8, and settings come from environment variables.
 */
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform.h"
#include "textbound.h"

namespace {

// A tracer shows in /proc/self/status; an untraced SIGTRAP would end the process.
bool Traced() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return false;
  char line[256];
  bool traced = false;
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      // The value follows a tab, which atoi skips; 0 means no tracer.
      traced = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(status);
  return traced;
}

class ANativePlatform : public APlatform {
 public:
  bool ShowMessage(const char* text, const char* caption) override {
    std::string line = "[" + cp::Utf8From1251(caption ? caption : "") + "] " +
                       cp::Utf8From1251(text ? text : "") + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return false;
  }
  void BreakIfDebugged() override {
    if (Traced()) std::raise(SIGTRAP);
  }
  // _exit runs no atexit handlers and flushes no stdio buffers.
  void EndProgram() override { _exit(3); }
  bool ReadSetting(const char*, const char* key, char* out, std::size_t size) override {
    const char* value = key ? std::getenv(key) : nullptr;
    if (!value || !out || !size) return false;
    // A value too long for out is cut to size - 1 characters and still answers true.
    std::snprintf(out, size, "%s", value);
    return true;
  }
};

}  // namespace

APlatform& BuildPlatform() {
  static ANativePlatform platform;
  return platform;
}
