/*
 * Builds fault texts and appends them to a log in blocks. Text keeps plain "\n" until it is
 * written, and only the writer turns it into CR LF.
 */
#include "troublelog.h"

#include <algorithm>
#include <cstdio>

#include "shellsys.h"

std::string FaultText(const char* message, int line, const char* module) {
  char text[kFaultTextChars + 1];
  std::snprintf(text, sizeof text, "%s\t\n\nCode: %s \\ %d", message ? message : "",
                module ? module : "", line);
  return text;
}

bool WriteTroubleLog(const char* path, const char* text) {
  std::FILE* file = shellsys::Open(path, "ab");
  if (!file) return false;
  std::string block;
  std::string fault(text ? text : "");
  // Cut before the CRs are added, so the block itself may exceed 255 bytes.
  fault.resize(std::min(fault.size(), size_t(kFaultTextChars)));
  for (const char* c = fault.c_str(); *c; ++c) {
    if (*c == '\n') block += '\r';
    block += *c;
  }
  block += "\r\n\r\n- - - - - - - - - - - - - -\r\n\r\n";
  bool written = std::fwrite(block.data(), 1, block.size(), file) == block.size();
  // fclose comes first, so the file is closed even after a short write.
  return std::fclose(file) == 0 && written;
}

void InternalLogicWarning(const char* message, int line, const char* module) {
  WriteTroubleLog(kTroubleLogName, FaultText(message, line, module).c_str());
}
