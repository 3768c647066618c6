/*
 * Keeps one shared MailSettings, built on first use, handed out by reference.
 */
#include "q7config.h"

namespace q7 {

MailSettings& Settings() {
  static MailSettings settings;
  return settings;
}

}  // namespace q7
