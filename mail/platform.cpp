/*
 * Routes system services through one replaceable Platform object: Sys() gives the one last set, or
 * the build's default while none is.
 */
#include "q7platform.h"

#include <cerrno>
#include <cstdint>

#include "q7files.h"

namespace q7 {
namespace {

// Borrowed, not owned: it must outlive its use here.
Platform* current = nullptr;

}  // namespace

Platform::~Platform() = default;

// Defaults that fail, for platforms without these services.
std::FILE* Platform::CreateNew(const std::string&, int, int* error) {
  *error = EACCES;
  return nullptr;
}
bool Platform::RemoveFolder(const std::string&) { return false; }
// Free space that cannot be determined reads as unlimited.
uint64_t Platform::FreeSpace(const std::string&) { return UINT64_MAX; }
void Platform::Wait(unsigned) {}
uint16_t Platform::RunPacker(const std::string&) { return 0xFFFF; }
uint16_t Platform::RunUnpacker(const std::string&) { return 0xFFFF; }

std::string MailIniDirectory() { return Sys().WinIniString("Q7WMail", "MailINI", ""); }

// No directory gives no path, rather than a bare file name.
std::string MailSettingsIn(const std::string& directory) {
  return directory.empty() ? std::string() : JoinPath(directory, "q7wmail.ini");
}

Platform& Sys() { return current ? *current : DefaultPlatform(); }

// Null brings back the default platform.
void SetPlatform(Platform* platform) { current = platform; }

}  // namespace q7
