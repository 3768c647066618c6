#pragma once
// The plug-in manager: the modules "*.ZVP" of the plug-ins folder, found once by Scan,
// each loaded only for the length of one call. Texts are code page 1251.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zvp.h"

// The most records the manager keeps; further modules are left out.
inline constexpr int kMaxPlugIns = 512;
inline constexpr size_t kPlugInNameSize = 64;
inline constexpr size_t kPlugInTextSize = 1024;

class PlugIn {
 public:
  // `path` is kept as given; the manager upper-cases it. The texts start empty.
  explicit PlugIn(const std::string& path);
  ~PlugIn();  // frees the module when it is still loaded
  PlugIn(const PlugIn&) = delete;
  PlugIn& operator=(const PlugIn&) = delete;

  // Loads the module from its path; the box "Error loading module" when it cannot.
  void Load();
  void Unload();
  // QueryInfo, then ZVP_InitModule; 0 after the box when either is missing.
  intptr_t InitModule(intptr_t reserved);
  // QueryInfo, then ZVP_Entry; 0 after the box when the module is not usable.
  intptr_t Entry(intptr_t event, intptr_t arg1, intptr_t arg2);
  // Asks the loaded module the six description selectors: 1, or 0 without ZVP_Entry.
  int QueryInfo();
  // Load and QueryInfo; the module is freed either way. 1 and valid set when usable.
  int Probe();
  // The call sequence of every client call: load, initialise with 0, entry, unload.
  intptr_t Call(intptr_t event, intptr_t arg1, intptr_t arg2);

  int16_t valid = 0;
  HMODULE instance = nullptr;
  std::string path;
  int32_t id = 0;
  ZVP_MIDCallback callback = nullptr;
  int32_t version = 0;
  int32_t flags = 0;
  char name[kPlugInNameSize] = {};
  char description[kPlugInTextSize] = {};
  char author[kPlugInTextSize] = {};
  char text8[kPlugInTextSize] = {};

 private:
  FARPROC Proc(const char* export_name) const;
};

class PlugMan {
 public:
  // The folder gets a trailing backslash unless it is empty or has one; then Scan.
  PlugMan(const char* directory, ZVP_MIDCallback callback);
  ~PlugMan();
  PlugMan(const PlugMan&) = delete;
  PlugMan& operator=(const PlugMan&) = delete;

  // Lists the usable modules of the folder, ids in the order found, then sorts the
  // table by name, Z before A, unnamed records keeping their places. The count.
  int Scan();
  // Null when the manager is not enabled or the index is outside the table.
  PlugIn* GetPlugIn(int index) const;
  // Selector 1 version, 3 flags, 6/5/9/8 a pointer to name/description/author/text 8;
  // any other selector or index 0. Answers also when not enabled.
  intptr_t GetInfo(int index, int selector) const;
  // The record of a bare file name in the plug-ins folder, compared in capitals; null
  // when not enabled, when none has it, or when the name holds a separator or a drive.
  PlugIn* FindByFile(const char* file) const;
  // The previous flag.
  int SetEnabled(int flag);
  int Enabled() const { return enabled; }
  int Count() const { return static_cast<int>(plugins.size()); }
  const std::string& Directory() const { return directory; }

 private:
  void Clear();
  void SortByName();

  std::vector<PlugIn*> plugins;  // owned, in table order
  std::string directory;
  int32_t nextId = 1;
  ZVP_MIDCallback callback;
  int16_t enabled = 1;
};

// The manager that start-up made, or null.
extern PlugMan* PlugManager;
