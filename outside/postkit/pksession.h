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

// A hidden window whose messages go to TransportMessage; null where there are none.
PKWindow MakeSessionWindow();
void DestroySessionWindow(PKWindow window);

}  // namespace pk
