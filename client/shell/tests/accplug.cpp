// A plug-in module that links against the client program's import library and drives the
// exported automation objects when it is run (event 201): it makes and finds a folder,
// names it, reads back errors and settings, and writes what it saw, one line a call, to
// "accplug.txt" in the client's working folder.
#include <cstdint>
#include <cstdio>
#include <string>

#include "automation.h"
#include "zvp.h"

namespace {

std::string Text(const char* text) { return text ? text : "(null)"; }

intptr_t Run() {
  accKadrel kadrel;
  const std::string root = Text(reinterpret_cast<const char*>(kadrel.GetConfig(1, 0)));
  FILE* out = std::fopen((root + "accplug.txt").c_str(), "wb");
  if (!out) return 0;
  const long folder = kadrel.CreateNewFolder("Module folder", 0);
  std::fprintf(out, "found %d\n", kadrel.FindFolder("Module folder") == folder && folder != 0);
  {
    accFolder bound(folder);
    std::fprintf(out, "correct %d\n", bound.IsCorrect());
    bound.SetName("Renamed by module");
    std::fprintf(out, "name %s\n", Text(bound.GetName()).c_str());
    std::fprintf(out, "documents %d\n", bound.GetDocumentCount());
  }
  {
    accDocument notADocument(folder);
    std::fprintf(out, "bind error %ld\n", kadrel.GetLastError());
    const long copied = notADocument.CreateCopy();
    std::fprintf(out, "copy %ld error %ld\n", copied, kadrel.GetLastError());
  }
  std::fprintf(out, "text %s\n", Text(kadrel.GetLastErrorString(kadrel.GetLastError())).c_str());
  std::fprintf(out, "argv0 %s\n", Text(kadrel.GetArgv(0, 0)).c_str());
  std::fprintf(out, "type %ld\n", kadrel.GetItemType(folder, 0));
  std::fclose(out);
  return folder;
}

}  // namespace

extern "C" __declspec(dllexport) intptr_t ZVP_CALL ZVP_InitModule(intptr_t, intptr_t,
                                                                   ZVP_MIDCallback, intptr_t) {
  return 1;
}

extern "C" __declspec(dllexport) intptr_t ZVP_CALL ZVP_Entry(intptr_t event, intptr_t arg1, intptr_t) {
  if (event == ZVP_EV_QUERYINFO)
    return arg1 == ZVP_INFO_NAME ? reinterpret_cast<intptr_t>("Automation test") : 0;
  return event == ZVP_EV_RUN ? Run() : 0;
}
