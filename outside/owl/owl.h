#pragma once
// The window class library: everything in one include.
//
// What callers may rely on and must keep:
// - Texts taken and given are code page 1251; positions in edit texts are 1251 bytes.
// - A window object with a parent is in its parent's child list and is deleted with it;
//   a window closed by WM_CLOSE (CloseWindow, ShutDownWindow) deletes its own object,
//   so such windows and modeless dialogs are made with new. The main window belongs to
//   the application. A modal dialog (Execute) is never deleted by the library.
// - Child objects with wfAutoCreate (the default) get their windows in the parent's
//   SetupWindow; controls made with a dialog item id are bound to that item.
// - Response tables: a class's table is searched first, then its bases' (the DEFINE_
//   RESPONSE_TABLEn order); a message nobody answers gets DefaultProcessing.
// - Menu commands go from the focus window up to the frame, then to the application; a
//   menu item that nobody handles is greyed when its popup opens.
// - A missing dialog template, menu or bitmap gives -1 from Execute, false from Create or
//   AssignMenu, and objects with IsOK false; nothing throws for them.
#include "owlapp.h"
#include "owlcommdlg.h"
#include "owlcontrol.h"
#include "owldecframe.h"
#include "owldialog.h"
#include "owlfloatframe.h"
#include "owlframe.h"
#include "owlgadget.h"
#include "owlgadgetwin.h"
#include "owlgdi.h"
#include "owllayout.h"
#include "owlmenu.h"
#include "owlmisc.h"
#include "owlpreview.h"
#include "owlprint.h"
#include "owlvalid.h"
#include "owlwindow.h"
