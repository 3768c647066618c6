/*
 * Manages the one record of settings, paths and shared resources that the whole process uses.
 * SETGLOBAL installs it and loads the stored settings, and the DELETEGLOBAL that matches the last
 * SETGLOBAL destroys it. The constructor first fixes the root folder, because the mail, address
 * book, form and ini paths are all built from it. Settings pass through a memory pack whose field
 * order is the file format, and Save replaces the file by renaming so that Load can find either
 * the new or the old one. Grid snapping, printer modes and the C entry points work from the same
 * record.
 */
#include "vglobal.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "a_file16.h"
#include "a_pack_record.h"
#include "a_uid.h"
#include "platform.h"
#include "postkit.h"
#include "vglobal_sys.h"

int16_t VGlobal::Instances = 0;

namespace {

const char kMailInitText[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE8\xED\xE8\xF6\xE8\xE0\xEB\xE8\xE7\xE0\xF6\xE8\xE8 "
    "Q7:\xDD\xEB\xE5\xEA\xF2\xF0\xEE\xED\xED\xEE\xE9 \xEF\xEE\xF7\xF2\xFB\r\n"
    "\xCF\xEE\xE2\xF2\xEE\xF0\xE8\xF2\xE5 \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xF3 "
    "\xF3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE8 \xF1 \xED\xEE\xF0\xEC\xE0\xEB\xFC\xED\xFB\xEC\xE8 "
    "\xEF\xEE\xF7\xF2\xEE\xE2\xFB\xEC\xE8 \xE0\xF2\xF0\xE8\xE1\xF3\xF2\xE0\xEC\xE8 !";
const char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";
const char kWrongTagText[] =
    "\xD4\xE0\xE9\xEB \xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA \xED\xE5 "
    "\xF1\xEE\xEE\xF2\xE2\xE5\xF1\xF2\xE2\xF3\xE5\xF2 \xE2\xE5\xF0\xF1\xE8\xE8 "
    "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB!";
const char kWarningCaption[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";
const char* const kVersion = kModelVersion;

// The installed record is owned here; users counts the SETGLOBAL calls not yet matched by
// DELETEGLOBAL.
VGlobal* installed = nullptr;
int users = 0;

// Everything up to and including the last separator, after an optional drive.
std::string DriveAndFolder(const char* path) {
  if (!path) return std::string();
  const std::string p(path);
  // "C:\app\run.exe" gives "C:\app\", "C:run.exe" gives "C:" and "run.exe" gives nothing. A folder
  // needs its closing separator, since "C:\app" gives just "C:\".
  const size_t slash = p.find_last_of("\\/");
  if (slash != std::string::npos) return p.substr(0, slash + 1);
  if (p.size() >= 2 && p[1] == ':') return p.substr(0, 2);
  return std::string();
}

void Write16(APack& pack, int v) {
  // The low byte goes first whatever the processor's byte order: 0x1234 is written as 34 12.
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  pack.Write(b, 2);
}

bool Read16(APack& pack, int16_t& v) {
  unsigned char b[2];
  if (pack.Remaining() < 2 || !pack.Read(b, 2)) return false;
  // The cast restores the sign: bytes FF FF make 65535, which becomes -1.
  v = static_cast<int16_t>(b[0] | b[1] << 8);
  return true;
}

bool ReadRect(APack& pack, VRect& r) {
  int16_t v[4];
  for (int16_t& one : v)
    if (!Read16(pack, one)) return false;
  // Assigned after all four reads succeed, so a short stream leaves the caller's rectangle as it
  // was.
  r = VRect(v[0], v[1], v[2], v[3]);
  return true;
}

void WriteRect(APack& pack, const VRect& r) {
  Write16(pack, r.left);
  Write16(pack, r.top);
  Write16(pack, r.right);
  Write16(pack, r.bottom);
}

bool ReadText(APack& pack, AString& text) {
  if (pack.Remaining() < 2) return false;
  // Unpacking into a local keeps the caller's text unchanged when the stored string is not valid.
  AString read;
  read.UnPack(&pack);
  if (!read.IsValid()) return false;
  text = read;
  return true;
}

// Truncating division by a step that is at least 1.
int Snap(int v, int step) { return (v / step) * step; }

}  // namespace

// The configured folder wins; the program's own folder is used when the first yields neither a
// separator nor a drive. If both yield nothing, the root is empty and the paths become relative.
AString WorkingRoot(const char* folder, const char* programPath) {
  std::string root = DriveAndFolder(folder);
  if (root.empty()) root = DriveAndFolder(programPath);
  return AString(root.c_str());
}

VGlobal::VGlobal(const char* programPath)
    : MainWindow(nullptr),
      PageSize(600, 480),
      PropSheet(nullptr),
      GridX(8),
      GridY(8),
      UndoDepth(16),
      SystemForms(1, 1),
      LastFormNumber(0),
      ResModule(nullptr),
      PropSheetShown(1),
      ControlBar(nullptr),
      Version(kVersion),
      SnapToGrid(0),
      DesignerMode(1),
      Reserved1(1),
      DefaultFont(nullptr),
      FormTag(kFormTag),
      DocumentTag(kDocumentTag),
      SettingsTag(kSettingsTag),
      KeepTool(0),
      SnapLines(0),
      AutoScroll(1),
      ShowRulers(1),
      IdGenerator(nullptr),
      Reserved2(1),
      Reserved3(1),
      DesignerBrush(nullptr),
      PageColor(0xFFFFFF),
      ScriptLog(0),
      CloseAfterRun(1),
      EditorRect(10, 10, 200, 100),
      HelpWindow(nullptr),
      SecondRect(10, 10, 160, 80),
      PrinterBlackWhite(-1),
      SaveMode(1),
      SmartEditor(0),
      FieldLight(1),
      PrinterTextStretch(-1),
      FormsLoaded(0) {
  ++Instances;
  std::string folder = vgsys::ReadProfileText("Q7Papyrix", "PapyrixWorkingFolder");
  // Must come before the steps below, which take RootPath, TempPath and SystemFormsPath as already
  // filled.
  BuildPaths(WorkingRoot(folder.c_str(), programPath).Val());

  std::memset(&DefaultLogFont, 0, sizeof DefaultLogFont);
  vgsys::StockFontDesc(DefaultLogFont);
  DefaultFont = vgsys::MakeFont(DefaultLogFont);

  AString ini(RootPath);
  ini += "PAPYRIX.INI";
  const int noMail = vgsys::ReadFileInt(ini.Val(), "CONFIG", "NOMAIL", 0);
  // NOMAIL is added as a multiple of 512: 0 passes 3 and 1 passes 515. A failed start is shown to
  // the user, and construction carries on.
  if (InitMail(nullptr, TempPath.Val(), 3 + 512 * noMail) == 0)
    APlatform::Current().ShowMessage(kMailInitText, kErrorCaption);
  AString book(RootPath);
  book += "addrbook\\addrbook.dhd";
  OpenAddressBook(book.Val());

  LoadForms();
  IdGenerator = new AUniqueIdent(0, IdText.Val());
  ResModule = vgsys::LoadResources();
  // Needs ResModule, so the resources are loaded first.
  DesignerBrush = vgsys::MakeDesignerBrush(ResModule);

  ClientIniPath = RootPath;
  ClientIniPath += "kd.ini";
  KevStoragePath = RootPath;
  KevStoragePath += "kev\\pubkev.dwh";
}

// Settings are not written here; changes that should outlive the record need a Save beforehand.
VGlobal::~VGlobal() {
  vgsys::DeleteFont(DefaultFont);
  delete IdGenerator;
  vgsys::DeleteBrush(DesignerBrush);  // before the library its bitmap came from
  vgsys::FreeResources(ResModule);
  DoneMail();
  CloseAddressBook();
  --Instances;
}

// Tails are simply appended, so root must be empty or end in a separator or drive colon: "C:\app\"
// leads to "C:\app\resource\pict\". MailTempPath is a folder without a closing separator, so a
// file name added to it needs one.
void VGlobal::BuildPaths(const char* root) {
  RootPath = root;
  auto under = [](const AString& base, const char* tail) {
    AString path(base);
    path += tail;
    return path;
  };
  ResourcePath = under(RootPath, "resource\\");
  PicturePath = under(ResourcePath, "pict\\");
  MediaPath = under(ResourcePath, "media\\");
  SystemFormsPath = under(ResourcePath, "system\\");
  TemplatePath = under(ResourcePath, "template\\");
  LinkPath = under(RootPath, "link\\");
  ShellNewPath = under(RootPath, "link\\shellnew\\");
  MailPath = under(RootPath, "mail\\");
  MailTempPath = under(RootPath, "mail\\tmp");
  StoragePath = under(RootPath, "storage\\");
  TempPath = under(RootPath, "temp\\");
  DesignerHelpPath = under(RootPath, "designer.hlp");
  ClientHelpPath = under(RootPath, "kd.hlp");
  PluginPath = under(RootPath, "plugins\\");
}

AString VGlobal::SettingsFile() const {
  AString path(ResourcePath);
  path += "global.dat";
  return path;
}

// The order and width of these writes must match ReadSettings step by step. A new field belongs at
// the end of both: older files then run out before reaching it and the current value stays.
void VGlobal::WriteSettings(APack& pack) const {
  Write16(pack, SettingsTag);
  Version.Pack(&pack);
  IdText.Pack(&pack);
  Write16(pack, PageSize.x);
  Write16(pack, PageSize.y);
  Write16(pack, GridX);
  Write16(pack, GridY);
  Write16(pack, UndoDepth);
  Write16(pack, SnapToGrid);
  Write16(pack, Reserved1);
  Write16(pack, KeepTool);
  Write16(pack, ShowRulers);
  WriteLogFont(pack, DefaultLogFont);
  WriteColor(pack, PageColor);
  Write16(pack, ScriptLog);
  Write16(pack, Reserved2);
  Write16(pack, CloseAfterRun);
  WriteRect(pack, EditorRect);
  WriteRect(pack, SecondRect);
  Write16(pack, Reserved3);
  Write16(pack, SmartEditor);
  Write16(pack, FieldLight);
}

// Answers 0 just for a missing or different tag. A stream that ends early still answers 1, with
// the fields read so far taken over.
int VGlobal::ReadSettings(APack& pack) {
  int16_t tag = 0;
  if (!Read16(pack, tag) || tag != kSettingsTag) {
    APlatform::Current().ShowMessage(kWrongTagText, kWarningCaption);
    return 0;
  }
  // Each field is taken only when the stream still holds it; the rest keep their values.
  AString version;
  // The text is read to move past it; the running program's version replaces it.
  if (!ReadText(pack, version)) return 1;
  Version = kVersion;  // the stored text is not compared
  if (!ReadText(pack, IdText)) return 1;
  int16_t x, y;
  if (!Read16(pack, x) || !Read16(pack, y)) return 1;
  PageSize = VPoint(x, y);
  if (!Read16(pack, x) || !Read16(pack, y)) return 1;
  // A step below 1 would divide by zero when snapping.
  GridX = x < 1 ? 8 : x;
  GridY = y < 1 ? 8 : y;
  // Read16 writes its target on success alone, so the field where the stream ends keeps its value,
  // as do those after it.
  for (int16_t* field : {&UndoDepth, &SnapToGrid, &Reserved1, &KeepTool, &ShowRulers})
    if (!Read16(pack, *field)) return 1;
  // The full size is checked up front because ReadLogFont's outcome is not tested.
  if (pack.Remaining() < static_cast<uint32_t>(kLogFontBytes)) return 1;
  VLogFont font;
  ReadLogFont(pack, font);
  // Going through the setter rebuilds the font, so DefaultFont keeps matching DefaultLogFont.
  SetDefaultFont(font);
  if (!ReadColor(pack, PageColor)) return 1;
  for (int16_t* field : {&ScriptLog, &Reserved2, &CloseAfterRun})
    if (!Read16(pack, *field)) return 1;
  if (!ReadRect(pack, EditorRect) || !ReadRect(pack, SecondRect)) return 1;
  for (int16_t* field : {&Reserved3, &SmartEditor, &FieldLight})
    if (!Read16(pack, *field)) return 1;
  return 1;
}

void VGlobal::SetDefaultFont(const VLogFont& font) {
  DefaultLogFont = font;
  // A face name that fills the whole array would otherwise have no terminator.
  DefaultLogFont.lfFaceName[kFaceNameBytes - 1] = 0;
  // The old font is gone from here on, so a handle copied from DefaultFont earlier must not be
  // used again.
  vgsys::DeleteFont(DefaultFont);
  DefaultFont = vgsys::MakeFont(DefaultLogFont);
}

// Builds the complete record in memory, writes it under a ".new" name and swaps it in by renaming.
// Answers 1 once the new file bears the final name; the failure paths answer 0.
int VGlobal::Save() {
  AMemPack record;
  WriteSettings(record);
  const AString path = SettingsFile();
  AString fresh(path);
  fresh += ".new";
  {
    // The inner block ends the file object's life before the renames below.
    AFile16 file(fresh.Val(), 0);
    if (file.Create() != AFile16::kOk || file.Open() != AFile16::kOk) return 0;
    const long before = file.CurrentPos();
    record.Save(&file);
    const long written = file.CurrentPos() - before;
    const int closed = file.Close();
    // A short write shows up as a difference in position: a record of 300 bytes must advance it by
    // 300 plus kMemPackRecordExtra. A failed Close counts as a failed save too.
    if (written != static_cast<long>(record.Length()) + kMemPackRecordExtra || closed != AFile16::kOk) {
      AFile16::DeleteFile(fresh.Val());
      return 0;
    }
  }
  // The old file steps aside before the new one takes its name; Load falls back to it
  // should the program stop in between.
  const AString old = BackupFile();
  const bool hadOld = AFile16::FileExists(path.Val());
  if (hadOld) {
    // A backup left by an interrupted save would occupy the name that the rename needs.
    AFile16::DeleteFile(old.Val());
    if (!AFile16::RenameFile(path.Val(), old.Val())) {
      AFile16::DeleteFile(fresh.Val());
      return 0;
    }
  }
  if (!AFile16::RenameFile(fresh.Val(), path.Val())) {
    // Puts the old settings back under their own name, so a failed swap leaves the previous state.
    if (hadOld) AFile16::RenameFile(old.Val(), path.Val());
    AFile16::DeleteFile(fresh.Val());
    return 0;
  }
  if (hadOld) AFile16::DeleteFile(old.Val());
  return 1;
}

AString VGlobal::BackupFile() const {
  AString path(ResourcePath);
  path += "global.bak";
  return path;
}

// The backup is tried when the main file is missing, not when it is present but unreadable. On a 0
// answer for a file that is absent, unopenable or not valid, the current settings stay untouched.
int VGlobal::Load() {
  AString path = SettingsFile();
  if (!AFile16::FileExists(path.Val())) {
    path = BackupFile();  // left by a save that stopped between its renames
    if (!AFile16::FileExists(path.Val())) return 0;
  }
  AFile16 file(path.Val(), 0);
  if (file.Open() != AFile16::kOk) return 0;
  const long size = file.Size(1);
  AMemPack record;
  record.Load(&file, size);
  file.Close();
  if (!record.IsValid()) return 0;
  record.ResetRead();
  return ReadSettings(record);
}

// Adds one pack for each number, even when the file is missing or cannot be opened, so that the
// position in SystemForms equals the form number: "#7.frm" is entry 7.
void VGlobal::LoadForms() {
  FormsLoaded = 1;
  SystemForms.RemoveAll();
  for (int n = 0; n < kSystemFormCount; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "#%d.frm", n);
    AString path(SystemFormsPath);
    path += name;
    auto* pack = new AMemPack;
    if (AFile16::FileExists(path.Val())) {
      AFile16 file(path.Val(), 0);
      if (file.Open() == AFile16::kOk) {
        pack->Load(&file, file.Size(1));
        file.Close();
        // A damaged record leaves an empty pack at its number.
        if (!pack->IsValid()) {
          delete pack;
          pack = new AMemPack;
        }
      }
    }
    SystemForms.Add(pack);
  }
}

AMemPack* VGlobal::GetFormStream(int n) {
  if (!FormsLoaded) LoadForms();
  // Recorded before the range check, so a refused number is remembered as well.
  LastFormNumber = static_cast<int16_t>(n);
  if (n < 0 || n >= SystemForms.Count()) return nullptr;
  auto* pack = static_cast<AMemPack*>(SystemForms[static_cast<short>(n)]);
  // The pack is the stored one, not a copy, so callers asking for the same form share its read
  // position. A form without a file comes back as an empty pack, not null.
  pack->ResetRead();
  return pack;
}

// Shift suspends the grid for this call. Snapping cuts toward zero: with a step of 8, 15 becomes 8
// and -5 becomes 0.
void VGlobal::SnapPoint(int& x, int& y, bool shift) const {
  if (!SnapToGrid || shift) return;
  x = Snap(x, GridX < 1 ? 8 : GridX);
  y = Snap(y, GridY < 1 ? 8 : GridY);
}

void VGlobal::SnapRect(int& left, int& top, int& right, int& bottom, bool shift) const {
  if (!SnapToGrid || shift) return;
  // The larger edge gets one extra pixel whichever way the rectangle was dragged: with a step of
  // 8, 10 to 30 becomes 8 to 25, and 30 to 10 becomes 25 to 8. Equal edges take the second branch,
  // so 10 and 10 become 9 and 8.
  auto axis = [](int& a, int& b, int step) {
    if (a < b) {
      a = Snap(a, step);
      b = Snap(b, step) + 1;
    } else {
      a = Snap(a, step) + 1;
      b = Snap(b, step);
    }
  };
  axis(left, right, GridX < 1 ? 8 : GridX);
  axis(top, bottom, GridY < 1 ? 8 : GridY);
}

void VGlobal::GridPoint(VPoint& p) const {
  int x = p.x, y = p.y;
  // The keyboard is asked here, which leaves SnapPoint dependent on its arguments and the grid
  // settings alone.
  SnapPoint(x, y, vgsys::ShiftHeld());
  p = VPoint(x, y);
}

void VGlobal::GridRect(VRect& r) const {
  int l = r.left, t = r.top, rt = r.right, b = r.bottom;
  SnapRect(l, t, rt, b, vgsys::ShiftHeld());
  r = VRect(l, t, rt, b);
}

#if defined(_WIN32)
void VGlobal::GridPoint(TPoint& p) const {
  int x = p.x, y = p.y;
  SnapPoint(x, y, vgsys::ShiftHeld());
  p = TPoint(x, y);
}

void VGlobal::GridRect(TRect& r) const {
  int l = r.left, t = r.top, rt = r.right, b = r.bottom;
  SnapRect(l, t, rt, b, vgsys::ShiftHeld());
  r = TRect(l, t, rt, b);
}
#endif

AObjectPack* VGlobal::GetLocClipboardForRead() {
  LocalClipboard.ResetRead();
  return &LocalClipboard;
}

// Hands out the same member pack as the read variant, so the pointer belongs to this record and
// must not be deleted.
AObjectPack* VGlobal::GetLocClipboardForWrite() {
  LocalClipboard.ResetRead();
  LocalClipboard.ResetWrite();
  return &LocalClipboard;
}

int VGlobal::GetPrinterBlackWhiteMode(TDC* dc) {
  // -1 marks a value not read yet; after the first read, later edits of the ini file go unnoticed
  // by this record. The mode applies to printer contexts, and other contexts get 0.
  if (PrinterBlackWhite == -1) {
    AString ini(RootPath);
    ini += "papyrix.ini";
    PrinterBlackWhite = static_cast<int16_t>(vgsys::ReadFileInt(ini.Val(), "Print", "blackWhite", 1));
  }
  return vgsys::IsPrinterDC(dc) ? PrinterBlackWhite : 0;
}

int VGlobal::GetPrinterTextStretchMode() {
  // Cached in the same way, but with a default of 0 and no check of the device.
  if (PrinterTextStretch == -1) {
    AString ini(RootPath);
    ini += "papyrix.ini";
    PrinterTextStretch = static_cast<int16_t>(vgsys::ReadFileInt(ini.Val(), "Print", "TextStretch", 0));
  }
  return PrinterTextStretch;
}

// The pointer refers to the path member's own text, so it must not be kept beyond the record's
// life.
const char* VGlobal::HelpFileName() const {
  return DesignerMode == 1 ? DesignerHelpPath.Val() : ClientHelpPath.Val();
}

extern "C" VGlobal* GETGLOBAL() { return installed; }

// Takes ownership of the record. If another one is already installed, the argument is deleted, so
// callers must go on with GETGLOBAL instead of their own pointer. Every call that ends with a
// record installed reloads the settings over unsaved changes and adds a user, even when the
// argument is null.
extern "C" void SETGLOBAL(VGlobal* record) {
  if (!installed)
    installed = record;
  else if (record != installed)
    delete record;
  if (!installed) return;
  installed->Load();
  ++users;
}

extern "C" void DELETEGLOBAL() {
  if (users <= 0) return;  // no user left: nothing to release
  // Two SETGLOBAL calls need two calls here: the first lowers users from 2 to 1 and keeps the
  // record, the second destroys it.
  if (--users == 0) {
    delete installed;
    installed = nullptr;
  }
}

extern "C" TWindow* GETGLOBALMAINWINDOW() { return installed ? installed->MainWindow : nullptr; }

// The name is relative to MediaPath; without a record or a name nothing is played.
extern "C" void SAY(const char* name) {
  if (!installed || !name) return;
  AString path(installed->MediaPath);
  path += name;
  vgsys::PlayWave(path.Val());
}

extern "C" int ISZUXA(PKAddress& address) {
  PKAddressInfo info;
  address.GetInfo(&info, 0);
  // Matches the text anywhere in the address and is case-sensitive.
  return std::strstr(info.Address.Val(), "ZUXA.DOC") ? 1 : 0;
}

// Answers 0 on success and 1 when the file cannot be created or opened, the reverse of Save. The
// text is written without its terminator, and a null or empty text leaves an empty file.
extern "C" int SCTF(const char* text, const char* path) {
  AFile16 file(path, 0);
  if (file.Create() != AFile16::kOk || file.Open() != AFile16::kOk) {
    APlatform::Current().ShowMessage("Cant create file for envelope", "Error");
    return 1;
  }
  const long length = text ? static_cast<long>(std::strlen(text)) : 0;
  if (length) file.Put(text, length);
  file.Close();
  return 0;
}
