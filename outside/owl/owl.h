#pragma once
// The window class library: everything in one include.
#include "owlapp.h"
#include "owlcommdlg.h"
#include "owlcontrol.h"
#include "owldialog.h"
#include "owlframe.h"
#include "owlgdi.h"
#include "owlmenu.h"
#include "owlmisc.h"
#include "owlvalid.h"
#include "owlwindow.h"
