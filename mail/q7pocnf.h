#pragma once
// The post-office configuration "tb64.cnf": a text file of KEY=value lines
// (IDMAIL, MAILDIR, NUMDAYSTORE, CONNECTMAIL, DISCONMAIL), upper-cased before the
// keys are compared. One record per process, filled at each configuration load.
#include <cstdint>
#include <string>
#include <vector>

#include "q7ml.h"

namespace q7 {

inline constexpr char kPostOfficeConfigName[] = "tb64.cnf";
inline constexpr size_t kCnfLineChars = 99;     // a longer line reads as several
inline constexpr size_t kCnfNodeListMax = 1000;  // further node lines are dropped
inline constexpr uint16_t kCnfDefaultDays = 30;

struct ReachedNode {
  std::string node;    // 3 characters
  uint16_t via = 0;    // index into the connected nodes
};

struct PostOfficeConfig {
  std::string nodeId;                  // up to 3 characters
  std::string mailDir;
  uint16_t daysToKeep = kCnfDefaultDays;
  std::vector<std::string> connected;  // 3 characters each, in file order
  std::vector<ReachedNode> reached;
  int16_t state = 0;  // 0 file not found, 1 IDMAIL and MAILDIR given, -1 otherwise
};

// Fills the record from the file and returns its state.
Q7ML_API int16_t ReadPostOfficeConfig(const std::string& path, PostOfficeConfig* config);
// The library's record.
Q7ML_API PostOfficeConfig& PostOffice();

}  // namespace q7
