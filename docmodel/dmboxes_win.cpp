#include "dmboxes.h"
#include "notekit.h"

namespace dmsys {
int MarkupBox(const char* text, const char* caption, unsigned style) {
  return MarkupMessageBox(nullptr, text, caption, style);
}
}  // namespace dmsys
