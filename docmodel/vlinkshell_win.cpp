// The linked file's program lookup, icon and shell verbs.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <vector>

#include "owlapp.h"
#include "owlwindow.h"
#include "packrun.h"
#include "vglobal.h"
#include "vlinkcmd.h"
#include "vlinkfile.h"
#include "vlinkreg.h"
#include "vlinkshell.h"
#include "wintext.h"

// Set for the length of one DoAction, because the DDE callback receives no object pointer.
LinkedFile* LinkedFile::This = nullptr;

namespace {

// "ОШИБКА ! Невозможно запустить\n%s\nКод ошибки=%d." and "Ошибка при запуске!" in code
// page 1251.
const char kStartFailed[] =
    "\xCE\xD8\xC8\xC1\xCA\xC0 ! \xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE "
    "\xE7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xFC\n%s\n\xCA\xEE\xE4 \xEE\xF8\xE8\xE1\xEA\xE8=%d.";
const char kStartCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5!";
const char kCannotDo[] = "Can't do this function";
const char kCannotDoCaption[] = "Error!";

constexpr int kNoFileIcon = 2;
constexpr int kNoProgramIcon = 10;
// How long a started program may take to wait for input (and so to answer DDE).
constexpr DWORD kStartIdleMs = 10000;

// A copy of an icon of the resource library, or null without one.
HICON ResourceIcon(int id) {
  VGlobal* settings = GETGLOBAL();
  if (!settings || !settings->ResModule) return nullptr;
  HICON shared = settings->ResModule->LoadIcon(TResId(id));
  // LoadIcon returns a shared icon that must not be destroyed; the copy can be, as callers do with
  // DestroyIcon.
  return shared ? CopyIcon(shared) : nullptr;
}

HICON FirstIcon(const std::wstring& file) {
  HICON icon = ExtractIconW(GetModuleHandleW(nullptr), file.c_str(), 0);
  // ExtractIconW returns 1 for a file that is no program, library or icon file, so that value is
  // turned into null.
  return icon == reinterpret_cast<HICON>(1) ? nullptr : icon;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The program file of a command's first word: a bare name along the search path. Only
// programs (.exe) start: anything else would go to a command interpreter.
std::wstring ResolveProgram(const std::string& name, DWORD& error) {
  std::wstring wide = win::Wide(name), found;
  if (name.find_first_of("\\/:") != std::string::npos) {
    if (IsFile(wide)) found = wide;
  } else {
    wchar_t buffer[MAX_PATH * 2];
    // The extension ".exe" is added only to a name that has none.
    const DWORD n = SearchPathW(nullptr, wide.c_str(), L".exe", MAX_PATH * 2, buffer, nullptr);
    // When the buffer is too small the result is the size needed, so 520 or more counts as not
    // found.
    if (n > 0 && n < MAX_PATH * 2) found.assign(buffer, n);
  }
  if (found.empty()) {
    error = ERROR_FILE_NOT_FOUND;
    return found;
  }
  const size_t n = found.size();
  // The length test keeps the pointer from running before the text. A found "run.bat" ends here
  // with ERROR_BAD_EXE_FORMAT.
  if (n < 4 || _wcsicmp(found.c_str() + n - 4, L".exe") != 0) {
    error = ERROR_BAD_EXE_FORMAT;
    return std::wstring();
  }
  return found;
}

// The icon of the program that opens the type, by the registered command.
HICON ProgramIcon(const char* ext, const VLinkedFileInfo* info, int* cannotOpen,
                  int* cannotPrint) {
  const vlinkreg::Verb print = vlinkreg::FindVerb(ext, "print");
  const vlinkreg::Verb open = vlinkreg::FindVerb(ext, "open");
  std::string command;
  // An empty class means the type is not registered, so neither verb can work. The flags are only
  // ever set to 1 here; callers must clear them first.
  if (open.typeClass.empty()) {
    if (cannotOpen) *cannotOpen = 1;
    if (cannotPrint) *cannotPrint = 1;
  } else {
    if (!print.keyOpens && cannotPrint) *cannotPrint = 1;
    if (print.keyOpens) command = print.command;
    if (!open.keyOpens && cannotOpen) *cannotOpen = 1;
    // The open command overrides the print command, which remains only when the open key does not
    // exist or cannot be opened.
    if (open.keyOpens) command = open.command;
  }
  const std::string path = info ? info->Path.Val() : "";
  const std::string program = vlink::ProgramOf(vlink::CommandForIcon(command, path));
  HICON icon = nullptr;
  // Without a field, or with a mask such as "*.doc", there is no real file to ask about, so the
  // registered command names the program. Otherwise the system finds the program for the file
  // itself.
  if (!info || LinkLabel(path.c_str()).rfind('*', 0) == 0) {
    DWORD error = 0;
    const std::wstring file = ResolveProgram(program, error);
    if (!file.empty()) icon = FirstIcon(file);
  } else {
    wchar_t exe[MAX_PATH] = {};
    const std::wstring full = win::Wide(LinkFullPath(path.c_str()));
    // FindExecutableW reports success by a value above 32; lower ones are errors.
    if (reinterpret_cast<INT_PTR>(FindExecutableW(full.c_str(), nullptr, exe)) > 32)
      icon = FirstIcon(exe);
  }
  // The result can still be null when the resource library or its icon is not there.
  return icon ? icon : ResourceIcon(kNoProgramIcon);
}

}  // namespace

LinkedFile::LinkedFile(TWindow* window, VLinkedFileInfo* info)
    : Info(info),
      CannotOpen(0),
      CannotPrint(0),
      Window(window),
      Icon(nullptr),
      DdeReady(0),
      DdeInstance(0),
      Conversation(nullptr),
      Service(nullptr),
      Topic(nullptr),
      CallbackProc(&LinkedFile::Callback) {
  const char* path = info ? info->Path.Val() : "";
  Label = LinkLabel(path);
  if (*path) {
    int cannotOpen = 0, cannotPrint = 0;
    Icon = ObtainIcon(LinkExtension(path).c_str(), &cannotOpen, &cannotPrint, info);
    CannotOpen = static_cast<int16_t>(cannotOpen);
    CannotPrint = static_cast<int16_t>(cannotPrint);
  } else {
    // With no file linked there is nothing to open or print, so both flags are set without a
    // lookup.
    CannotOpen = CannotPrint = 1;
    Icon = NoFileIcon();
  }
}

LinkedFile::~LinkedFile() {
  // Cleared only when it points here, so destroying one object leaves another's running action
  // alone.
  if (This == this) This = nullptr;
  FreeDde();
  if (Icon) DestroyIcon(Icon);
}

HICON LinkedFile::ObtainIcon(const char* ext, int* cannotOpen, int* cannotPrint,
                             VLinkedFileInfo* info) {
  return ProgramIcon(ext, info, cannotOpen, cannotPrint);
}

HICON LinkedFile::GetIcon(const char* ext) { return ProgramIcon(ext, nullptr, nullptr, nullptr); }

HICON LinkedFile::NoFileIcon() { return ResourceIcon(kNoFileIcon); }

void LinkedFile::Box(const char* text, const char* caption, UINT style) {
  win::ShowMessageBox(Window ? Window->HWindow : nullptr, text, caption, style);
}

// The format must take the command line as %s and then the error as %d. Success means the process
// was created, not that it opened the file.
bool LinkedFile::Start(const std::string& commandLine, const char* format) {
  std::vector<std::string> args = packrun::SplitCommandLine(commandLine);
  // Preset for an empty command line, where ResolveProgram is not called and could not set it.
  DWORD error = ERROR_FILE_NOT_FOUND;
  const std::wstring program = args.empty() ? std::wstring() : ResolveProgram(args[0], error);
  if (!program.empty()) {
    // Held in a writable string because CreateProcessW may change the command line it is given.
    std::wstring line = win::Wide(packrun::JoinCommandLine(args));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
      // Holds the caller until the program waits for input, at most 10 seconds, so that DDEProgman
      // can connect to it next. The outcome is not tested: the process exists either way.
      WaitForInputIdle(process.hProcess, kStartIdleMs);
      // Closing the handles does not end the process; it only gives up this side's hold on it.
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      return true;
    }
    error = GetLastError();
  }
  MessageBeep(0);
  // The 128 extra bytes take the format's own words and the number; snprintf cuts anything longer.
  std::vector<char> text(commandLine.size() + 128);
  std::snprintf(text.data(), text.size(), format, commandLine.c_str(), static_cast<int>(error));
  Box(text.data(), kStartCaption, MB_ICONSTOP);
  return false;
}

// Picks one of three ways: the shell when ext is null, the registered command when the verb has no
// DDE command, otherwise a DDE conversation. Each way out after This is set must reset it to null.
void LinkedFile::DoAction(const char* verb, const char* ext) {
  if (!verb || !Info) return;
  This = this;
  const std::string full = LinkFullPath(Info->Path.Val());
  if (!ext) {
    ShellExecuteW(Window ? Window->HWindow : nullptr, win::Wide(verb).c_str(),
                  win::Wide(full).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    This = nullptr;
    return;
  }
  const vlinkreg::Verb found = vlinkreg::FindVerb(ext, verb);
  std::string ddeexec, dde;
  if (!found.command.empty()) vlinkreg::ReadText(found.key + "\\ddeexec", ddeexec);
  // One box covers a type or verb without a command and a path that DdeCommand refuses because of
  // a quote or square bracket.
  if (found.command.empty() || !vlink::DdeCommand(ddeexec, full, dde)) {
    Box(kCannotDo, kCannotDoCaption, MB_ICONSTOP);
    This = nullptr;
    return;
  }
  // Splitting, inserting and joining again keeps a path with blanks as one argument when Start
  // splits the line anew.
  const std::string commandLine =
      packrun::JoinCommandLine(vlink::CommandArguments(found.command, full));
  if (dde.empty()) {
    Start(commandLine, kStartFailed);
    This = nullptr;
    return;
  }
  std::string application, topic;
  vlinkreg::ReadText(found.key + "\\ddeexec\\Application", application);
  vlinkreg::ReadText(found.key + "\\ddeexec\\Topic", topic);
  // Without a registered service name the program's own name serves: "C:\Apps\viewer.exe" gives
  // "viewer".
  if (application.empty()) application = vlink::ProgramName(found.command);
  if (topic.empty()) topic = "SYSTEM";

  // Sets DdeInstance back to 0, which DdeInitializeW needs to register a new instance instead of
  // changing an existing one.
  FreeDde();
  if (CallbackProc && DdeInitializeW(&DdeInstance, CallbackProc, APPCMD_CLIENTONLY, 0) ==
                          DMLERR_NO_ERROR) {
    Service = DdeCreateStringHandleW(DdeInstance, win::Wide(application).c_str(), CP_WINUNICODE);
    Topic = DdeCreateStringHandleW(DdeInstance, win::Wide(topic).c_str(), CP_WINUNICODE);
    // DDEProgman returns at once while this is 0, so it runs only with both string handles made.
    DdeReady = Service && Topic ? 1 : 0;
  }
  // DDEProgman takes a writable char pointer, hence a zero-ended copy.
  std::vector<char> command(dde.begin(), dde.end());
  command.push_back(0);
  // The flag is 1 for "print" in any letter case and decides whether a program started for this is
  // asked to exit.
  DDEProgman(command.data(), commandLine.c_str(), _stricmp(verb, "print") == 0 ? 1 : 0);
  FreeDde();
  This = nullptr;
}

// Runs before and after a conversation and in the destructor; once the fields are reset, a further
// call finds no instance and releases nothing.
void LinkedFile::FreeDde() {
  if (DdeInstance) {
    // The string handles belong to the instance, so they are freed before DdeUninitialize ends it.
    if (Service) DdeFreeStringHandle(DdeInstance, Service);
    if (Topic) DdeFreeStringHandle(DdeInstance, Topic);
    DdeUninitialize(DdeInstance);
  }
  DdeInstance = 0;
  Service = Topic = nullptr;
  Conversation = nullptr;
  DdeReady = 0;
}
