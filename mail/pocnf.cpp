/*
 * Reads a post-office text file line by line into a PostOfficeConfig, and holds the one instance
 * that PostOffice() hands out. Each line has its Latin letters raised and is matched by its
 * leading key, after which small helpers cut out the value. A DISCONMAIL line is stored as an
 * index into the nodes gathered so far, so it counts only after the CONNECTMAIL line it refers to.
 */
#include "q7pocnf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "q7debug.h"
#include "q7platform.h"
#include "q7text.h"

namespace q7 {
namespace {

bool Skippable(char c) { return c == ' ' || c == '\t' || c == '='; }

// The value of a key line: after the key and one more character, with blanks,
// tabs and equals signs skipped.
const char* ValueOf(const char* line, size_t keyLength) {
  size_t length = std::strlen(line);
  // For a bare "IDMAIL" the length is 6, so the clamp stops at the zero byte instead of stepping
  // past it to 7.
  const char* value = line + (keyLength + 1 <= length ? keyLength + 1 : length);
  while (Skippable(*value)) ++value;
  return value;
}

std::string First3(const char* value) { return std::string(value, strnlen(value, 3)); }

}  // namespace

PostOfficeConfig& PostOffice() {
  static PostOfficeConfig config;
  return config;
}

// Resets the config first, so earlier values are gone even when the open fails and 0 is returned.
int16_t ReadPostOfficeConfig(const std::string& path, PostOfficeConfig* config) {
  *config = PostOfficeConfig();
  int error = 0;
  std::FILE* file = Sys().Open(path, "rb", kSharePlain, &error);
  if (!file) return config->state = 0;
  bool haveId = false, haveDir = false;
  char buffer[kCnfLineChars + 1];
  while (std::fgets(buffer, sizeof buffer, file)) {
    // A zero byte ends the line as the text routines see it.
    std::string line = UpperLatin(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const char* text = line.c_str();
    auto starts = [text](const char* key) { return std::strncmp(text, key, std::strlen(key)) == 0; };
    if (starts("IDMAIL")) {
      config->nodeId = First3(ValueOf(text, 6));
      haveId = true;
    } else if (starts("MAILDIR")) {
      std::string dir = ValueOf(text, 7);
      // A path without a drive takes that of the config file: "\MAIL" read from "c:\q7\x.cnf"
      // becomes "C:\MAIL".
      if (!dir.empty() && dir[0] == '\\') {
        if (path.size() >= 2 && path[1] == ':')
          dir = std::string(1, static_cast<char>(UpperLatin(path.substr(0, 1))[0])) + ":" + dir;
        else
          dir = Sys().CurrentDrive() + dir;
      }
      config->mailDir = dir;
      haveDir = true;
    } else if (starts("NUMDAYSTORE")) {
      long days = std::strtol(ValueOf(text, 11), nullptr, 10);
      // Text without a number parses as 0 and keeps the default, as does 65536, which the cast
      // would turn into 0.
      if (days > 0 && days <= 0xFFFF) config->daysToKeep = static_cast<uint16_t>(days);
    } else if (starts("CONNECTMAIL")) {
      if (config->connected.size() >= kCnfNodeListMax) {
        ADDDEBSTR("tb64.cnf: CONNECTMAIL past 1000 dropped");
        continue;
      }
      config->connected.push_back(First3(ValueOf(text, 11)));
    } else if (starts("DISCONMAIL")) {
      const char* value = ValueOf(text, 10);
      std::string node = First3(value);
      const char* rest = value + node.size();
      while (Skippable(*rest)) ++rest;
      // "DISCONMAIL ABC (XYZ)" gives node ABC reached via XYZ; without a bracket the line is
      // ignored.
      if (*rest != '(' && *rest != '[') continue;
      ++rest;
      while (Skippable(*rest)) ++rest;
      std::string via = First3(rest);
      if (via.size() < 3) continue;
      for (size_t i = 0; i < config->connected.size(); ++i) {
        if (config->connected[i] != via) continue;
        if (config->reached.size() >= kCnfNodeListMax) {
          ADDDEBSTR("tb64.cnf: DISCONMAIL past 1000 dropped");
        } else {
          config->reached.push_back({node, static_cast<uint16_t>(i)});
        }
        // Only the first match counts, so a node listed twice adds one route.
        break;
      }
    }
  }
  Sys().Close(file);
  return config->state = (haveId && haveDir) ? 1 : -1;
}

}  // namespace q7
