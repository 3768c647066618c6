/* The client's message interface for external modules and plug-ins: the messages to the
 * main window (class "Q7Papyrix"), their sub-codes, the MIDs and the records that travel
 * behind MID parameter 2. Built for x86_64: every parameter and result is pointer-sized
 * (LPARAM, LRESULT); numbers keep their 32-bit meaning (the client takes the low 32 bits,
 * signed, and sign-extends what it answers). Texts are code page 1251.
 *
 * Pointer parameters and results cross only inside the client's process: through the
 * plug-in callback (zvp.h) or a message sent from the client's own thread. A message that
 * was posted, or sent from another thread or program, gets the parameter error of each
 * pointer parameter (100, 101; KD_PlugInRun answers -1) and 0 for a pointer result; its
 * numeric MIDs work. */
#pragma once
#include <stdint.h>

/* Window message KD_MIDInterface: wParam a sub-code, lParam its value. */
enum {
  KD_MIDInterface = 1644,
  KD_MIDParam1 = 1646, /* lParam becomes MID parameter 1; answers 0 */
  KD_MIDParam2 = 1647, /* lParam becomes MID parameter 2; answers 0 */
  KD_MIDCall = 1648    /* runs the MID lParam with the staged parameters; its answer */
};

/* Window message KD_PlugInCall: runs a plug-in module of the plug-ins folder by its bare
 * file name (lParam) with event argument 1 and arguments 2 and 3; -1 while plug-ins are
 * off (for every sub-code) or when no module has that file name. */
enum {
  KD_PlugInCall = 1624,
  KD_PlugInArg1 = 1625,
  KD_PlugInArg2 = 1626,
  KD_PlugInArg3 = 1627,
  KD_PlugInRun = 1628
};

/* The MIDs. p1 and p2 are the parameters; a handle is a place's run-time handle. */
enum {
  MID_GetInterfaceInfo = 11,   /* p1 1, 2 numbers; 4, 5, 7, 9 static texts */
  MID_GetLastError = 40,       /* neither error query resets the last error */
  MID_GetLastErrorString = 41, /* p1 a code */
  MID_DocCreateFrom = 210,     /* p1 form file path, p2 document name or 0 */
  MID_DocSend = 211,           /* p1 handle (0: the selection), p2 send mode */
  MID_DocSendTo = 212,         /* p1 handle, p2 a KDSendToRecord */
  MID_DocSetField = 213,       /* p1 handle, p2 a KDFieldRecord */
  MID_DocGetField = 214,       /* p1 handle, p2 field caption */
  MID_DocSaveToFile = 215,     /* p1 handle, p2 file path */
  MID_DocLoadFrom = 216,       /* p1 handle, p2 file path */
  MID_FolderGetDocumentCount = 217,
  MID_FolderGetSubFolderCount = 218,
  MID_FolderGetDocumentHandle = 219,  /* p1 folder handle, p2 index */
  MID_FolderGetSubFolderHandle = 220, /* p1 folder handle, p2 index */
  MID_DeleteByHandle = 221,           /* p1 handle, p2 delete flags */
  MID_FolderDeleteAll = 222,          /* p1 folder handle, p2 0x10 documents, 0x20 folders */
  MID_DocSaveDocument = 223,          /* p1 handle, 0: the explorer's open document */
  MID_GetCurrent = 224,
  MID_SetCurrent = 225,
  MID_FindFolder = 226,   /* p1 name */
  MID_FindDocument = 227, /* p1 name */
  MID_CreateNewDocument = 228,
  MID_Select = 229,          /* p1 handle, p2 -1 toggles, 0 clears, 1 sets the mark */
  MID_OpenFolder = 230,      /* p1 handle, p2 -1 toggles, 0 collapses, 1 expands */
  MID_CreateNewFolder = 231, /* p1 name or 0, p2 parent folder handle or 0 */
  MID_SetName = 232,         /* p1 handle, p2 new name */
  MID_GetName = 234,
  MID_PrintDocument = 235,
  MID_SetStatusBarString = 236, /* p1 text */
  MID_MessageBox = 237,         /* p1 text, p2 message-box style */
  MID_InputBox = 238,           /* p1 prompt, p2 caption */
  MID_Beep = 239,
  MID_Ping = 240,
  MID_AddHook = 241,    /* p1 hook event, p2 plug-in id */
  MID_RemoveHook = 242, /* p1 hook event, p2 plug-in id */
  MID_GetMailInfo = 243, /* 243 the user's mail address, 244 the user's name */
  MID_Receive = 245,
  MID_GetItemType = 246,
  MID_GetItemStatus = 247,
  MID_MoveTo = 248,    /* p1 place handle, p2 target folder handle */
  MID_GetConfig = 249, /* p1 1 root, 3 resources, 4 plug-ins folder, 50 main window */
  MID_GetArgc = 250,
  MID_GetArgv = 251, /* p1 index */
  MID_SetItemStatus = 252,
  MID_DocCreateCopy = 253,
  MID_DocReturnDoc = 254,
  /* 300 main frame, 301 MDI client, 302 tree window, 303 its explorer, 304 the explorer's
   * document view: window handles; 305 the tree window object's address */
  MID_GetWindowHandle = 300,
  /* 310 the options record (optrecord.h), 311 the document database, 312 the plug-in
   * manager: the objects' addresses */
  MID_GetObjectPointer = 310
};

/* Behind p2 of MID_DocSendTo. */
typedef struct KDSendToRecord {
  const char* address;
  int16_t mode;
} KDSendToRecord;

/* Behind p2 of MID_DocSetField. */
typedef struct KDFieldRecord {
  const char* field;
  const char* value;
} KDFieldRecord;
