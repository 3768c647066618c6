#pragma once
// What the library knows of its configuration, one copy per process: filled when
// the first session loads the settings, read by the modules below it.
#include <string>

#include "q7ml.h"

namespace q7 {

struct MailSettings {
  std::string settingsFile;   // path of the mail settings file (q7wmail.ini)
  std::string localMailDir;   // the local mail directory
  std::string host;           // the own post office's node name
};

Q7ML_API MailSettings& Settings();

}  // namespace q7
