/*
 * Fills two dialogs, one with product texts and one with storage figures of the document database.
 * For the figures, CountSystemFigures gathers byte counts from the database file, the place list
 * and the disk, and SystemFiguresText turns them into lines for the edit control. The dialogs
 * write to their controls in SetupWindow, after the base class has set up the window.
 */
#include "infodlg.h"

#include <cstdio>
#include <memory>

#include "DWH/a_dwh.h"
#include "coptions.h"
#include "dbman.h"
#include "dlgtexts.h"
#include "kdbuild.h"
#include "placetree.h"
#include "shellutil.h"
#include "shellwin.h"
#include "sndevent.h"
#include "splashkit.h"
#include "vglobal.h"

DEFINE_RESPONSE_TABLE1(CDialogAbout, CBaseDialog)
  EV_COMMAND(IdSupport, CmSupport),
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONDBLCLK,
END_RESPONSE_TABLE;

// TWindow is a virtual base, so this most derived class has to initialise it itself; the parent
// passed through CBaseDialog does not reach it.
CDialogAbout::CDialogAbout(TWindow* parent)
    : TWindow(parent), CBaseDialog(parent, TResId(3890)),
      Title(new TStatic(this, IdTitle)), Station(new TStatic(this, IdStation)),
      SpecialFor(new TStatic(this, IdSpecialFor)), Version(new TStatic(this, IdVersion)),
      Maker(new TStatic(this, IdMaker)), BuildDate(new TStatic(this, IdBuildDate)),
      IconArea(new TStatic(this, IdIconArea)), Spare(new TStatic(this, IdSpare)) {}

void CDialogAbout::SetupWindow() {
  CBaseDialog::SetupWindow();
  CenterOnScreen();
  Title->SetText(kAboutTitle);
  Station->SetText("");
  Station->SetText(ClientBuild() == KDBuild::Remote ? kAboutRemote : kAboutNetwork);
  Version->SetText(kAboutVersion);
  SpecialFor->SetText(Options ? Options->SpecialFor : "");
  Maker->SetText(kAboutMaker);
  BuildDate->SetText(kAboutBuildDate);
}

// The area is half-open: a click at area.right or area.bottom is outside. The dialog object must
// outlive its window, because splashResult is written after CloseWindow.
void CDialogAbout::EvLButtonDblClk(uint, TPoint& point) {
  TRect area = ControlRect(IconArea);
  if (point.x < area.left || point.x >= area.right || point.y < area.top || point.y >= area.bottom)
    return;
  CloseWindow(IDOK);
  PumpMessages();
  PumpMessages();
  // Read once, so that the splash kind and the text shown in it match even if the keys are
  // released in between.
  const bool credits = IsCtrlPressed() && IsShiftPressed();
  OpenSplash(credits ? kSplashCredits : kSplashInformation);
  PlayMediaFile(kAboutSound);
  splashResult = ShowAboutText(credits ? kAboutCreditsText : kAboutShortText);
}

// With database 1000, rootFolder 100, documents 600 and folders 200, 100 is free. The comparison
// keeps the unsigned subtraction from wrapping to a huge number when the blocks sum to more.
uint64_t SystemFigures::Free() const {
  const uint64_t used = rootFolder + documents + folders;
  return database > used ? database - used : 0;
}

namespace {

// The capacity of the block at the id; 0 when no valid block is there.
uint64_t BlockSize(ADWH& file, long id) {
  if (id <= 0) return 0;
  std::unique_ptr<ABlockDescriptor> block(file.GetBlockDescriptor(id));
  return block && block->IsValid() ? block->Capacity : 0;
}

}  // namespace

SystemFigures CountSystemFigures(CDBMan& base, const CPlaceTree& tree, const char* rootFolder) {
  SystemFigures figures;
  ADWH* file = base.File;
  if (!file) return figures;
  if (base.SystemStorage) figures.rootFolder = BlockSize(*file, base.SystemStorage->FindObjectId(3004));
  if (AFile16* bytes = file->File()) {
    const long size = bytes->Size(1);
    figures.database = size > 0 ? uint64_t(size) : 0;
  }
  for (CPlace* place : tree.HiWay) {
    if (place->IsDocument())
      figures.documents += BlockSize(*file, long(static_cast<CDocument*>(place)->ObjectId));
    else if (place->IsFolder())
      figures.folders += BlockSize(*file, long(static_cast<CFolder*>(place)->StorageId));
  }
  figures.onDisk = DirectoryTreeSize(rootFolder);
  return figures;
}

std::string SystemFiguresText(const SystemFigures& f) {
  char line[200];
  std::string text;
  // Each format must take unsigned long long arguments; one that prints a single figure ignores
  // the second. A line longer than 199 characters is cut.
  auto add = [&](const char* format, uint64_t a, uint64_t b = 0) {
    std::snprintf(line, sizeof line, format, (unsigned long long)a, (unsigned long long)b);
    text += line;
  };
  add(kInfoRootFolder, f.rootFolder);
  add(kInfoDatabase, f.database);
  add(kInfoDocsFolders, f.documents, f.folders);
  add(kInfoFree, f.Free());
  add(kInfoOnDisk, f.onDisk);
  return text;
}

DEFINE_RESPONSE_TABLE1(CDialogSystemInfo, CBaseDialog)
END_RESPONSE_TABLE;

CDialogSystemInfo::CDialogSystemInfo(TWindow* parent)
    : TWindow(parent), CBaseDialog(parent, TResId(3940)), Text(new TEdit(this, IdText)) {}

void CDialogSystemInfo::SetupWindow() {
  CBaseDialog::SetupWindow();
  // Without a database manager the edit control keeps the text it was created with.
  if (!DBMan) return;
  VGlobal* settings = GETGLOBAL();
  Text->SetText(SystemFiguresText(
      CountSystemFigures(*DBMan, PlaceTree, settings ? settings->RootPath.Val() : "")).c_str());
}
