/*
 * Prepares start-up data: it records the arguments, creates the work folders and turns a folder
 * path into a lock name.
 */
#include "startup.h"

#include <cstdio>

#include "envkind.h"
#include "platform.h"

CmdLine* CommandLine = nullptr;
int16_t ArgumentCount = 0;
char** ArgumentTable = nullptr;

CmdLine::CmdLine(int given, char** table) {
  // A null table or a count of zero or less leaves the record empty.
  for (int i = 0; table && i < given && count < kMaxArguments; ++i) arguments[count++] = table[i];
}

void BuildDirectoryTable(const char* root) {
  const std::string base(root ? root : "");
  for (const char* name : kWorkDirectories) APlatform::Current().FolderMake((base + name).c_str());
}

std::string InstanceLockName(const std::string& fullPath) {
  // Spellings of one folder must hash alike: "C:\KEV\" loses its trailing backslash and matches
  // "C:/KEV", since slashes are hashed as backslashes. The length limit keeps the root "C:\"
  // whole.
  std::string path = UpperPath(fullPath.c_str()).Val();
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : path) {
    hash ^= c == '/' ? '\\' : c;
    hash *= 1099511628211ull;
  }
  char name[48];
  std::snprintf(name, sizeof name, "Q7Papyrix.%016llx", static_cast<unsigned long long>(hash));
  return name;
}
