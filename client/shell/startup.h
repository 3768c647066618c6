#pragma once
// What the client's start-up builds before any window: the command-line record, the work
// directory tree and the name of the one-instance lock of a working folder.
#include <cstdint>
#include <string>

inline constexpr int kMaxArguments = 64;

// The arguments in command-line order, program path first. The texts are not copied:
// they are the run time's own, alive for the whole run. Arguments past the 64th are dropped.
class CmdLine {
 public:
  CmdLine(int count, char** arguments);
  int16_t count = 0;
  char* arguments[kMaxArguments] = {};
};

// The record start-up made, and the run time's argument count and table as given.
extern CmdLine* CommandLine;
extern int16_t ArgumentCount;
extern char** ArgumentTable;

// The 18 work folders below the root, in the order they are made.
inline constexpr const char* kWorkDirectories[18] = {
    "addrbook", "link", "link\\shellnew", "mail", "mail\\tmp", "work", "kev", "sample",
    "sample\\kev", "sample\\server", "plugins", "resource", "resource\\media", "resource\\pict",
    "resource\\system", "resource\\template", "storage", "temp"};

// Makes each work folder below the root (its text ends with a backslash); a folder that
// exists or cannot be made is passed over.
void BuildDirectoryTable(const char* root);

// The name of the lock that keeps one client per working folder: the folder's full path
// in capitals, hashed, since a lock name may hold no backslash and is limited in length.
std::string InstanceLockName(const std::string& fullPath);
