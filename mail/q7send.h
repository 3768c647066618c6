#pragma once
// Sending: the local outbox (LMAIL.BOX and LOCAL.BOX in the local mail directory)
// and the delivery to the post office. Box records are written whole: a write that
// fails is cut back while the file is still held, so no box keeps a piece of a
// record, and an in-place write goes only where a read found the record it replaces.
#include <cstdint>
#include <string>
#include <string_view>

#include "q7box.h"
#include "q7ml.h"

// Handed to the session's window with UWM_EML_SENT. The window owns the notice and
// frees it with delete; the envelope is the library's and lives only while the
// message is handled.
struct EmSendNotice {
  char id[6];            // blanks, or characters 7 to 12 of a 12-character identifier
  EmEnvelope* envelope;
};

namespace q7 {

// Saves the envelope in the local boxes under the box code: its stored envelope is
// appended to LMAIL.BOX and its index record appended to LOCAL.BOX (made empty when
// missing), or rewritten in place where indexPosition names a live record of the
// same stamp and store position. Sets the box code, the stamp (now, unless kept) and
// both positions. False, with neither file changed, when either cannot be opened
// or written.
Q7ML_API bool SaveEnvelope(int16_t handle, EmEnvelope* envelope, uint16_t box, bool keepStamp);

// Marks the envelope's index record in LOCAL.BOX deleted and removes its local mail
// files: 0. 1, with nothing changed, when it has no index position or no live record
// of its stamp and store position is there.
Q7ML_API int16_t DeleteLocalCopy(const EmEnvelope& envelope);

// Appends one index record to a box file (created when missing); *at receives its
// offset. False, with the file as it was, when it cannot be opened or written.
Q7ML_API bool AppendIndexRecord(const std::string& path, const UserBox& record, int share,
                                int32_t* at);
// Appends a user's index record to the post office's NAME.BOX or, when that cannot
// be written, to NAME.ADD, which the user's next connection merges. *path and *at
// tell where it went. False when neither took it or the name is not plain.
Q7ML_API bool AppendForUser(std::string_view name, const UserBox& record, std::string* path,
                            int32_t* at);
// Writes the deleted mark into the index record at `at` when it is a live record of
// the stamp; false otherwise.
Q7ML_API bool MarkIndexDeleted(const std::string& path, int32_t at, const EmDate& stamp,
                               int share);

}  // namespace q7

extern "C" {
// 0 delivered; 1 not delivered. A new envelope (status 16) is kept in the local
// outbox first, so an envelope that was not delivered can be sent again. The
// caller's envelope is not changed.
Q7ML_API int16_t EMLSendEnvelope(int16_t handle, EmEnvelope* envelope);
// Sends a fixed test envelope on the session: EMLSendEnvelope's result.
Q7ML_API int16_t CheckSendEnvelope(int16_t handle);
}
