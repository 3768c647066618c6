// The last-error record, the log file, the monitor switch and the heap self-test.
// All of it is per process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "a_file16.h"
#include "a_internal.h"
#include "a_pack.h"
#include "a_str.h"
#include "platform.h"

namespace {
const char* const A_MODULE = "A_FILE16";

// Both pointers stay null until INITLASTERROR and CREATELOGFILE fill them, and the functions below
// own the objects.
ALastError* lastError = nullptr;
AFile16* logFile = nullptr;
int16_t monitoring = 0;

// Makes the record on first use, so the exported functions also work when nothing has called
// INITLASTERROR yet.
ALastError& Record() {
  if (!lastError) INITLASTERROR();
  return *lastError;
}
}  // namespace

ALastError::ALastError() : code_(0), text_(new AString) {}

ALastError::ALastError(long code, const char* text)
    : code_(static_cast<int32_t>(code)), text_(new AString(text ? text : "")) {}

// Copies the string itself, not the pointer: each record deletes its own text_, so a shared one
// would be deleted twice.
ALastError::ALastError(const ALastError& other)
    : AObject(other), code_(other.code_), text_(new AString(*other.text_)) {}

ALastError& ALastError::operator=(const ALastError& other) {
  if (this != &other) {
    AObject::operator=(other);
    code_ = other.code_;
    *text_ = *other.text_;
  }
  return *this;
}

ALastError::~ALastError() { delete text_; }

void ALastError::Pack(APack* pack) const {
  if (!pack) return;
  pack->WriteLong(code_);
  text_->Pack(pack);
}

void ALastError::UnPack(APack* pack) {
  if (!pack || !pack->IsValid()) {
    SetValid(0);
    return;
  }
  // ReadLong leaves its target alone when the read fails, so starting from code_ keeps the old
  // code in that case.
  long code = code_;
  pack->ReadLong(code);
  code_ = static_cast<int32_t>(code);
  text_->UnPack(pack);
}

// The file form is the code alone, lowest byte first: 258 is stored as 02 01 00 00. Pack writes
// the text as well.
void ALastError::Save(AFile16* file) const {
  if (!file) return;
  unsigned char bytes[4];
  uint32_t value = static_cast<uint32_t>(code_);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  file->Put(bytes, 4);
}

void ALastError::Load(AFile16* file, long) {
  if (!file) return;
  unsigned char bytes[4];
  if (file->Get(bytes, 4) != 4) {
    SetValid(0);
    return;
  }
  code_ = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                               static_cast<uint32_t>(bytes[3]) << 24);
}

void ALastError::Set(long code, const char* text) {
  code_ = static_cast<int32_t>(code);
  *text_ = text ? text : "";
  // The monitor text is bounded: a longer error text is cut to fit.
  char line[255];
  // The code is printed as unsigned 32 bits, so -1 appears as 4294967295. It follows the text, so
  // a text of 252 characters or more leaves no room for it.
  std::snprintf(line, sizeof line, "%s, %lu", text_->Val(),
                static_cast<unsigned long>(static_cast<uint32_t>(code_)));
  // Sent whatever ENABLEMONITORING has set; that switch gates MONITOR alone.
  APlatform::Current().SendMonitor(kErrorMonitorTitle, line);
}

void ALastError::Reset() {
  code_ = 0;
  *text_ = "";
}

const char* ALastError::GetText() const { return text_->Val(); }

// A later call clears the existing record instead of replacing it, so references from Record stay
// good.
extern "C" void INITLASTERROR() {
  if (lastError)
    lastError->Reset();
  else
    lastError = new ALastError;
}

extern "C" void SETLASTERROR(long code, const char* text) { Record().Set(code, text); }

extern "C" void RESETLASTERROR() { Record().Reset(); }

extern "C" long GETLASTERRORCODE() { return Record().GetCode(); }

extern "C" const char* GETLASTERRORINFO() { return Record().GetText(); }

extern "C" void CREATELOGFILE(const char* name) {
  delete logFile;
  logFile = new AFile16(name, 0);
  logFile->Create();
}

// Opens and closes the log around each text and adds no line end. Without an earlier CREATELOGFILE
// the text is silently dropped.
extern "C" void WRITETOLOGFILE(const char* text) {
  if (!logFile || !text) return;
  if (logFile->Open() != AFile16::kOk) return;
  if (logFile->Seek(0, 2) >= 0) logFile->Put(text, static_cast<long>(std::strlen(text)));
  logFile->Close();
}

extern "C" void ENABLEMONITORING(int on) { monitoring = on ? 1 : 0; }

extern "C" void MONITOR(const char* title, const char* text) {
  if (!monitoring || !title || !text) return;
  APlatform::Current().SendMonitor(title, text);
}

extern "C" int CHECKMEM() {
  for (int i = 0; i < 100; ++i) {
    // Maps 15 random bits to a size from 1 to 10000: 0 gives 1, 16384 gives 5001, 32767 gives
    // 10000.
    std::size_t size = static_cast<std::size_t>((std::rand() & 0x7FFF) * 10000L / 32768 + 1);
    void* block = AReallocate(nullptr, size);
    if (!block) {
      A_REPORT(A_MODULE, 2);
      return 0;
    }
    std::memset(block, 0xA5, size);
    std::free(block);
  }
  return 1;
}
