/* The interface of a client plug-in module (a DLL named "*.ZVP" in the plug-ins folder).
 * A module exports ZVP_InitModule and ZVP_Entry by these names (extern "C", no
 * decoration). Every value is pointer-sized, as a window message's parameters, because
 * some carry pointers; numbers keep their 32-bit meaning: the client sign-extends what it
 * passes and uses the low 32 bits of what it gets back. Texts are code page 1251.
 *
 * The client loads the module for each call: ZVP_InitModule, then ZVP_Entry, then the
 * module is freed, so a module keeps no data from one call to the next. */
#pragma once
#include <stdint.h>

#if defined(_WIN32)
#  define ZVP_CALL __stdcall
#else
#  define ZVP_CALL
#endif

/* The client's callback: a MID and its two parameters; the MID's answer. */
typedef intptr_t(ZVP_CALL* ZVP_MIDCallback)(intptr_t mid, intptr_t p1, intptr_t p2);

/* reserved is 0; id the plug-in's id for the hook MIDs; instance the module's handle. */
typedef intptr_t(ZVP_CALL* ZVP_InitModuleProc)(intptr_t reserved, intptr_t id,
                                              ZVP_MIDCallback callback, intptr_t instance);
typedef intptr_t(ZVP_CALL* ZVP_EntryProc)(intptr_t event, intptr_t arg1, intptr_t arg2);

/* Events passed to ZVP_Entry. */
enum {
  ZVP_EV_QUERYINFO = 10, /* arg1 a selector below; the answer as the selector says */
  ZVP_EV_HOOK_FIRST = 100, /* 100..116: hook events, after MID 241 registered them */
  ZVP_EV_HOOK_LAST = 116,
  ZVP_EV_PRESENT = 200,  /* the information dialog asks the module to present itself */
  ZVP_EV_RUN = 201,      /* arg1 the current place's handle, 0 when there is none */
  ZVP_EV_STARTWORK = 202, /* to modules whose flags have ZVP_FLAG_STARTWORK */
  ZVP_EV_ENDWORK = 203    /* to modules whose flags have ZVP_FLAG_ENDWORK */
};

/* Selectors of ZVP_EV_QUERYINFO, asked in the order 1, 3, 6, 5, 9, 8. Text answers are
 * pointers to texts that stay valid until ZVP_Entry is called again, or 0 for none; the
 * client reads at most 63 characters of the name and 1023 of the others. */
enum {
  ZVP_INFO_VERSION = 1, /* client version the module is made for: 15 means 1.5 */
  ZVP_INFO_FLAGS = 3,
  ZVP_INFO_DESCRIPTION = 5,
  ZVP_INFO_NAME = 6,
  ZVP_INFO_TEXT8 = 8,
  ZVP_INFO_AUTHOR = 9
};
enum { ZVP_FLAG_STARTWORK = 1, ZVP_FLAG_ENDWORK = 2 };

/* MIDs of the hook registrations: p1 the hook event, p2 the module's id. */
enum { ZVP_MID_ADDHOOK = 241, ZVP_MID_REMOVEHOOK = 242 };
