#pragma once
// Receiving: the listing of a box, the fetch of an envelope from the post office with
// its hand-over to the session's window, receipts, refusals and local removals.
// Every change to a shared record is made in place, only after a read at that place
// confirmed the record, and a fetch or refusal that cannot finish takes back what it
// wrote: the post office is then as it was and the result is 1.
#include <cstdint>
#include <string>

#include "q7box.h"
#include "q7ml.h"

namespace q7 {

// Statuses of a receipt handed to the window, and the receiving directories.
inline constexpr uint8_t kStatusReceiptFetched = 32;
inline constexpr char kSessionFilePattern[] = "M??????.FIL";

// The digits of a mail file's name "mNNNNNN.fil" (six decimal digits, letters in any
// case); false for any other name.
Q7ML_API bool MailFileDigits(const char* storedName, char (&digits)[7]);

// The index record at position of an index box and the stored envelope it names,
// each confirmed: a valid index record of that stamp and store position, and a stored
// envelope that reads whole at that position and names it as its own.
Q7ML_API bool ReadIndexAt(const std::string& path, int32_t position, UserBox* record);
Q7ML_API bool ReadStoredAt(const std::string& path, int32_t position, MailBox* record);

// Brings the envelope's local mail files into the session's directory and hands it
// to the session's window (UWM_EML_RECEIVED). 0 handed over, accepted or not;
// 1 when nothing could be handed over: no window, a file name that is not plain,
// a file that cannot be copied or unpacked. The local copy then stays as it was.
Q7ML_API int16_t HandOver(int16_t handle, EmEnvelope* envelope);

}  // namespace q7
