#pragma once
// The program information box and the system information dialog of the main window's
// menu. Texts are code page 1251.
#include <cstdint>
#include <string>

#include "basedlg.h"

class CDBMan;
class CPlaceTree;

// The product, the kind of work station, the version and the maker's line; a double
// click on the icon closes it and runs the splash library's information window.
class CDialogAbout : public CBaseDialog {
 public:
  enum {
    IdTitle = 3893, IdStation = 3891, IdSpecialFor = 3896, IdVersion = 3895, IdMaker = 3894,
    IdBuildDate = 3900, IdIconArea = 3892, IdSpare = 3897, IdSupport = 3898, kHelpContext = 69,
  };
  explicit CDialogAbout(TWindow* parent);

  // The splash window's answer after a double click on the icon, 0 before one.
  int16_t SplashResult() const { return splashResult; }

 protected:
  void SetupWindow() override;
  void EvMouseMove(uint, TPoint&) {}
  void EvLButtonDblClk(uint keys, TPoint& point);
  void CmSupport() { HelpWith(kHelpContext); }

  TStatic *Title, *Station, *SpecialFor, *Version, *Maker, *BuildDate, *IconArea, *Spare;

 private:
  int16_t splashResult = 0;

  DECLARE_RESPONSE_TABLE(CDialogAbout);
};

// How the document database file is used, in bytes: the stored tree, the file, the
// documents' and the folders' blocks, the rest, and the installation on disk.
struct SystemFigures {
  uint64_t rootFolder = 0, database = 0, documents = 0, folders = 0, onDisk = 0;
  // What the file holds beyond the counted blocks; 0 when they sum past its size.
  uint64_t Free() const;
};
// The figures of the database over the tree's place list; the folder is the
// installation's root.
SystemFigures CountSystemFigures(CDBMan& base, const CPlaceTree& tree, const char* rootFolder);
// The dialog's text: one line a figure, each ended with CR LF.
std::string SystemFiguresText(const SystemFigures& figures);

class CDialogSystemInfo : public CBaseDialog {
 public:
  enum { IdText = 3941 };
  explicit CDialogSystemInfo(TWindow* parent);

 protected:
  void SetupWindow() override;

  TEdit* Text;

  DECLARE_RESPONSE_TABLE(CDialogSystemInfo);
};
