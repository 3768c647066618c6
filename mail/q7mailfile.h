#pragma once
// The mail-file store: attached files travel as mNNNNNN.fil in the MAILFIL directory
// of the local mail directory and of the post office. Numbers come from the shared
// counter file FILES.REC, and a name is taken only by creating its file exclusively,
// so two workstations never share one.
#include <cstdint>
#include <string>
#include <vector>

#include "q7ml.h"

namespace q7 {

inline constexpr uint32_t kMailFileLast = 999999;
inline constexpr int kMailFileCreateFailures = 21;

// A new, empty mail file in the local (or the post office's) MAILFIL, closed again.
// digits, when given, receives 7 bytes: the 6 digits and a terminator ("999999" on
// failure). False when no name could be taken.
Q7ML_API bool NewMailFile(bool local, std::string& path, char* digits);
// A new folder of its own under parent (made when missing), named letter + 6 digits;
// empty when none can be made. Making the folder is the reservation, so a name that
// another process made first is passed over.
Q7ML_API std::string MakePrivateFolder(const std::string& parent, char letter);
// Forgets the numbers seen, as at load.
Q7ML_API void ResetMailFileCounters();

// The counter step: the number after n, moved past FILES.REC's value and written back.
// once: a single open attempt (an earlier one failed during the same allocation).
Q7ML_API uint32_t NextMailFileNumber(const std::string& recordPath, uint32_t n, bool& once);

// Brings every attached file of the envelope into the local MAILFIL, packed by the
// archiver where that pays, and sets the envelope's size. 0 done; 1 when a file could
// not be brought in: then every file this call made is gone and the items are as
// they were.
Q7ML_API int16_t PackEnvelope(EmEnvelope* envelope);

// A command line from a template: each "%s" takes the next argument quoted by the
// Windows argument rules, "%%" is one "%".
Q7ML_API std::string FormatCommandLine(const std::string& pattern,
                                       const std::vector<std::string>& arguments);

}  // namespace q7
