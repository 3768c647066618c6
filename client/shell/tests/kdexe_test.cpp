// The whole client program in child processes on a working folder of its own: a second
// start on the same folder shows its box and ends with -1 while the first runs on, and
// Alt+X ends the first at once with the options and the settings record saved. Both
// programs export the automation objects by their ordinals, and a module linked against
// the import library drives them inside the running client.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "wintext.h"

namespace {

// The folder of the test program. The closing backslash stays, so a file name can be appended
// directly.
std::wstring ModuleFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

struct Box {
  std::string caption, text;
};

// A running copy of the client; the boxes its windows showed are answered with their
// default button and recorded.
class Client {
 public:
  explicit Client(const std::wstring& program) {
    STARTUPINFOW start{};
    start.cb = sizeof start;
    // The quotes keep a path with blanks together as one argument. The line is a local string
    // because CreateProcessW may write into the buffer it is given.
    std::wstring line = L"\"" + program + L"\"";
    // The client starts in its own folder, so the relative paths it uses stay inside the test's
    // working folder.
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
    started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &start, &info) != 0;
    if (!started) startError = ::GetLastError();
  }
  ~Client() {
    // After a failed start there are no handles to close.
    if (!started) return;
    // A wait of zero only asks whether the process still runs. A client left over from a failed
    // test is killed, so it cannot hold the folder that the next test empties.
    if (::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(info.hProcess, 99);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
  }
  // Answers boxes until `done` or the time is up; true when `done` came.
  bool Serve(const std::function<bool()>& done, DWORD ms) {
    // The condition is tested before the boxes are answered, and once more after the time is up,
    // so that a change during the last sleep still counts. A condition that stays false makes this
    // a plain wait that keeps answering boxes for the whole time.
    for (DWORD until = ::GetTickCount() + ms; ::GetTickCount() < until;) {
      if (done()) return true;
      AnswerBoxes();
      ::Sleep(50);
    }
    return done();
  }
  bool Ended() const { return ::WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; }
  // Means something only after Ended; for a running process Windows reports STILL_ACTIVE (259).
  DWORD ExitCode() const {
    DWORD code = 0;
    ::GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
  // The program's visible main window.
  HWND Main() const {
    HWND found = nullptr;
    // The search by class covers the windows of every process, and two clients can run at once, so
    // each match is also compared with this client's process id.
    for (HWND w = ::FindWindowW(L"Q7Papyrix", nullptr); w; w = ::FindWindowExW(nullptr, w, L"Q7Papyrix", nullptr)) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(w, &pid);
      if (pid == info.dwProcessId && ::IsWindowVisible(w)) found = w;
    }
    return found;
  }
  bool started = false;
  DWORD startError = 0;  // why it did not start
  PROCESS_INFORMATION info{};
  std::vector<Box> boxes;

 private:
  void AnswerBoxes() {
    // EnumWindows takes a plain function, so the lambda cannot capture; the client and the list
    // travel through its data argument.
    struct Walk {
      Client* client;
      std::vector<HWND> found;
    } walk{this, {}};
    ::EnumWindows([](HWND w, LPARAM data) -> BOOL {
      auto* walk = reinterpret_cast<Walk*>(data);
      DWORD pid = 0;
      ::GetWindowThreadProcessId(w, &pid);
      wchar_t cls[16] = {};
      ::GetClassNameW(w, cls, 16);
      // Takes this client's visible dialogs. A disabled one is usually waiting for a box of its
      // own, so it is left until it is enabled again.
      if (pid == walk->client->info.dwProcessId && std::wstring(cls) == L"#32770" && ::IsWindowVisible(w) &&
          ::IsWindowEnabled(w))
        walk->found.push_back(w);
      return TRUE;
    }, reinterpret_cast<LPARAM>(&walk));
    for (HWND box : walk.found) {
      // The answer is posted, so an answered box may still be open on the next pass; remembering
      // it keeps it from being recorded twice.
      if (box == last) continue;
      last = box;
      Box seen{win::GetText(box), ""};
      // 0xFFFF is the id of the text in a system message box; a dialog without it is tried with
      // 100.
      HWND label = ::GetDlgItem(box, 0xFFFF) ? ::GetDlgItem(box, 0xFFFF) : ::GetDlgItem(box, 100);
      if (label) seen.text = win::GetText(label);
      boxes.push_back(seen);
      // The reply holds DC_HASDEFID in its high word and the button's id in its low word. A dialog
      // that names no default button is answered with IDOK.
      const LRESULT def = ::SendMessageW(box, DM_GETDEFID, 0, 0);
      const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(box, id)));
    }
  }
  HWND last = nullptr;
};

// Read in binary, so line ends stay as written. A file that cannot be opened gives an empty text,
// which lets a test poll for a file that does not exist yet.
std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole text has to match; the caption does not count.
bool Shown(const std::vector<Box>& boxes, const std::string& text) {
  for (const Box& box : boxes)
    if (box.text == text) return true;
  return false;
}

void PressAltX(HWND main) {
  ::SetForegroundWindow(main);
  ::Sleep(200);
  INPUT keys[4] = {};
  // Alt down, X down, X up, Alt up: the last two entries get the key-up flag. SendInput feeds the
  // foreground window, which is why the client is brought to the front first and given a moment.
  const WORD codes[4] = {VK_MENU, 'X', 'X', VK_MENU};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  ::SendInput(4, keys, sizeof keys[0]);
}

// The export table of a program file: ordinal to name, and ordinal to code address (0
// for an export that is forwarded or has no address).
struct ExportTable {
  std::map<unsigned, std::string> names;
  std::map<unsigned, uint32_t> addresses;
  // These stay 0 when the headers cannot be read, and the test's check for base 1 then fails.
  unsigned base = 0, count = 0;
};

// Reads the table from the bytes of the file without loading the program. Addresses in it are
// relative to the loaded image, so each is turned into a file offset before use. A part that does
// not fit in the file ends the reading, and the table is returned as far as it was filled.
ExportTable ReadExports(const std::string& image) {
  ExportTable table;
  auto at = [&](size_t offset, size_t size) { return offset + size <= image.size(); };
  if (!at(0, sizeof(IMAGE_DOS_HEADER))) return table;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  if (!at(size_t(dos->e_lfanew), sizeof(IMAGE_NT_HEADERS64))) return table;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.data() + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* sections = IMAGE_FIRST_SECTION(nt);
  // Finds the section that holds the address and moves it to that section's place in the file:
  // with a section at 0x2000 stored from 0x600, address 0x2010 becomes 0x610. An address outside
  // the stored data gives the image size, which the bounds checks refuse.
  auto offset = [&](uint32_t rva) -> size_t {
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i)
      if (rva >= sections[i].VirtualAddress && rva < sections[i].VirtualAddress + sections[i].SizeOfRawData)
        return rva - sections[i].VirtualAddress + sections[i].PointerToRawData;
    return image.size();
  };
  const size_t exports = offset(dir.VirtualAddress);
  if (!dir.VirtualAddress || !at(exports, sizeof(IMAGE_EXPORT_DIRECTORY))) return table;
  const auto* e = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(image.data() + exports);
  table.base = e->Base;
  table.count = e->NumberOfFunctions;
  // The functions are indexed by ordinal less base. The other two arrays run in parallel: entry i
  // of one is a name, entry i of the other the index of its function.
  const size_t functions = offset(e->AddressOfFunctions), names = offset(e->AddressOfNames),
               ordinals = offset(e->AddressOfNameOrdinals);
  if (!at(functions, 4 * e->NumberOfFunctions) || !at(names, 4 * e->NumberOfNames) ||
      !at(ordinals, 2 * e->NumberOfNames))
    return table;
  for (unsigned i = 0; i < e->NumberOfFunctions; ++i) {
    uint32_t rva = 0;
    std::memcpy(&rva, image.data() + functions + 4 * i, 4);
    // An address inside the export directory itself points to the text of a forward, not to code.
    const bool forwarded = rva >= dir.VirtualAddress && rva < dir.VirtualAddress + dir.Size;
    table.addresses[e->Base + i] = forwarded ? 0 : rva;
  }
  for (unsigned i = 0; i < e->NumberOfNames; ++i) {
    uint32_t rva = 0;
    uint16_t index = 0;
    std::memcpy(&rva, image.data() + names + 4 * i, 4);
    std::memcpy(&index, image.data() + ordinals + 2 * i, 2);
    const size_t name = offset(rva);
    // The stored index counts from zero, so the base is added: index 0 with base 1 is ordinal 1.
    if (name < image.size()) table.names[e->Base + index] = image.c_str() + name;
  }
  return table;
}

// The 56 exports in ordinal order: class and method ("" a constructor, "~" the destructor).
const std::pair<const char*, const char*> kExports[56] = {
    {"accDocument", ""}, {"accDocument", ""}, {"accDocument", "~"}, {"accDocument", "ReturnDoc"},
    {"accDocument", "CreateCopy"}, {"accDocument", "CreateFrom"}, {"accDocument", "SetName"},
    {"accDocument", "GetName"}, {"accDocument", "Send"}, {"accDocument", "SendTo"},
    {"accDocument", "SetField"}, {"accDocument", "GetField"}, {"accDocument", "SaveToFile"},
    {"accDocument", "LoadFrom"}, {"accDocument", "SaveDocument"},
    {"accFolder", ""}, {"accFolder", ""}, {"accFolder", "~"}, {"accFolder", "IsCorrect"},
    {"accFolder", "Create"}, {"accFolder", "SetName"}, {"accFolder", "GetName"},
    {"accFolder", "GetDocumentCount"}, {"accFolder", "GetDocumentHandle"},
    {"accFolder", "GetSubFolderCount"}, {"accFolder", "GetSubFolderHandle"},
    {"accFolder", "DeleteDocument"}, {"accFolder", "DeleteAll"},
    {"accKadrel", ""}, {"accKadrel", "~"}, {"accKadrel", "Init"}, {"accKadrel", "CreateNewFolder"},
    {"accKadrel", "FindFolder"}, {"accKadrel", "FindDocument"}, {"accKadrel", "CreateNewDocument"},
    {"accKadrel", "DeleteByHandle"}, {"accKadrel", "SetName"}, {"accKadrel", "GetName"},
    {"accKadrel", "GetCurrent"}, {"accKadrel", "SetCurrent"}, {"accKadrel", "Select"},
    {"accKadrel", "OpenFolder"}, {"accKadrel", "PrintDocument"}, {"accKadrel", "Receive"},
    {"accKadrel", "MoveTo"}, {"accKadrel", "SetStatusBarString"}, {"accKadrel", "MessageBox"},
    {"accKadrel", "InputBox"}, {"accKadrel", "GetLastError"}, {"accKadrel", "GetLastErrorString"},
    {"accKadrel", "GetMailInfo"}, {"accKadrel", "GetItemType"}, {"accKadrel", "GetItemStatus"},
    {"accKadrel", "SetItemStatus"}, {"accKadrel", "GetConfig"}, {"accKadrel", "GetArgv"}};

// The start of the mangled name of a member of the class.
std::string MangledStart(const std::string& cls, const std::string& method) {
  // Each name is preceded by its length, so accFolder and Create give _ZN9accFolder6CreateE, and
  // the constructor gives _ZN9accFolderC1E. The start stops before the argument types, so
  // overloads share it.
  std::string start = "_ZN" + std::to_string(cls.size()) + cls;
  if (method.empty()) return start + "C1E";
  if (method == "~") return start + "D1E";
  return start + std::to_string(method.size()) + method + "E";
}

}  // namespace

TEST(ClientExportsTest, BothProgramsExportTheAutomationObjectsByOrdinal) {
  for (const wchar_t* program : {L"KD.exe", L"KDRemote.exe"}) {
    const ExportTable table = ReadExports(FileText(win::Narrow(ModuleFolder() + program).c_str()));
    SCOPED_TRACE(win::Narrow(program));
    EXPECT_EQ(table.base, 1u);
    // The counts are asserted because the loop reads the maps with at(), which throws for an
    // ordinal that is not there.
    ASSERT_EQ(table.count, 56u);
    ASSERT_EQ(table.names.size(), 56u);
    for (unsigned ordinal = 1; ordinal <= 56; ++ordinal) {
      const auto& [cls, method] = kExports[ordinal - 1];
      const std::string& name = table.names.at(ordinal);
      // Searching backwards from position 0 can match only there, so this tests how the name
      // starts.
      EXPECT_EQ(name.rfind(MangledStart(cls, method), 0), 0u) << ordinal << " is " << name;
      EXPECT_NE(table.addresses.at(ordinal), 0u) << ordinal;
    }
    // The two constructors of a class differ by their argument: none, then a handle.
    for (unsigned ordinal : {1u, 16u}) {
      // The argument types follow the last E: v for none, l for a long. Ordinal 1 thus ends in
      // C1Ev and ordinal 2 in C1El.
      EXPECT_EQ(table.names.at(ordinal).substr(table.names.at(ordinal).size() - 2), "Ev");
      EXPECT_EQ(table.names.at(ordinal + 1).substr(table.names.at(ordinal + 1).size() - 2), "El");
    }
  }
}

class ClientProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Emptied before each test, so files saved by an earlier client cannot satisfy a check.
    std::filesystem::remove_all("client");
    std::filesystem::create_directories("client");
    // Source of the copied program and also the folder put at the front of PATH, which the client
    // inherits because it is started without an environment of its own.
    const std::wstring bin = ModuleFolder();
    wchar_t here[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, here);
    // An absolute path: the client's folder is cut from it, and the plug-in test compares it with
    // the program's argument 0.
    Program = std::wstring(here) + L"\\client\\KD.exe";
    ASSERT_TRUE(::CopyFileW((bin + L"KD.exe").c_str(), Program.c_str(), FALSE));
    // An options file, so that the start is not a first run (which opens the help).
    std::ofstream("client/kd.ini") << "";
    // The program's libraries stay in the build's folder.
    wchar_t path[32767] = {};
    ::GetEnvironmentVariableW(L"PATH", path, 32767);
    ::SetEnvironmentVariableW(L"PATH", (bin + L";" + path).c_str());
  }
  std::wstring Program;
};

TEST_F(ClientProgramTest, ASecondStartOnTheFolderEndsWithMinusOneAndAltXSavesTheOptions) {
  Client first(Program);
  ASSERT_TRUE(first.started) << "error " << first.startError;
  // Also stops when the process has ended, so a failed start is reported at once and not after a
  // minute.
  ASSERT_TRUE(first.Serve([&] { return first.Main() != nullptr || first.Ended(); }, 60000));
  ASSERT_FALSE(first.Ended()) << "exit code " << first.ExitCode();
  HWND main = first.Main();
  first.Serve([] { return false; }, 1500);  // the start-up's boxes, if any
  // This and the next check record the state before the exit; without them the checks at the end
  // would not show that Alt+X did the saving.
  EXPECT_EQ(FileText("client/kd.ini").find("[OptionsNet]"), std::string::npos) << "nothing saved yet";
  EXPECT_FALSE(std::filesystem::exists("client/resource/global.dat"));

  Client second(Program);
  ASSERT_TRUE(second.started) << "error " << second.startError;
  EXPECT_TRUE(second.Serve([&] { return second.Ended(); }, 60000));
  EXPECT_EQ(second.ExitCode(), DWORD(-1));
  EXPECT_TRUE(Shown(second.boxes, "Application already running !"));
  EXPECT_EQ(second.Main(), nullptr) << "it ended before making a window";
  EXPECT_TRUE(::IsWindow(main)) << "the first runs on";
  EXPECT_FALSE(first.Ended());

  PressAltX(main);
  // Serves instead of only waiting, since a box opened on the way out would otherwise hold the
  // program.
  EXPECT_TRUE(first.Serve([&] { return first.Ended(); }, 30000));
  EXPECT_EQ(first.ExitCode(), 1u);
  EXPECT_NE(FileText("client/kd.ini").find("[OptionsNet]"), std::string::npos) << "the options were written";
  EXPECT_TRUE(std::filesystem::exists("client/resource/global.dat")) << "the settings record was saved";
}

TEST_F(ClientProgramTest, AModuleLinkedAgainstTheImportLibraryDrivesTheClient) {
  std::filesystem::create_directories("client/plugins");
  ASSERT_TRUE(::CopyFileW((ModuleFolder() + L"testplugins\\ACCPLUG.ZVP").c_str(), L"client\\plugins\\ACCPLUG.ZVP",
                          FALSE));
  Client client(Program);
  ASSERT_TRUE(client.started) << "error " << client.startError;
  ASSERT_TRUE(client.Serve([&] { return client.Main() != nullptr || client.Ended(); }, 60000));
  ASSERT_FALSE(client.Ended()) << "exit code " << client.ExitCode();
  HWND main = client.Main();
  client.Serve([] { return false; }, 1500);  // the start-up's boxes, if any
  ::PostMessageW(main, WM_COMMAND, 10000, 0);  // the first plug-in of the menu
  // The type line is the last one expected, so its arrival means the lines before it are there to
  // compare.
  const auto written = [] { return FileText("client/accplug.txt").find("type ") != std::string::npos; };
  EXPECT_TRUE(client.Serve(written, 30000));
  EXPECT_EQ(FileText("client/accplug.txt"),
            "found 1\ncorrect 1\nname Renamed by module\ndocuments 0\nbind error 111\n"
            "copy 0 error 110\ntext Object not valid\nargv0 " +
                win::Narrow(Program) + "\ntype 1\n");
  PressAltX(main);
  EXPECT_TRUE(client.Serve([&] { return client.Ended(); }, 30000));
}
