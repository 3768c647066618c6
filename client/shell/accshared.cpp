/*
 * Keeps one last-error code and one result buffer as file-level state shared by the automation
 * objects. Failures go through acc::Fail, which records the code and gives the 0 that the caller
 * returns; texts go out through acc::Hand, which copies them into the buffer. AllocateResultBuffer
 * has to succeed before a text can be handed out, and after FreeResultBuffer Hand answers null
 * again.
 */
#include "accshared.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "acctexts.h"
#include "dbman.h"
#include "placetree.h"
#include "treewindow.h"
#include "wintext.h"

namespace {

long lastError = kAccNoError;
char* resultBuffer = nullptr;

struct ErrorEntry {
  long code;
  const char* text;
};

// In the order callers have always read it, ended by a null text.
constexpr ErrorEntry kErrorTable[] = {
    {kAccNoError, "No error"},
    {kAccUnknownCode, "Unknown error code"},
    {kAccBadVersion, "Invalid version"},
    {kAccBadMid, "Invalid MID, function not supported"},
    {kAccBadParam1, "Parameter 1 not valid"},
    {kAccBadParam2, "Parameter 2 not valid"},
    {kAccBadParam3, "Parameter 3 not valid"},
    {kAccBadObject, "Object not valid"},
    {kAccBadHandle, "Invalid handle"},
    {kAccNotFound, "Handle not found"},
    {kAccNoFile, "File not found"},
    {kAccFileCreate, "File create error"},
    {kAccFileOpen, "File open error"},
    {0, nullptr},
};

}  // namespace

long InterfaceLastError() { return lastError; }
void SetInterfaceLastError(long code) { lastError = code; }

const char* InterfaceErrorText(long code) {
  // The scan stops at the null text, not at a code, because the closing entry shares code 0 with
  // "No error"; an unlisted code such as 50 runs to the end.
  for (const ErrorEntry* entry = kErrorTable; entry->text; ++entry)
    if (entry->code == code) return entry->text;
  return nullptr;
}

bool AllocateResultBuffer() {
  // A second call keeps the existing buffer, so pointers already handed out stay good.
  if (!resultBuffer) resultBuffer = new (std::nothrow) char[kAccBufferSize]();
  if (!resultBuffer)
    win::ShowMessageBox(nullptr, kAccNoBufferText, kAccNoBufferCaption, MB_OK | MB_ICONSTOP);
  return resultBuffer != nullptr;
}

void FreeResultBuffer() {
  delete[] resultBuffer;
  resultBuffer = nullptr;
}

char* ResultBuffer() { return resultBuffer; }

namespace acc {

long Fail(long code) {
  lastError = code;
  return 0;
}

CTreeWindow* Tree() { return DBMan ? CTreeWindow::Active : nullptr; }

CPlace* FindPlace(long handle) {
  return Tree() ? PlaceTree.FindPlaceByHandle(static_cast<uint32_t>(handle)) : nullptr;
}

std::string TextWithin(const char* text, size_t limit) {
  return text ? std::string(text, strnlen(text, limit)) : std::string();
}

void ClearBuffer() {
  if (resultBuffer) std::memset(resultBuffer, 0, kAccBufferSize);
}

const char* Hand(const char* text) {
  if (!resultBuffer) return nullptr;
  // One byte is held back for the terminator, so at most 32751 characters are copied; a null text
  // gives an empty string.
  const size_t length = text ? strnlen(text, kAccBufferSize - 1) : 0;
  // memmove, since the text may itself lie in the result buffer and overlap the destination.
  if (length) std::memmove(resultBuffer, text, length);
  resultBuffer[length] = '\0';
  return resultBuffer;
}

}  // namespace acc
