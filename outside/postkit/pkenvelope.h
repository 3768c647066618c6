#pragma once
// Helpers that the envelope wrapper and the session share.
#include "q7ml.h"

// Kinds of an envelope. The transport keeps an ordinary user's identifier unchanged in
// its records, so Send marks the kind there: "PK1" or "PK2", 3 bytes (short enough
// that the transport never reads a stamp from it). A fetched envelope's identifier is
// lengthened to 12 by the transport, so the mark may be followed by zero bytes.
enum : uint8_t { kPKKindPlain = 1, kPKKindSystem = 2 };
inline constexpr uint8_t kKindMarkLength = 3;

namespace pk {

// The first file item of an envelope, or null.
const EmFileItem* FirstFile(const EmEnvelope* envelope);
// The kind that Send marked, also behind the transport's padding; 0 when there is no mark.
uint8_t KindMark(const EmEnvelope& envelope);
void SetKindMark(EmEnvelope* envelope, int kind);
// Whether a text names a path rather than a bare file name.
bool IsPath(const char* text);
// Seconds since 1970 of a stamp; 0 for a stamp that is no date.
long StampSeconds(const EmDate& date);

}  // namespace pk
