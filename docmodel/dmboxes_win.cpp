/*
 * Shows the box through notekit, with the owner's window handle or null without an owner.
 */
#include "dmboxes.h"
#include "notekit.h"
#include "owlwindow.h"

namespace dmsys {
int MarkupBox(TWindow* owner, const char* text, const char* caption, unsigned style) {
  return MarkupMessageBox(owner ? owner->GetHandle() : nullptr, text, caption, style);
}
}  // namespace dmsys
