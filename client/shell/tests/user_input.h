#pragma once
// Real user input through the system's input queue, for the client's GUI tests: the pointer
// at a screen point, its buttons, and keys.
#include <windows.h>

// The absolute input coordinate of a screen pixel: this form lands on every pixel exactly.
inline LONG InputCoordinate(int pixel, int screenSize) { return LONG(pixel * 65536 / screenSize + 1); }

// Moves the pointer to the screen point and, in the same event, makes the button changes
// (MOUSEEVENTF_LEFTDOWN, ...; 0 only moves).
inline void MouseAt(DWORD buttons, POINT at) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = buttons | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input.mi.dx = InputCoordinate(at.x, ::GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = InputCoordinate(at.y, ::GetSystemMetrics(SM_CYSCREEN));
  ::SendInput(1, &input, sizeof input);
}

// Button changes where the pointer is.
inline void MouseButtons(DWORD buttons) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = buttons;
  ::SendInput(1, &input, sizeof input);
}

inline void KeyState(WORD key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ::SendInput(1, &input, sizeof input);
}

// The key down and up in one go.
inline void PressKey(WORD key) {
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = key;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, inputs, sizeof(INPUT));
}
