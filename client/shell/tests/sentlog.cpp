// A plug-in module for the tests that records the documents the client reports as sent:
// at the start of work it hooks event 103, and each event appends the document's name and
// a line end to "SENT.LOG" of the plug-ins folder. Every line is written and the file
// closed before the event returns, so a client killed later loses none.
#include <windows.h>

#include <string>

#include "wintext.h"
#include "zvp.h"

namespace {

ZVP_MIDCallback callback = nullptr;
intptr_t ownId = 0;

constexpr intptr_t kMidGetName = 234, kMidGetConfig = 249, kConfigPlugIns = 4;
constexpr intptr_t kAfterSendDoc = 103;

std::string MidText(intptr_t mid, intptr_t p1) {
  const auto* text = reinterpret_cast<const char*>(callback ? callback(mid, p1, 0) : 0);
  return text ? text : "";
}

// Opened for appending without sharing away writes, written, flushed and closed.
bool Append(const std::string& path, const std::string& line) {
  HANDLE file = ::CreateFileW(win::FileName(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = ::WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr) &&
                     written == line.size() && ::FlushFileBuffers(file);
  ::CloseHandle(file);
  return whole;
}

void RecordSent(intptr_t handle) {
  const std::string name = MidText(kMidGetName, handle);
  const std::string folder = MidText(kMidGetConfig, kConfigPlugIns);
  if (folder.empty()) return;
  Append(folder + "SENT.LOG", (name.empty() ? "?" + std::to_string(handle) : name) + "\r\n");
}

intptr_t Describe(intptr_t selector) {
  switch (selector) {
    case ZVP_INFO_VERSION: return 15;
    case ZVP_INFO_FLAGS: return ZVP_FLAG_STARTWORK;
    case ZVP_INFO_NAME: return reinterpret_cast<intptr_t>("SentLog");
    case ZVP_INFO_DESCRIPTION: return reinterpret_cast<intptr_t>("Records the documents sent");
    default: return 0;
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) intptr_t ZVP_CALL ZVP_InitModule(intptr_t, intptr_t id, ZVP_MIDCallback midCallback,
                                                       intptr_t) {
  callback = midCallback;
  ownId = id;
  return 1;
}

__declspec(dllexport) intptr_t ZVP_CALL ZVP_Entry(intptr_t event, intptr_t arg1, intptr_t) {
  if (event == ZVP_EV_QUERYINFO) return Describe(arg1);
  if (event == ZVP_EV_STARTWORK && callback) callback(ZVP_MID_ADDHOOK, kAfterSendDoc, ownId);
  if (event == kAfterSendDoc) RecordSent(arg1);
  return 0;
}
}
