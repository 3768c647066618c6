#pragma once
// Envelope date stamps from a "date.rec" (6 bytes, the last stamp handed out): one in
// the post-office directory for delivery, one in the local mail directory for
// EMLGetNewEnvId. The file is held deny-read-write while a stamp is taken, so stamps
// from one file never repeat and always increase.
#include <string>

#include "q7ml.h"

namespace q7 {

// now when it is later than the last stamp, else the last stamp + 1 second; written
// back as the last. False (result untouched) when "date.rec" cannot be held or written.
Q7ML_API bool NewEnvelopeStamp(const std::string& directory, EmDate* result);
// Whether a stamp names a real date and time of day.
Q7ML_API bool ValidStamp(const EmDate& stamp);

}  // namespace q7

extern "C" {
// 1 when the buffer is null or no stamp could be taken; else 0, with 6 stamp bytes
// from the local "date.rec" in the buffer.
Q7ML_API int16_t EMLGetNewEnvId(uint8_t* buffer);
}
