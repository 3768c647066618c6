#pragma once
// The session table and the configuration that every session of the process
// shares. Handles run from 1 to 15 and are handed out in turn; a stopped entry is
// free again. Lookups with an unknown handle give 0 (null for the directory).
#include <cstdint>
#include <string>

#include "q7ml.h"

class TAdrDictionary;

namespace q7 {

inline constexpr int kSessionCount = 15;
enum : int16_t { kUserOrdinary = 1, kUserRelay = 4 };

Q7ML_API bool SessionValid(int16_t handle);
Q7ML_API EmWindow SessionWindow(int16_t handle);
Q7ML_API int16_t SessionUserType(int16_t handle);
Q7ML_API int16_t SessionState(int16_t handle);
Q7ML_API void SetSessionState(int16_t handle, int16_t state);
// Entries with a state other than 0, stopped ones included.
Q7ML_API int ConnectedSessions();
Q7ML_API const char* SessionDirectory(int16_t handle);

// The library's address book: made at the first load that knows the local mail
// directory, null before.
Q7ML_API TAdrDictionary* Dictionary();

// Reads the settings, makes the local directories, reads the post-office
// configuration and checks the login; false, with the messages shown, when any
// of it fails. The password serves the login only and is cleared after it.
Q7ML_API bool LoadConfiguration(EmWindow window, const char* settingsPath);

// Puts sessions, configuration, connection, lock and address book back as they
// are when the library is loaded.
Q7ML_API void ResetLibraryState();

}  // namespace q7
