#pragma once
// What the library knows of its configuration, one copy per process: filled when
// the first session loads the settings, read by the modules below it.
#include <cstdint>
#include <string>

#include "q7ml.h"

namespace q7 {

inline constexpr char kDefaultPackCommand[] = "q7pack -S -j %s %s";
inline constexpr char kDefaultUnpackCommand[] = "q7unpack -o %s %s %s";

struct MailSettings {
  std::string settingsFile;   // path of the mail settings file (q7wmail.ini)
  std::string localMailDir;   // the local mail directory
  std::string host;           // the own post office's node name
  std::string localMailFileDir;    // localMailDir\MAILFIL
  std::string userName;            // trimmed, Latin letters raised
  std::string cnfDir;              // where tb64.cnf and freg.dbf lie; empty when unknown
  std::string postOfficeDir;       // empty when unknown
  std::string postOfficeMailFileDir;
  int packing = 1;                 // [ArcParam] ARC
  std::string archiveExtensions;   // [ArcParam] ARCEXT, upper-cased
  int32_t packMinimum = 512;       // [ArcParam] ARCMIN, at least 128
  // [ArcParam] PACK and UNPACK: the archiver's command lines, "%s" for each argument.
  std::string packCommand = kDefaultPackCommand;
  std::string unpackCommand = kDefaultUnpackCommand;
  bool loaded = false;             // set by the first successful load
};

Q7ML_API MailSettings& Settings();

}  // namespace q7
