#pragma once
// What the three automation objects share: the failure answer, the lookups of the tree
// window and its places, texts read from a module within a limit, and texts handed back
// in the shared result buffer.
#include <string>

#include "automation.h"

class CPlace;
class CTreeWindow;

namespace acc {

// The longest texts read from a module: a place name (the room of the creation prompt),
// a field's name or caption, a path, and any other text (a box's).
inline constexpr size_t kNameLimit = 1023;
inline constexpr size_t kPathLimit = 32767;
inline constexpr size_t kTextLimit = kAccBufferSize - 1;

// Sets the interface's last error; 0.
long Fail(long code);
// The tree window the objects work on, null when none exists or no database is open.
CTreeWindow* Tree();
// The living place of the handle, or null.
CPlace* FindPlace(long handle);
// The module's text up to its terminator or the limit, whichever comes first; the
// bytes past the limit are never read.
std::string TextWithin(const char* text, size_t limit);
// Clears the whole buffer (zeros).
void ClearBuffer();
// The text copied into the buffer, cut to fit it with its terminator; null without a
// buffer.
const char* Hand(const char* text);

}  // namespace acc
