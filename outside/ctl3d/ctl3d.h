#pragma once
// The three-dimensional dialog controls library ("CTL3DV2.DLL"): a look of its own for
// the dialogs of registered applications: button-face backgrounds and sunken edges on
// edits, list boxes and combo boxes. Programs load it by name and call it through
// GetProcAddress; this header is for its tests.
#include <windows.h>

#if defined(ctl3d_EXPORTS)
#  define CTL3D_API __declspec(dllexport)
#else
#  define CTL3D_API __declspec(dllimport)
#endif

// Which controls Ctl3dSubclassDlg gives the look.
enum : WORD {
  CTL3D_BUTTONS = 0x0001,
  CTL3D_LISTBOXES = 0x0002,
  CTL3D_EDITS = 0x0004,
  CTL3D_COMBOS = 0x0008,
  CTL3D_STATICTEXTS = 0x0010,
  CTL3D_STATICFRAMES = 0x0020,
  CTL3D_ALL = 0xFFFF,
};

extern "C" {
CTL3D_API BOOL WINAPI Ctl3dRegister(HINSTANCE application);
// Ends the application's registration; its later dialogs look plain.
CTL3D_API BOOL WINAPI Ctl3dUnregister(HINSTANCE application);
// Every dialog made on the calling thread from now on gets the look, while the
// application stays registered. FALSE for an application that is not registered.
CTL3D_API BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE application);
CTL3D_API BOOL WINAPI Ctl3dUnAutoSubclass();
// Gives one dialog and its controls of the kinds in `which` the look now.
CTL3D_API BOOL WINAPI Ctl3dSubclassDlg(HWND dialog, WORD which);
}
