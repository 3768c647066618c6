/*
 * Finds the plug-in modules of a folder, keeps a description of each, and loads a module again
 * whenever it is called. Scan probes each file by loading, querying and freeing it, so GetInfo can
 * later answer from the records alone. Call repeats the whole cycle of load, initialise, event and
 * unload, so a module can't rely on its own memory lasting between two calls. Switching the
 * manager off blocks GetPlugIn and FindByFile, but leaves the records in place.
 */
#include "plugman.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "a_str.h"
#include "trouble.h"
#include "wintext.h"

PlugMan* PlugManager = nullptr;

namespace {

void PlainBox(const std::string& text, const char* caption, UINT style) {
  win::ShowMessageBox(nullptr, text, caption, style);
}
void ConnectError() { PlainBox("Run-time ConnectModule error", "Plugin", MB_OK | MB_ICONSTOP); }

std::string Capitals(const std::string& text) {
  AString upper(text.c_str());
  upper.Upper();
  return upper.Val();
}

// A module's text answer: at most size - 1 bytes, terminated or not; 0 keeps the field.
void TakeText(char* field, size_t size, intptr_t answer) {
  const char* text = reinterpret_cast<const char*>(answer);
  if (!text) return;
  // The count stops at size - 1, so an answer without a terminator is never read further: a
  // 64-byte field takes at most 63 bytes.
  size_t n = 0;
  while (n < size - 1 && text[n]) ++n;
  // Clearing the whole field first supplies the terminator and removes the rest of a longer
  // earlier text.
  std::memset(field, 0, size);
  std::memcpy(field, text, n);
}

}  // namespace

PlugIn::PlugIn(const std::string& path) : path(path) {}

PlugIn::~PlugIn() { Unload(); }

void PlugIn::Load() {
  instance = LoadLibraryW(win::FileName(path).c_str());
  if (instance) return;
  char text[64];
  // The error code is taken before the box is shown, as the calls behind the box may change it.
  std::snprintf(text, sizeof text, "  (error:%d)", static_cast<int>(GetLastError()));
  PlainBox("Error loading module: " + path + text, "PlugIn", MB_OK);
}

void PlugIn::Unload() {
  if (instance) FreeLibrary(instance);
  // The null makes a second Unload do nothing, which the destructor relies on after Probe or Call.
  instance = nullptr;
}

FARPROC PlugIn::Proc(const char* export_name) const {
  return instance ? GetProcAddress(instance, export_name) : nullptr;
}

int PlugIn::QueryInfo() {
  if (!instance) {
    PlainBox("Plug not opened", "PlugIn", MB_OK);
    return 0;
  }
  auto entry = reinterpret_cast<ZVP_EntryProc>(Proc("ZVP_Entry"));
  if (!entry) return 0;
  auto ask = [entry](int selector) { return entry(ZVP_EV_QUERYINFO, selector, 0); };
  version = static_cast<int32_t>(ask(ZVP_INFO_VERSION));
  flags = static_cast<int32_t>(ask(ZVP_INFO_FLAGS));
  // The texts are copied because the answers may point into the module's own memory, which goes
  // when it is freed.
  TakeText(name, sizeof name, ask(ZVP_INFO_NAME));
  TakeText(description, sizeof description, ask(ZVP_INFO_DESCRIPTION));
  TakeText(author, sizeof author, ask(ZVP_INFO_AUTHOR));
  TakeText(text8, sizeof text8, ask(ZVP_INFO_TEXT8));
  return 1;
}

intptr_t PlugIn::InitModule(intptr_t reserved) {
  if (!QueryInfo()) {
    ConnectError();
    return 0;
  }
  auto init = reinterpret_cast<ZVP_InitModuleProc>(Proc("ZVP_InitModule"));
  if (!init) {
    PlainBox("Run-time GetProc error", "Plugin", MB_OK | MB_ICONSTOP);
    return 0;
  }
  // The module receives its record's id, the callback and its own instance handle. Scan sets the
  // first two only after the probe, and the probe doesn't initialise.
  return init(reserved, id, callback, reinterpret_cast<intptr_t>(instance));
}

intptr_t PlugIn::Entry(intptr_t event, intptr_t arg1, intptr_t arg2) {
  if (!QueryInfo()) {
    ConnectError();
    return 0;
  }
  // QueryInfo found the entry, so it is there.
  return reinterpret_cast<ZVP_EntryProc>(Proc("ZVP_Entry"))(event, arg1, arg2);
}

int PlugIn::Probe() {
  Load();
  if (!instance) return 0;
  int usable = QueryInfo();
  Unload();  // a module that failed its query is freed too, not kept for the run
  if (usable) valid = 1;
  return usable;
}

intptr_t PlugIn::Call(intptr_t event, intptr_t arg1, intptr_t arg2) {
  Load();
  InitModule(0);
  intptr_t result = Entry(event, arg1, arg2);
  // The module is freed before the result reaches the caller, so a result that points into the
  // module may no longer be valid.
  Unload();
  return result;
}

PlugMan::PlugMan(const char* directory, ZVP_MIDCallback callback)
    : directory(directory ? directory : ""), callback(callback) {
  // With the backslash in place, paths are made by simply joining folder and file name. An empty
  // folder stays empty and gives relative names.
  if (!this->directory.empty() && this->directory.back() != '\\') this->directory += '\\';
  Scan();
}

PlugMan::~PlugMan() { Clear(); }

void PlugMan::Clear() {
  for (PlugIn* plugin : plugins) delete plugin;
  plugins.clear();
}

int PlugMan::Scan() {
  // Deletes the old records, so pointers from GetPlugIn, FindByFile or GetInfo don't survive a new
  // scan.
  Clear();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(win::FileName(directory + "*.ZVP").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      // The limit is tested before the probe, so a file beyond it isn't loaded. The break still
      // passes FindClose and the sort.
      if (Count() == kMaxPlugIns) {
        InternalLogicWarning("Too many plug-in modules: the rest are left out", __LINE__,
                             "PLUGMAN.CPP");
        break;
      }
      auto* plugin = new PlugIn(Capitals(directory + win::Narrow(found.cFileName)));
      if (!plugin->Probe()) {
        delete plugin;
        continue;
      }
      plugin->callback = callback;
      // Only usable modules use up an id, and the counter isn't reset by Clear: two modules
      // numbered 1 and 2 become 3 and 4 after a second scan.
      plugin->id = nextId++;
      plugins.push_back(plugin);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  SortByName();
  return Count();
}

void PlugMan::SortByName() {
  for (size_t i = 0; i < plugins.size(); ++i) {
    for (size_t j = i + 1; j < plugins.size(); ++j) {
      // Skipping unnamed records pins them to their places while the named ones move around them:
      // "A", "", "C" becomes "C", "", "A".
      if (!plugins[i]->name[0] || !plugins[j]->name[0]) continue;
      if (std::strcmp(plugins[i]->name, plugins[j]->name) < 0) std::swap(plugins[i], plugins[j]);
    }
  }
}

PlugIn* PlugMan::GetPlugIn(int index) const {
  if (!enabled || index < 0 || index >= Count()) return nullptr;
  return plugins[index];
}

intptr_t PlugMan::GetInfo(int index, int selector) const {
  if (index < 0 || index >= Count()) return 0;
  const PlugIn* plugin = plugins[index];
  switch (selector) {
    case ZVP_INFO_VERSION: return plugin->version;
    case ZVP_INFO_FLAGS: return plugin->flags;
    case ZVP_INFO_NAME: return reinterpret_cast<intptr_t>(plugin->name);
    case ZVP_INFO_DESCRIPTION: return reinterpret_cast<intptr_t>(plugin->description);
    case ZVP_INFO_AUTHOR: return reinterpret_cast<intptr_t>(plugin->author);
    case ZVP_INFO_TEXT8: return reinterpret_cast<intptr_t>(plugin->text8);
    default: return 0;
  }
}

PlugIn* PlugMan::FindByFile(const char* file) const {
  if (!enabled || !file || !*file || std::strpbrk(file, "\\/:")) return nullptr;
  // Records hold their full path in capitals, so the wanted name gets the same folder and the same
  // treatment before the comparison.
  std::string wanted = Capitals(directory + file);
  for (PlugIn* plugin : plugins)
    if (plugin->path == wanted) return plugin;
  return nullptr;
}

int PlugMan::SetEnabled(int flag) {
  int previous = enabled;
  enabled = static_cast<int16_t>(flag);
  return previous;
}
