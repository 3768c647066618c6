// Natively a mark-up box is the platform's plain box, mark-up and all.
#include "dmboxes.h"
#include "platform.h"

namespace dmsys {
int MarkupBox(TWindow*, const char* text, const char* caption, unsigned) {
  APlatform::Current().ShowMessage(text, caption);
  return kBoxAnswerOk;
}
}  // namespace dmsys
