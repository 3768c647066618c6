#pragma once
// Paths, directories, unique names, the file copy and the retrying shared open.
// Paths are 1251 with backslashes, as the post-office files store them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "q7ml.h"

#ifdef CopyFile
#undef CopyFile
#endif

namespace q7 {

inline constexpr int kOpenAttempts = 10;
inline constexpr size_t kCopyBlock = 16384;
inline constexpr size_t kUniqueNameMax = 118;

// directory + "\" (unless it ends in "\" or "/") + name.
Q7ML_API std::string JoinPath(std::string_view directory, std::string_view name);
// directory\MAILFIL\mNNNNNN.fil
Q7ML_API std::string MailFilePath(std::string_view directory, std::string_view digits);
Q7ML_API std::string FileNameOf(std::string_view path, bool withExtension);
// Without its dot; " " when there is none.
Q7ML_API std::string ExtensionOf(std::string_view path);
// A..Z or a..z -> 0..25, else -1.
Q7ML_API int DriveNumber(char letter);
Q7ML_API bool DirectoryExists(const std::string& path);
// Creates every missing level: 0 made or present, -1 failed.
Q7ML_API int MakeDirectoryTree(const std::string& path);
Q7ML_API int64_t FileSize(const std::string& path);
Q7ML_API int CanEnterDirectory(const std::string& path);

// A name from a pattern whose first run of "?" takes a counter's digits, for a file
// that does not exist yet. False (and an empty buffer when it has room) when the
// directory is missing or the name does not fit min(size - 1, 118) characters.
Q7ML_API bool UniqueName(const std::string& directory, const std::string& pattern,
                         char* buffer, size_t size);
// The counter is one for the library; this puts it back as at load.
Q7ML_API void ResetUniqueNameCounter();

// 1 copied; -1 source not opened, -2 destination not created, -3 short read,
// -4 short write (the destination is then deleted). Failures to open are shown.
Q7ML_API int CopyFile(const std::string& destination, const std::string& source);

// Up to 10 attempts, each reported to the debug list, one clock second apart;
// stops at once when the file does not exist. Null when every attempt failed.
Q7ML_API std::FILE* OpenShared(const std::string& path, const char* mode, int share);

}  // namespace q7
