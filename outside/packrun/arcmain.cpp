// The mail archiver's program: q7pack packs one file, q7unpack extracts one.
#include <string>
#include <vector>

#include "arczip.h"
#include "textbound.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::wstring_view w(argv[i]);
    args.push_back(cp::Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size())));
  }
#if defined(Q7_UNPACK)
  return arc::UnpackMain(args);
#else
  return arc::PackMain(args);
#endif
}
