#pragma once
// The options record as plug-ins see it through MID 310: the fields in this order and
// these widths, little-endian, pointers native and naturally aligned.
//
//   offset  size  field
//        0    50  reserved, never read or written
//       50  37x2  integer options (int16), in the order below
//      124 5x128  Caption, StartLogo, DesktopLogo, SpecialFor, PlugInF11 (zero-terminated)
//      764     2  reserved
//      768     8  tree font (TFont*, owned)
//      776     8  bold tree font (TFont*, owned; null until the tree window sets it)
#include <cstddef>
#include <cstdint>

class TFont;

inline constexpr int kOptionTextSize = 128;

struct COptionsRecord {
  char Reserved[50];
  int16_t SysSupervisor;  // "sys.Supervisor"
  int16_t SysDebug;       // "sys.Debug"
  int16_t NotifyServerOnStart;
  int16_t NotifyServerOnExit;
  int16_t FastPreview;
  int16_t CheckModifyTimeOut;
  int16_t TimeOutInSeconds;
  int16_t DeleteMailReceiptors;
  int16_t ConfirmDel;
  int16_t ConfirmExit;
  int16_t ConfirmSWRestore;
  int16_t LockCreateinRoot;
  int16_t ClearTrashByExit;
  int16_t SmartDialogs;
  int16_t ReceiveQ7Mail;
  int16_t CreateQ7MailCopy;
  int16_t AutoGetMail;
  int16_t ReceiveOnStart;
  int16_t ShowTreeDocuments;
  int16_t DeleteReceiptors;
  int16_t AutoSaveTimeOut;
  int16_t AutoSaveTimeOutMode;
  int16_t PlugIns;
  int16_t PlugInsHook;
  int16_t InControlMessage;
  int16_t InControlList;
  int16_t InControlTimeOut;
  int16_t InControlTimeOutMode;
  int16_t IncomingMessage;
  int16_t InComingList;
  int16_t CheckMailTimeOut;
  int16_t CheckMailTimeOutMode;
  int16_t ViewTable;
  int16_t DocFirst;
  int16_t TotalSendingCount;
  int16_t ControlBarPos;
  int16_t TreeWidth;
  char Caption[kOptionTextSize];
  char StartLogo[kOptionTextSize];
  char DesktopLogo[kOptionTextSize];
  char SpecialFor[kOptionTextSize];
  char PlugInF11[kOptionTextSize];
  char Reserved2[2];
  TFont* TreeFont;
  TFont* BoldTreeFont;
};

static_assert(offsetof(COptionsRecord, SysSupervisor) == 50);
static_assert(offsetof(COptionsRecord, TreeWidth) == 50 + 36 * 2);
static_assert(offsetof(COptionsRecord, Caption) == 124);
static_assert(offsetof(COptionsRecord, PlugInF11) == 124 + 4 * 128);
static_assert(offsetof(COptionsRecord, Reserved2) == 764);
static_assert(offsetof(COptionsRecord, TreeFont) == 764 + 2 + (sizeof(void*) == 8 ? 2 : 0));
