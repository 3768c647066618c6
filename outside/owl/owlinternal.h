#pragma once
// Shared between the library's own sources; not part of its interface.
#include "owlwindow.h"

HINSTANCE OwlInstance();  // windows of the library's classes are registered with it
void OwlSetCreatingWindow(TWindow* window);  // the object that the next new window binds to
TWindow* OwlCreatingWindow();

// The id of the first MDI child in the window menu; items from it on belong to the system.
constexpr uint kFirstMDIChild = 0xFF00;

// Frees a menu bar whose popups belong to someone else.
void OwlFreeSharedBar(HMENU bar);
