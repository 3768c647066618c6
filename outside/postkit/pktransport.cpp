// The session half of the mail library. The transport's session interface is not yet
// reachable from this library, so every call answers as the library does when the
// transport cannot be started: it never claims a session, a sent envelope or a file.
#include "a_vector.h"
#include "postkit.h"

int InitMail(PKWindow, const char*, int) { return 0; }

void DoneMail() {}

int OpenAddressBook(const char*) { return 0; }

void CloseAddressBook() {}

void GetServerAddress(PKAddress* out) {
  if (out) out->Clear();
}

PKEnvelope::PKEnvelope() = default;

PKEnvelope::PKEnvelope(AVector& files, const PKAddress& to, int kind, const char* subject)
    : Subject(subject ? subject : ""), to_(to), kind_(kind) {
  for (int i = 0; i < files.Count(); ++i) {
    const auto* path = dynamic_cast<const AString*>(files[static_cast<short>(i)]);
    if (path) files_.push_back(*path);
  }
}

PKEnvelope::~PKEnvelope() = default;

int PKEnvelope::Send() { return 0; }

void PKEnvelope::GetFiles(AVector*) const {}
