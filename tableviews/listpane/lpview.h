#pragma once
// The stored description of a right-pane list layout: which document field fills each
// column, how each column looks, the fonts, heights and grid settings.
#include <cstdint>

#include "a_str.h"
#include "a_vector.h"
#include "gridex30.h"
#include "listpane_api.h"

// The document field that fills one column.
class LISTPANE_API VFieldColDes : public AObject {
 public:
  VFieldColDes();
  VFieldColDes(const VFieldColDes& other);
  ~VFieldColDes() override;

  void Pack(APack* pack) const override;
  // A cut stream keeps what was read whole and leaves the description not valid.
  void UnPack(APack* pack) override;

  AString FieldName;  // handed to the document's field lookup for every row
  int16_t Spare;      // 0 in every description the system makes; stored

  static int32_t Instances;
};

#if defined(_WIN32) && defined(listpane_EXPORTS)
// The library exports the vector's table and type; users instantiate its inline members.
extern template class __declspec(dllexport) ATVector<VFieldColDes>;
#endif

// Presets of InitObject.
enum : int { kViewAsMail = 0, kDocumentView = 1, kFullView = 2 };

class LISTPANE_API VRightViewInfo : public AObject {
 public:
  // Owns fonts, pictures 1, then InitObject(preset). The second argument is not read.
  VRightViewInfo(int preset, int);
  // Empty, without font records; owns fonts := ownsFonts.
  explicit VRightViewInfo(int ownsFonts);
  // Reported (TBL_BUF, line 203, code 1), then a copy with field descriptions, columns
  // and font records of its own.
  VRightViewInfo(const VRightViewInfo& other);
  VRightViewInfo& operator=(const VRightViewInfo&) = delete;
  ~VRightViewInfo() override;

  // kViewAsMail, kDocumentView or kFullView; any other number does nothing.
  void InitObject(int preset);
  // Each replaces the fields, columns, fonts and settings by its preset.
  void ViewAsMail();
  void DocumentView();
  void FullView() { ViewAsMail(); }

  // A view without columns or lacking a font record is packed after a box; a missing
  // record is written as zero bytes.
  void Pack(APack* pack) const override;
  // Replaces the fields and columns, reads the fonts into the view's records (making
  // those it lacks, owned by the view). Foreign items are dropped and the longer of the
  // fields and columns is cut to the shorter's count; a cut stream keeps what was read
  // whole. Any of these leaves the view not valid. Heights are kept as read.
  void UnPack(APack* pack) override;

  AString Name;
  int16_t RowHeight;     // pixels, all data rows
  int16_t HeaderHeight;  // pixels, the header row
  ATVector<VFieldColDes> Fields;  // owned; item i describes the same column as Columns[i]
  ATVector<VViewCol> Columns;     // owned
  VLogFont* CellFont;    // owned when OwnsFonts, or made by the view itself
  VLogFont* HeaderFont;
  VLogFont* RowNumFont;
  int16_t GridLines;     // 0x01 lines between rows, 0x02 between columns
  int16_t CellStyle;     // the grid's current-cell style
  int16_t RowNumWidth;   // pixels; 0 hides the row-number column
  int16_t Pictures;      // stored; the table views do not read it
  int16_t OwnsFonts;     // 1: the view deletes its font records; not stored
  int16_t Spare;         // not stored
  AString SecondText;    // stored; the table views do not read it

  static int32_t Instances;

 private:
  struct Preset;
  void Fill(const Preset& preset);
  VLogFont** FontSlot(int i);
  // Makes the records the view lacks; those it makes are its own.
  void MakeMissingFonts();

  uint8_t madeFonts_;  // bit i: record i was made by the view, whatever OwnsFonts says
};
