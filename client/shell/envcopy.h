#pragma once
// The client's own copies of the mail transport's envelope headers, made in the
// client's heap with the transport's layout. Texts are copied unchanged.
#include "q7ml.h"

// An empty record: cleared, with empty arrays of capacity 10.
EmEnvelope* NewEnvelopeCopy();
// A deep copy of every field, text and item of the source; null for null.
EmEnvelope* CopyEnvelope(const EmEnvelope* source);
// Positions -1, every other field 0, texts released, arrays new and empty.
void ClearEnvelope(EmEnvelope* envelope);
// Releases a record made by NewEnvelopeCopy or CopyEnvelope with all it owns.
void FreeEnvelopeCopy(EmEnvelope* envelope);
