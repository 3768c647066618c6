#pragma once
// The MID dispatcher: a fixed table of 56 MIDs over the automation objects, the hook
// manager and a few answers of its own, reached through the message interface and the
// plug-ins' callback (midiface.h). Each call resets the interface's last error first,
// except the two error queries 40 and 41.
#include <cstddef>
#include <cstdint>

#include "midiface.h"

// How an entry takes a parameter: a number, a text that must be given, or a text that
// may be 0. A text that is not null but cannot be read from here (a pointer from outside
// the process, or one into no readable memory) gives error 100 for p1, 101 for p2.
enum class MidParam : uint8_t { Number, Text, TextOrNull };

struct MidArgs;

struct MidEntry {
  int32_t mid;
  const char* name;
  MidParam p1, p2;
  LRESULT (*run)(const MidArgs& args);
};

// The table in its order.
const MidEntry* MidTable(size_t& count);

// Runs the MID; an unknown one shows the error box with its number, sets error 11 and
// answers 0.
LRESULT DispatchMID(const MidCall& call);

// Hands DispatchMID to the message interface, and the current place's handle to the
// main window's plug-in runs.
void InstallMidTable();

// The texts of MID 11 selectors 4, 5, 7 and 9.
inline constexpr char kInterfaceName[] = "Kadrel";
inline constexpr char kInterfaceTitle[] = "Q7:Papyrix, Kadrel";
inline constexpr char kInterfaceMaker[] = "Q7:Papyrix document workflow, 2000";
inline constexpr char kInterfaceInitials[] = "Q7 interface group";
