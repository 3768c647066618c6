#pragma once
// The remote build's connection to the mail host: the running outside mail program is asked
// for a transfer, or the program is started from the directory its settings name.
#include <cstdint>

// Bits of the mode: asked for by the user, ask first with the connect-now dialog, automatic.
enum : uint16_t { kHostByUser = 0x01, kHostAsk = 0x08, kHostAutomatic = 0x10 };

// 1 when the mail program was started or asked after the checks, 0 otherwise (the program
// was already running, a connection is being set up, "later", or a box told why). The
// network build has no host and answers 1.
int ConnectToHost(uint16_t mode);
