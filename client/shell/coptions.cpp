/*
 * Loads the client's options from its INI file into the fields of COptionsRecord when a COptions
 * is built, and writes part of them back when it is destroyed. Two tables drive the integer keys,
 * pairing each key name with a pointer to its field, while texts and the tree font are handled one
 * by one. Section picks the INI section by build, so network and remote options are kept apart.
 * Load also notes the file's path, which Save uses again.
 */
#include "coptions.h"

#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "kdini.h"
#include "notekit.h"
#include "owl.h"
#include "treefont.h"
#include "vglobal.h"

COptions* Options = nullptr;

namespace {

constexpr char kInterface[] = "Interface";
constexpr char kDefaultCaption[] = "Q7:\xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1";  // "Q7:Папирикс"
constexpr char kDefaultFace[] = "MS Sans Serif";
constexpr int kTreeFontBuffer = 1024;

// One integer key: its name, its field, its defaults in the remote and network builds.
struct IntKey {
  const char* name;
  // A pointer to member lets one loop fill every listed field through this->*key.field; it also
  // limits the table to int16_t fields.
  int16_t COptionsRecord::*field;
  int16_t remote, network;
};

// The order in which Load reads them.
constexpr IntKey kLoadKeys[] = {
    {"sys.Supervisor", &COptionsRecord::SysSupervisor, 0, 0},
    {"sys.Debug", &COptionsRecord::SysDebug, 0, 0},
    {"NotifyServerOnStart", &COptionsRecord::NotifyServerOnStart, 1, 1},
    {"NotifyServerOnExit", &COptionsRecord::NotifyServerOnExit, 1, 1},
    {"FastPreview", &COptionsRecord::FastPreview, 0, 0},
    {"CheckModifyTimeOut", &COptionsRecord::CheckModifyTimeOut, 3, 3},
    {"TimeOutInSeconds", &COptionsRecord::TimeOutInSeconds, 0, 0},
    {"DeleteMailReceiptors", &COptionsRecord::DeleteMailReceiptors, 0, 0},
    {"ConfirmDel", &COptionsRecord::ConfirmDel, 1, 1},
    {"ConfirmExit", &COptionsRecord::ConfirmExit, 0, 0},
    {"ConfirmSWRestore", &COptionsRecord::ConfirmSWRestore, 1, 1},
    {"LockCreateinRoot", &COptionsRecord::LockCreateinRoot, 0, 0},
    {"ClearTrashByExit", &COptionsRecord::ClearTrashByExit, 0, 0},
    {"SmartDialogs", &COptionsRecord::SmartDialogs, 0, 0},
    {"ReceiveQ7Mail", &COptionsRecord::ReceiveQ7Mail, 0, 0},
    {"CreateQ7MailCopy", &COptionsRecord::CreateQ7MailCopy, 0, 0},
    {"PlugIns", &COptionsRecord::PlugIns, 1, 1},
    {"PlugInsHook", &COptionsRecord::PlugInsHook, 1, 1},
    {"AutoGetMail", &COptionsRecord::AutoGetMail, 1, 1},
    {"DeleteReceiptors", &COptionsRecord::DeleteReceiptors, 0, 0},
    {"ShowTreeDocuments", &COptionsRecord::ShowTreeDocuments, 1, 1},
    {"ReceiveOnStart", &COptionsRecord::ReceiveOnStart, 0, 1},
    {"ViewTable", &COptionsRecord::ViewTable, 1, 1},
    {"DocFirst", &COptionsRecord::DocFirst, 1, 1},
    {"TreeWidth", &COptionsRecord::TreeWidth, 30, 30},
    {"AutoSaveTimeOut", &COptionsRecord::AutoSaveTimeOut, 10, 10},
    {"AutoSaveTimeOutMode", &COptionsRecord::AutoSaveTimeOutMode, 1, 1},
    {"IncomingMessage", &COptionsRecord::IncomingMessage, 0, 0},
    {"InComingList", &COptionsRecord::InComingList, 0, 0},
    {"CheckMailTimeOut", &COptionsRecord::CheckMailTimeOut, 5, 30},
    {"CheckMailTimeOutMode", &COptionsRecord::CheckMailTimeOutMode, 2, 0},
    {"InControlMessage", &COptionsRecord::InControlMessage, 0, 0},
    {"InControlList", &COptionsRecord::InControlList, 1, 1},
    {"InControlTimeOut", &COptionsRecord::InControlTimeOut, 30, 30},
    {"InControlTimeOutMode", &COptionsRecord::InControlTimeOutMode, 1, 1},
    {"TotalSendingCount", &COptionsRecord::TotalSendingCount, 0, 0},
    {"ControlBarPos", &COptionsRecord::ControlBarPos, 0, 0},
};
// Stops the build when a key is added or dropped without changing this count. Save has its own
// list, so a new key that is to be kept must go there too.
static_assert(std::size(kLoadKeys) == 37);

// The order in which Save writes the saved ones.
constexpr std::pair<const char*, int16_t COptionsRecord::*> kSaveKeys[] = {
    {"ConfirmDel", &COptionsRecord::ConfirmDel},
    {"ConfirmExit", &COptionsRecord::ConfirmExit},
    {"ConfirmSWRestore", &COptionsRecord::ConfirmSWRestore},
    {"LockCreateinRoot", &COptionsRecord::LockCreateinRoot},
    {"ClearTrashByExit", &COptionsRecord::ClearTrashByExit},
    {"SmartDialogs", &COptionsRecord::SmartDialogs},
    {"ReceiveQ7Mail", &COptionsRecord::ReceiveQ7Mail},
    {"CreateQ7MailCopy", &COptionsRecord::CreateQ7MailCopy},
    {"ViewTable", &COptionsRecord::ViewTable},
    {"DocFirst", &COptionsRecord::DocFirst},
    {"NotifyServerOnStart", &COptionsRecord::NotifyServerOnStart},
    {"NotifyServerOnExit", &COptionsRecord::NotifyServerOnExit},
    {"AutoGetMail", &COptionsRecord::AutoGetMail},
    {"ReceiveOnStart", &COptionsRecord::ReceiveOnStart},
    {"DeleteReceiptors", &COptionsRecord::DeleteReceiptors},
    {"ShowTreeDocuments", &COptionsRecord::ShowTreeDocuments},
    {"TreeWidth", &COptionsRecord::TreeWidth},
    {"AutoSaveTimeOut", &COptionsRecord::AutoSaveTimeOut},
    {"AutoSaveTimeOutMode", &COptionsRecord::AutoSaveTimeOutMode},
    {"InControlMessage", &COptionsRecord::InControlMessage},
    {"InControlList", &COptionsRecord::InControlList},
    {"InControlTimeOut", &COptionsRecord::InControlTimeOut},
    {"InControlTimeOutMode", &COptionsRecord::InControlTimeOutMode},
    {"IncomingMessage", &COptionsRecord::IncomingMessage},
    {"InComingList", &COptionsRecord::InComingList},
    {"CheckMailTimeOut", &COptionsRecord::CheckMailTimeOut},
    {"CheckMailTimeOutMode", &COptionsRecord::CheckMailTimeOutMode},
    {"TotalSendingCount", &COptionsRecord::TotalSendingCount},
    {"ControlBarPos", &COptionsRecord::ControlBarPos},
};

void ReadText(const CIniFile& ini, const char* section, const char* key, const char* fallback,
              char (&field)[kOptionTextSize]) {
  std::string text = ini.GetString(section, key, fallback, kOptionTextSize);
  // Copies the terminator as well, so the text may have at most kOptionTextSize - 1 characters;
  // that bound rests on the limit given to GetString.
  std::memcpy(field, text.c_str(), text.size() + 1);
}

TFont* MakeTreeFont(const CTreeFontSpec& spec) {
  LOGFONTA font{};
  font.lfHeight = spec.height;
  font.lfItalic = spec.italic;
  font.lfUnderline = spec.underline;
  font.lfWeight = spec.weight;
  font.lfCharSet = spec.charSet;
  // Copies the whole array, not just the name, so spec.face must be no larger than the 32 bytes of
  // lfFaceName.
  std::memcpy(font.lfFaceName, spec.face, sizeof spec.face);
  return new TFont(&font);
}

}  // namespace

namespace {

// The file Load read: shut-down releases the settings record before the options are saved.
std::string& OptionsFile() {
  static std::string path;
  return path;
}

}  // namespace

const char* ClientIniFile() {
  // Without a settings record the answer is a bare relative name. Load copies the result into a
  // string of its own, because the record may be released while the options still need the path.
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->ClientIniPath.Val() : "kd.ini";
}

const char* COptions::Section() {
  return ClientBuild() == KDBuild::Network ? "OptionsNet" : "OptionsRemote";
}

COptions::COptions() : COptionsRecord{} {
  // Both pointers are null before Load, because Load ends in ReplaceTreeFont, which deletes the
  // font it finds.
  TreeFont = nullptr;
  BoldTreeFont = nullptr;
  Load();
}

COptions::~COptions() {
  // Save reads TreeFont to form its INI text, so it must run before the fonts are deleted.
  Save();
  delete TreeFont;
  delete BoldTreeFont;
}

void COptions::Load() {
  OptionsFile() = ClientIniFile();
  CIniFile ini(OptionsFile().c_str());
  const char* section = Section();
  bool network = ClientBuild() == KDBuild::Network;
  // A missing key takes the default of the running build: CheckMailTimeOut becomes 30 in the
  // network build and 5 otherwise, ReceiveOnStart 1 and 0.
  for (const IntKey& key : kLoadKeys)
    this->*key.field = int16_t(ini.GetInt(section, key.name, network ? key.network : key.remote));
  // Only 0 to 2 are accepted; a stored 3 or -1 becomes 0.
  if (ControlBarPos < 0 || ControlBarPos > 2) ControlBarPos = 0;
  ReadText(ini, section, "PlugInF11", "", PlugInF11);
  ReadText(ini, kInterface, "Caption", kDefaultCaption, Caption);
  ReadText(ini, kInterface, "StartLogo", "", StartLogo);
  ReadText(ini, kInterface, "DesktopLogo", "", DesktopLogo);
  ReadText(ini, kInterface, "SpecialFor", "", SpecialFor);
  // Comes after the loop, so it passes on the value just loaded.
  SetSmartDialogs(SmartDialogs);
  std::string font = ini.GetString(section, "TreeFont", "", kTreeFontBuffer);
  // An absent or empty text gives the default font. Either way TreeFont is set afterwards, so Save
  // has a font to write.
  if (font.empty())
    SetDefaultTreeFont();
  else
    ReplaceTreeFont(MakeTreeFont(ParseTreeFont(font.c_str())));
}

void COptions::Save() {
  CIniFile ini(OptionsFile().empty() ? ClientIniFile() : OptionsFile().c_str());
  const char* section = Section();
  // Caps the record's own field, not only the stored value: 95 becomes 90, while smaller values
  // pass unchanged.
  if (TreeWidth > 90) TreeWidth = 90;
  // Writes 29 of the 37 loaded keys; FastPreview, PlugIns and the two sys keys are among those not
  // written. Of the texts loaded, only PlugInF11 and the tree font go back.
  for (const auto& [name, field] : kSaveKeys) ini.SetInt(section, name, this->*field);
  ini.SetString(section, "PlugInF11", PlugInF11);
  if (TreeFont) {
    LOGFONTA font{};
    // The description is read back from the live font, so whatever ReplaceTreeFont last put in is
    // what gets saved.
    TreeFont->GetObject(font);
    CTreeFontSpec spec;
    spec.height = int16_t(font.lfHeight);
    spec.italic = font.lfItalic;
    spec.underline = font.lfUnderline;
    spec.weight = int32_t(font.lfWeight);
    spec.charSet = font.lfCharSet;
    std::strncpy(spec.face, font.lfFaceName, kTreeFaceChars);
    ini.SetString(section, "TreeFont", FormatTreeFont(spec).c_str());
  }
  ini.Save();
}

void COptions::SetDefaultTreeFont() {
  CTreeFontSpec spec;
  spec.height = 8;
  spec.charSet = RUSSIAN_CHARSET;
  // sizeof counts the terminator: 14 bytes for a name of 13 characters.
  std::memcpy(spec.face, kDefaultFace, sizeof kDefaultFace);
  ReplaceTreeFont(MakeTreeFont(spec));
}

// Takes ownership of the new font and deletes the old one. Pointers to the earlier font are dead
// afterwards, and the current font must not be passed in.
void COptions::ReplaceTreeFont(TFont* font) {
  delete TreeFont;
  TreeFont = font;
}
