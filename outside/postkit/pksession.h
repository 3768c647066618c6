#pragma once
// The session's own window, made by the platform half: the transport reports to it,
// and it passes to the session what the client may see.
#include <cstdint>

#include "postkit.h"

class TAdrDictionary;

namespace pk {

// The session's answer to a message of the transport.
intptr_t TransportMessage(unsigned message, intptr_t lParam);

// The addressees' records: from the opened address book, else the session's book.
void Resolve(const EmAddressItemArray* typed, EmAddressItemArray** result);
// The opened address book, or null.
TAdrDictionary* OpenBook();
// The opened address book, else the session's book; null before either.
TAdrDictionary* Book();
// A plain letter whose file "q7mail.txt" holds the body: 1 when the transport holds
// it, 0 without a session or addressee or when not sent. Texts in 1251.
int SendPlainLetter(const PKAddress& to, const char* subject, const char* body);
// The window that owns the scripts' dialogs: the active one (Windows).
PKWindow DialogParent();

// A hidden window whose messages go to TransportMessage; null where there are none.
PKWindow MakeSessionWindow();
void DestroySessionWindow(PKWindow window);

}  // namespace pk
