// Bytes used as an index file: opened, walked both ways, searched, changed and closed. A file
// the engine accepts is never read or written out of bounds, and a tree that passed the
// checker still passes it after every change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "INDEX/bplus.h"
#include "a_file16.h"
#include "platform_capture.h"

namespace {

void Sound(TREE* tree, bool wasSound) {
  char why[256];
  if (wasSound && CheckTree(tree, why, sizeof why) < 0) {
    std::fprintf(stderr, "a sound tree broke: %s\n", why);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  const char* name = "fuzz.idx";
  {
    AFile16 out(name, 0);
    out.Create();
    out.Open();
    if (size) out.Put(data, static_cast<long>(size));
  }
  AFile16 file(name, 0);
  if (file.Open() != 0) return 0;
  TREE tree;
  int duplicates = size > 4200 ? data[4200] & 1 : 0;
  if (OpenTree(&file, &tree, duplicates) == 1) {
    char why[256];
    bool sound = CheckTree(&tree, why, sizeof why) >= 0;
    ENTRY e;
    for (int i = 0; i < 100000 && StepNext(&e, &tree) == 1; ++i) {}
    GoLast(&tree);
    for (int i = 0; i < 100000 && StepPrev(&e, &tree) == 1; ++i) {}
    // Keys taken from the input's tail, so the fuzzer steers them.
    size_t tail = size > 4102 ? size - 4102 : 0;
    for (int i = 0; i < 64; ++i) {
      size_t at = tail ? 4102 + (size_t(i) * 37) % tail : 0;
      size_t len = tail ? std::min<size_t>(size - at, size_t(i % 9) * 3) : size_t(i % 5);
      std::string key = tail ? std::string(reinterpret_cast<const char*>(data) + at, len) : std::string(len, char('a' + i));
      MakeEntry(&e, key.c_str(), i);
      if (i % 3 == 0) {
        FindEntry(&e, &tree);
      } else if (i % 3 == 1) {
        InsertEntry(&e, &tree);
        Sound(&tree, sound && !tree.error);
      } else {
        RemoveEntry(&e, &tree);
        Sound(&tree, sound && !tree.error);
      }
    }
    CloseTree(&tree);
  }
  file.Close();
  return 0;
}
