#pragma once
// The companion of one linked-file field window: the file's icon and label, and the
// shell verbs that open or print the file with the program the registration database
// names for its type (through the shell, the registered command or DDE). Windows only.
#include <windows.h>
#include <ddeml.h>

#include <cstdint>
#include <string>

#include "docmodel_api.h"

class TDC;
class TWindow;
class VLinkedFileInfo;

class DOCMODEL_API LinkedFile {
 public:
  // window and info stay owned by the caller and outlive this object.
  LinkedFile(TWindow* window, VLinkedFileInfo* info);
  ~LinkedFile();
  LinkedFile(const LinkedFile&) = delete;
  LinkedFile& operator=(const LinkedFile&) = delete;

  // The icon at the top centre of the field and the label under it, in the window's own
  // coordinates; without a path "<файл>" and the icon dimmed.
  void Draw(TDC& dc);
  // Runs "open" or "print" on the file: without ext through the shell; with ext by the
  // type's registered command or its DDE command.
  void DoAction(const char* verb, const char* ext);
  // Sends the DDE command to the registered program, starting it by the command line
  // when it does not answer.
  void DDEProgman(char* command, const char* commandLine, int isPrint);

  // The icon of the program registered for ext (icon 10 of the resource library when
  // none); sets the flags to 1 when nothing opens or prints the type. The caller
  // destroys the icon.
  static HICON ObtainIcon(const char* ext, int* cannotOpen, int* cannotPrint,
                          VLinkedFileInfo* info);
  static HICON GetIcon(const char* ext);
  // A copy of icon 2 of the resource library (no file linked), or null.
  static HICON NoFileIcon();
  static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conversation, HSZ a, HSZ b,
                                    HDDEDATA data, ULONG_PTR one, ULONG_PTR two);

  VLinkedFileInfo* Info;
  int16_t CannotOpen;
  int16_t CannotPrint;
  TWindow* Window;
  HICON Icon;  // owned
  std::string Label;  // name and extension of the path
  int16_t DdeReady;
  DWORD DdeInstance;
  HCONV Conversation;
  HSZ Service;
  HSZ Topic;
  PFNCALLBACK CallbackProc;

  // The object whose DoAction runs, for the DDE callback; null between actions.
  static LinkedFile* This;

 private:
  // Starts the command line's program directly (never a command interpreter); on
  // failure the beep and the start box, and false.
  bool Start(const std::string& commandLine, const char* format);
  void Box(const char* text, const char* caption, UINT style);
  void FreeDde();
};
