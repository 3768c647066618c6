#include "dmboxes.h"

namespace dmsys {
int MarkupBox(const char* text, const char* caption, unsigned style);
}

namespace {
VMarkupBoxHook hook = nullptr;
}

VMarkupBoxHook SetMarkupBoxHook(VMarkupBoxHook next) {
  VMarkupBoxHook previous = hook;
  hook = next;
  return previous;
}

int ShowMarkupBox(const char* text, const char* caption, unsigned style) {
  return hook ? hook(text, caption, style) : dmsys::MarkupBox(text, caption, style);
}
