/*
 * Hands each mark-up box to the installed hook, or without one to dmsys::MarkupBox, which the
 * Windows and the native build each define in their own source.
 */
#include "dmboxes.h"

namespace dmsys {
int MarkupBox(TWindow* owner, const char* text, const char* caption, unsigned style);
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
  return ShowOwnedMarkupBox(nullptr, text, caption, style);
}

int ShowOwnedMarkupBox(TWindow* owner, const char* text, const char* caption, unsigned style) {
  // A hook is not told the owner window.
  return hook ? hook(text, caption, style) : dmsys::MarkupBox(owner, text, caption, style);
}
