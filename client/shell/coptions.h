#pragma once
// The client's options record, one per process behind `Options`, read from and written
// back to "KD.INI" in the root folder (the settings record's ClientIniPath). The record
// starts at the object's address (MID 310 hands it to plug-ins): COptions adds no data
// and no virtual functions.
#include "kdbuild.h"
#include "optrecord.h"

class CTreeHost;

class COptions : public COptionsRecord {
 public:
  COptions();   // both fonts null, then Load
  ~COptions();  // Save, then both fonts deleted
  COptions(const COptions&) = delete;
  COptions& operator=(const COptions&) = delete;

  // Reads every key of the build's section and of "Interface"; hands "SmartDialogs" to
  // the message boxes' placement switch.
  void Load();
  // Writes the saved keys and the tree font; "TreeWidth" is first clamped to 90.
  void Save();
  // The tree font becomes "MS Sans Serif", height 8, character set 204.
  void SetDefaultTreeFont();

  // Runs the common options dialog (mode 0) or the document-work one (mode 1) over the
  // main window. On "Ok": Save, Load, and after mode 0 the tree repainted; 1. Else 0.
  // Defined with the dialogs (kddialogs).
  int16_t Edit(int16_t mode, CTreeHost* tree);

  // The options section of the build: "OptionsRemote" or "OptionsNet".
  static const char* Section();

 private:
  void ReplaceTreeFont(TFont* font);
};
static_assert(sizeof(COptions) == sizeof(COptionsRecord));

extern COptions* Options;

// "KD.INI" of the installed settings record; "kd.ini" in the current folder without one.
const char* ClientIniFile();
