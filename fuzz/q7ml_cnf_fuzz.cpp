// Post-office configurations "tb64.cnf": any text gives a state and bounded lists.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "q7pocnf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char kWork[] = "q7ml_cnf_fuzz.work";
  // An existing folder is no error here, so it is reused from run to run; opening with "wb" cuts
  // off the previous text.
  std::filesystem::create_directory(kWork);
  std::string path = std::string(kWork) + "/tb64.cnf";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
  q7::PostOfficeConfig config;
  int16_t state = q7::ReadPostOfficeConfig(path, &config);
  if (state != 1 && state != -1) std::abort();
  if (config.nodeId.size() > 3 || config.connected.size() > q7::kCnfNodeListMax ||
      config.reached.size() > q7::kCnfNodeListMax)
    std::abort();
  // `via` is an index into `connected`: with two connected nodes only 0 and 1 pass, and with none
  // `reached` must be empty.
  for (const q7::ReachedNode& reached : config.reached)
    if (reached.via >= config.connected.size() || reached.node.size() > 3) std::abort();
  return 0;
}
