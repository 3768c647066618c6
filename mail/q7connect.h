#pragma once
// The connection to the post office: the user's lock file NAME.LOC, held open
// deny-write while the process works there, and the merge of NAME.ADD, the index
// records that others left for the user, into NAME.BOX. One lock per process.
#include <cstdint>
#include <ctime>
#include <string>

#include "q7ml.h"

namespace q7 {

// Results of the lock routine.
enum : int16_t {
  kLockHeld = 0,
  kLockTaken = -1,       // NAME.LOC is held elsewhere
  kLockNotCreated = -2,
  kLockAlready = -3,     // this process holds a lock already
  kLockMailProgram = -4, // MAIL.LOC is held by the mail program
};

// Kinds of work of a lock line.
enum : int { kWorkLocal = 1, kWorkRemote = 2, kWorkFax = 4, kWorkExchange = 8 };

inline constexpr char kMailProgramLock[] = "MAIL.LOC";
inline constexpr char kMailProgramClass[] = "Q7MailMDI";

// The line of NAME.LOC in code page 866, with its line end. A channel and a
// count are added when given.
Q7ML_API std::string LockLine(const std::string& name, int kind, const std::tm& when,
                              const char* channel = nullptr, int channelNumber = 0,
                              const long* count = nullptr);

// Takes the lock in the post-office directory (ending in a backslash) and merges
// NAME.ADD; a kLock... result.
Q7ML_API int16_t MailEnter(const std::string& directory, const std::string& name);
// Lets the lock file go and deletes it, when this process holds one.
Q7ML_API void MailLeave();
Q7ML_API bool LockHeld();

// Appends the whole records of NAME.ADD to NAME.BOX. NAME.ADD is held deny-read-
// write from before it is read until it is deleted, and deleted only once the box
// took every byte; on any failure the box is cut back and NAME.ADD kept. True
// when there was nothing to merge or the merge went through.
Q7ML_API bool MergeAdditions(const std::string& directory, const std::string& name);

// The library's connected flag, and its reset together with the lock.
Q7ML_API bool Connected();
Q7ML_API void ResetConnection();

}  // namespace q7
