#pragma once
// The check of one storage file behind MENDBASE: its storages walked, their object
// counts recounted and written back, and the texts of the report (code page 1251).
// Portable: built and tested natively with basekit.
#include <cstdint>
#include <string>

#include "basekit.h"

// What one check found.
struct StorageCheck {
  // ADWH::Open's code; 50 when there is no storage file. The file is walked and written
  // only after 0 and 51 (header read, trash or index list damaged); after any other code
  // it is closed again without a write.
  int openCode = 0;
  int writeCode = 0;     // the first failure of writing a recount back or of closing
  uint32_t walked = 0;   // storages walked, damaged ones included
  uint32_t damaged = 0;  // storages whose records could not be loaded
  uint32_t lost = 0;     // the shortfalls of the recounts below the recorded counts

  bool Walked() const { return openCode == 0 || openCode == 51; }
  bool Sound() const { return Walked() && writeCode == 0; }
};

// Opens the file with an empty key, walks its storages, sets every storage's recorded
// count to its recount and closes the file. Appends one line per damaged storage and the
// number walked, or the code that kept the file from being walked, and the code of a
// failed write. A file left open by the caller stays open (its open count is kept).
StorageCheck CheckStorages(ADWH* dwh, AString* report);

// The other parts of the report, in the order MENDBASE builds it: the first line, then
// what CheckStorages appends, then the lost objects (after a walk), then the closing word
// of the final report (only that one's).
void AppendReportStart(AString* report);
void AppendLost(AString* report, const StorageCheck& check);
void AppendClosingWord(AString* report, const StorageCheck& check);

// The log line: "hh:mm - " followed by the whole report, however long.
std::string LogLine(unsigned hour, unsigned minute, const char* report);
// Appends the line to the file (created when missing) as it stands: its own line breaks
// are the report's. False when the file cannot be opened or written.
bool AppendLogLine(const char* path, const std::string& line);
