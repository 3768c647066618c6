#pragma once
// The settings and environment record of a process that uses the data model: working
// folders, stream tags, designer options, the default font and page colour, the
// identifier generator, the system forms, the local clipboard and the printer modes.
// Built once by the program, installed with SETGLOBAL, read through GETGLOBAL.
//
// "global.dat" in the resource folder: one memory-pack record whose data is
//   int16 tag 0x474C; counted strings version and id text; int16 page x, y; grid x, y;
//   undo depth; snap to grid; reserved (1); keep tool; show rulers; 50-byte font
//   description; colour as red, green, blue; int16 script log; reserved (1); close after
//   run; 4 x int16 editor rectangle; 4 x int16 second rectangle; reserved (1); smart
//   editor; field light
#include <cstdint>

#include "a_pack.h"
#include "a_str.h"
#include "a_vector.h"
#include "docmodel_api.h"
#include "gxstream.h"
#include "vgeom.h"

class AUniqueIdent;
class PKAddress;
class TBrush;
class TDC;
class TFont;
class TModule;
class TWindow;

// The format version that forms and settings are written with.
inline constexpr char kModelVersion[] = "1.50";
inline constexpr int kSettingsTag = 0x474C;
inline constexpr int kFormTag = 0x464F;
inline constexpr int kDocumentTag = 0x444F;
inline constexpr int kSystemFormCount = 14;
inline constexpr int kDesignerBitmap = 1001;
// The longest working folder taken from the profile: the platform's path limit.
inline constexpr int kMaxPathLength = 259;

class DOCMODEL_API VGlobal {
 public:
  // Builds the record for the program whose binary is `programPath`.
  explicit VGlobal(const char* programPath);
  ~VGlobal();
  VGlobal(const VGlobal&) = delete;
  VGlobal& operator=(const VGlobal&) = delete;

  // Writes "global.dat" through a new file renamed over the old one, so a failed save
  // keeps the old settings; 1 when saved.
  int Save();
  // Reads "global.dat" when it exists; 1 when its settings were taken.
  int Load();
  // The settings record's bytes, as "global.dat" holds them inside its record.
  void WriteSettings(APack& pack) const;
  // Takes fields in order while the stream holds them; 0, changing nothing, for a wrong tag.
  int ReadSettings(APack& pack);

  // System form n, rewound for reading (the forms are loaded on first use); null outside
  // 0 to 13.
  AMemPack* GetFormStream(int n);
  void LoadForms();
  int GetFormTabs() const { return 0; }

  // Snap to the grid while SnapToGrid is set and Shift is not held.
  void GridPoint(VPoint& point) const;
  void GridRect(VRect& rect) const;
#if defined(_WIN32)
  void GridPoint(TPoint& point) const;
  void GridRect(TRect& rect) const;
#endif
  // The rules of GridPoint and GridRect on plain numbers, with the Shift state given.
  void SnapPoint(int& x, int& y, bool shift) const;
  void SnapRect(int& left, int& top, int& right, int& bottom, bool shift) const;

  AObjectPack* GetLocClipboardForRead();
  AObjectPack* GetLocClipboardForWrite();
  void HidePropSht() {}
  void RestorePropSht() {}

  // The profile's black-and-white mode, for printer contexts only (0 for any other).
  int GetPrinterBlackWhiteMode(TDC* dc);
  void SetPrinterBlackWhiteMode(int mode) { PrinterBlackWhite = static_cast<int16_t>(mode); }
  int GetPrinterTextStretchMode();
  void SetPrinterTextStretchMode(int mode) { PrinterTextStretch = static_cast<int16_t>(mode); }
  const char* HelpFileName() const;

  // Replaces DefaultFont by a font made from `font`.
  void SetDefaultFont(const VLogFont& font);

  TWindow* MainWindow;
  VPoint PageSize;
  TWindow* PropSheet;
  int16_t GridX, GridY;
  int16_t UndoDepth;
  AVector SystemForms;  // of AMemPack, owned
  int16_t LastFormNumber;
  TModule* ResModule;   // owned; null when the resource library is missing
  int16_t PropSheetShown;
  AString RootPath;
  AString ResourcePath;
  AString PicturePath;
  AString MediaPath;
  AString SystemFormsPath;
  AString TemplatePath;
  AString LinkPath;
  AString ShellNewPath;
  AString MailPath;
  AString MailTempPath;
  AString StoragePath;
  AString TempPath;
  AString DesignerHelpPath;
  AString ClientHelpPath;
  AString PluginPath;
  TWindow* ControlBar;
  AString Version;
  int16_t SnapToGrid;
  int16_t DesignerMode;
  AString IdText;
  int16_t Reserved1;
  TFont* DefaultFont;  // owned
  VLogFont DefaultLogFont;  // the description DefaultFont is made from
  int16_t FormTag;
  int16_t DocumentTag;
  int16_t SettingsTag;
  int16_t KeepTool;
  int16_t SnapLines;
  int16_t AutoScroll;
  int16_t ShowRulers;
  AUniqueIdent* IdGenerator;  // owned
  int16_t Reserved2, Reserved3;
  TBrush* DesignerBrush;  // owned
  uint32_t PageColor;
  int16_t ScriptLog;
  int16_t CloseAfterRun;
  VRect EditorRect;
  TWindow* HelpWindow;
  VRect SecondRect;
  AString ClientIniPath;
  AString KevStoragePath;
  int16_t PrinterBlackWhite;
  // 1: a document view saves to a ".fdc" file of its own; 0: it hands the document to its
  // frame (the client). Not kept in "global.dat".
  int16_t SaveMode;
  int16_t SmartEditor;
  int16_t FieldLight;
  int16_t PrinterTextStretch;
  AObjectPack LocalClipboard;
  int16_t FormsLoaded;

  static int16_t Instances;

 private:
  void BuildPaths(const char* root);
  AString SettingsFile() const;
  AString BackupFile() const;
};

extern "C" {
DOCMODEL_API VGlobal* GETGLOBAL();
// Installs `record` when none is installed, else deletes it; then loads "global.dat" into
// the installed record and counts one more user.
DOCMODEL_API void SETGLOBAL(VGlobal* record);
// One user less; the last deletes the record (saving is the caller's task).
DOCMODEL_API void DELETEGLOBAL();
DOCMODEL_API TWindow* GETGLOBALMAINWINDOW();
// Plays media folder + name asynchronously; nothing is reported when it cannot.
DOCMODEL_API void SAY(const char* name);
DOCMODEL_API int ISZUXA(PKAddress& address);
// Writes `text` without its terminator to a new file `path`: 0, or 1 after a box.
DOCMODEL_API int SCTF(const char* text, const char* path);
}

// The root folder from a working-folder value and the program's path: the drive and
// folder part of the value (up to its last backslash), else those of the program.
DOCMODEL_API AString WorkingRoot(const char* folder, const char* programPath);
