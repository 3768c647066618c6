/*
 * Packs the library's message calls into one MessageBoxRequest and hands it to the current
 * platform, whose answer is returned. The formatting variants build their text and go on through
 * LibraryMessage, which adds the task-modal flag, the library's time limit and a cancel result on
 * timeout.
 */
#include "q7msgbox.h"

#include <cstdarg>
#include <cstdio>

#include "q7platform.h"

namespace q7 {

int MessageBoxTimed(void* owner, const std::string& text, const std::string& caption,
                    unsigned flags, int timeoutSeconds, int timeoutResult) {
  MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  request.caption = caption;
  request.flags = flags;
  request.timeoutSeconds = timeoutSeconds;
  request.timeoutResult = timeoutResult;
  return Sys().ShowBox(request);
}

int LibraryMessage(unsigned flags, const std::string& caption, const std::string& text) {
  return MessageBoxTimed(nullptr, text, caption, flags | kBoxTaskModal, kLibraryBoxTimeout,
                         kIdCancel);
}

int LibraryMessageF(unsigned flags, const std::string& caption, const char* format, ...) {
  char text[kBoxTextSize];
  va_list args;
  va_start(args, format);
  // Longer text is cut to kBoxTextSize - 1 characters plus the terminator.
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  return LibraryMessage(flags, caption, text);
}

int LibraryMessageRes(unsigned flags, unsigned captionId, unsigned textId, ...) {
  // The loaded text is the format, so its conversions must match the types and order of the
  // arguments passed.
  std::string format = Sys().LoadText(textId);
  char text[kBoxTextSize];
  va_list args;
  va_start(args, textId);
  std::vsnprintf(text, sizeof text, format.c_str(), args);
  va_end(args);
  return LibraryMessage(flags, Sys().LoadText(captionId), text);
}

}  // namespace q7
