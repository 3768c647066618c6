// Started by the application test: writes its arguments to the file named by the last.
#include <cstdio>
#include <string>

#include "owl.h"
#include "wintext.h"

int OwlMain(int argc, char* argv[]) {
  if (argc < 2) return 100;
  FILE* out = _wfopen(win::FileName(argv[argc - 1]).c_str(), L"wb");
  if (!out) return 101;
  for (int i = 1; i < argc - 1; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::fclose(out);
  return argc;
}
