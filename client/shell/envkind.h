#pragma once
// The kinds of received envelopes, told by their first file, and the room check before
// one is received.
#include <cstdint>

#include "a_str.h"
#include "a_vector.h"

// Kinds by the first file's name (searched in the upper-cased full path).
enum EnvelopeKind : int {
  kEnvUnknown = -1,
  kEnvDocument = 1,       // "KD_SEND.TMP"
  kEnvForm = 2,           // "NEWSS.FRM"
  kEnvLetter = 3,         // plain mail, or an envelope without files
  kEnvReceipt = 4,        // "RECEIPT.TMP"
  kEnvServerMessage = 5,  // "ARD10.TMP", meant for the document server
  kEnvCommand = 6,        // "CSC10.TMP"
  kEnvClientItem = 7,     // "KD2KD.TMP"
};

// The path in capitals (code page 1251).
AString UpperPath(const char* path);
// The kind of a first file's path; kEnvUnknown when it names none of the kinds.
int ClassifyFirstFile(const char* path);
// The kind of an envelope from the mail library's plain-mail answer and its files
// (AString* paths, the first file first).
int ClassifyFiles(bool plainMail, const AVector& files);

// True when the drive of `folder` has room for `bytes`: whole kilobytes of the envelope
// against whole kilobytes free, in 64 bits. A drive whose space cannot be learned counts
// as having room (the mail transport checks its own margin when it copies).
bool HasRoomFor(uint32_t bytes, const char* folder);
