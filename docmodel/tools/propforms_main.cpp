// propforms <folder>: writes the system's property-sheet and mail forms into the folder.
#include <cstdio>
#include <string>

#include "mailforms.h"
#include "propforms.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: propforms <folder>\n");
    return 2;
  }
  std::string folder(argv[1]);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  const int failed = WritePropForms(folder.c_str()) + WriteMailForms(folder.c_str());
  if (failed) std::fprintf(stderr, "propforms: %d forms could not be written to %s\n", failed, argv[1]);
  return failed ? 1 : 0;
}
