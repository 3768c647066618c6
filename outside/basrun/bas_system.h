#pragma once
// What the vocabulary needs of the platform: files by 1251 names, programs, sound and
// devices. One implementation per platform in bas_system.cpp.
#include <cstdint>
#include <cstdio>
#include <string>

class TWindow;

namespace bas::sys {

std::FILE* OpenFile(const std::string& path, const char* mode);
// Creates a new empty file; false when it exists already or cannot be made.
bool CreateExclusive(const std::string& path);
bool TruncateFile(std::FILE* file);
std::string TempFolder();        // ends with a separator

// Starts a program from its command line without a shell: > 31 started, else a code.
int Exec(const std::string& commandLine);
// -1 when the platform has no such device service.
int Mci(const std::string& command, std::string& answer);
int Sound(const std::string& file);
void Beep(int kind);
// A plain box when no message-box library is installed; -1 when there is none here.
int PlainMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                    unsigned style);

}  // namespace bas::sys

namespace bas::clock {

// Times are the foundation's moments, seconds since 00:00:00 of 1 January 1901, Greenwich;
// the local parts follow the zone and summer time that TBorlandTime holds.
struct Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, weekDay = 0;
};
double Now();
bool Split(double seconds, Parts& local);
bool Join(const Parts& local, double& seconds);  // false for an invalid date or time

}  // namespace bas::clock
