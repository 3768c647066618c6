#pragma once
// The capturing test double of the platform: records every box, report, break and end
// of the program instead of acting, and can refuse allocations. Installs itself for its
// lifetime and puts the previous platform back when destroyed.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform.h"

class ACapturePlatform : public APlatform {
 public:
  struct Box {
    std::string text, caption;  // code page 1251
  };
  struct Report {
    std::string module;
    int line, code;
  };

  ACapturePlatform() : previous_(Install(this)) {}
  ~ACapturePlatform() override { Install(previous_); }
  ACapturePlatform(const ACapturePlatform&) = delete;
  ACapturePlatform& operator=(const ACapturePlatform&) = delete;

  bool ShowMessage(const char* text, const char* caption) override {
    boxes.push_back({text ? text : "", caption ? caption : ""});
    return shiftHeld;
  }
  void BreakIfDebugged() override { ++breaks; }
  void EndProgram() override { ++ends; }
  void* Reallocate(void* block, std::size_t bytes) override {
    if (refuseAllocations) return nullptr;
    return std::realloc(block, bytes);
  }
  void Reported(const char* module, int line, int code) override {
    reports.push_back({module ? module : "", line, code});
  }
  // Answers from `settings` (key to value); a key not there is not set.
  bool ReadSetting(const char*, const char* key, char* out, std::size_t size) override {
    auto it = settings.find(key ? key : "");
    if (it == settings.end() || !out || !size) return false;
    std::snprintf(out, size, "%s", it->second.c_str());
    return true;
  }

  // The codes reported, in order.
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const Report& r : reports) codes.push_back(r.code);
    return codes;
  }
  void Clear() {
    boxes.clear();
    reports.clear();
    breaks = ends = 0;
  }

  std::vector<Box> boxes;
  std::vector<Report> reports;
  int breaks = 0;
  int ends = 0;
  bool shiftHeld = false;          // what every box answers
  bool refuseAllocations = false;  // Reallocate answers null while set
  std::map<std::string, std::string> settings;

 private:
  APlatform* previous_;
};
