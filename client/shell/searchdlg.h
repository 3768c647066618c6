#pragma once
// The document search: a modeless dialog in a floating frame that runs the seeker over
// every document of the tree (or of the current folder) and lists the hits. The search
// string and the field list each keep a history of 50 entries in "SAVED.DAT".
#include <cstdint>
#include <memory>

#include "a_str.h"
#include "basedlg.h"

class CNumberEdit;
class CPlace;
class CTreeHost;

inline constexpr int kSearchHistory = 50;
inline constexpr size_t kSearchHistoryChars = 64;
inline constexpr size_t kSearchTextChars = 111;

class VAdvancedSearch : public CBaseDialog {
 public:
  enum {
    IdPattern = 3871, IdWhole = 3879, IdTitles = 3878, IdFields = 3877, IdFieldList = 3870,
    IdPickField = 3880, IdAllFolders = 3869, IdCurrentFolder = 3868, IdCase = 3867,
    IdWord = 3866, IdPeriod = 3865, IdDays = 3861, IdDayCount = 3862, IdMonths = 3864,
    IdMonthCount = 3863, IdSearch = 3872, IdHits = 3873, IdStatus = 3874, kHelpContext = 60,
  };
  // The tree host must outlive the dialog. Switches the time manager on again.
  VAdvancedSearch(TWindow* parent, CTreeHost* tree);
  ~VAdvancedSearch() override;

  // A close while the search runs stops it and waits for the loop's end.
  bool CanClose() override;
  bool IsSearching() const { return Searching != 0; }
  void LoadState() override;
  void SaveState() override;

 protected:
  void SetupWindow() override;
  void CmSearch();
  void CmCancel() override;
  void CmHelp() { HelpWith(kHelpContext); }
  void CmMode();
  void CmPeriod();
  void CmPickField();
  void EvHitsFocus() { ListHasFocus = 1; }
  void EvHitsBlur() { ListHasFocus = 0; }
  void EvHitsSelChange();
  void EvDestroy();
  LRESULT EvGetTitle(WPARAM, LPARAM buffer);

  void RunSearch();
  void OpenHit();
  // The hit at the index when its place is still in the tree; a vanished one is dropped
  // from the list after the box. Null otherwise.
  CPlace* LivingHit(int index);
  TWindow* Frame() const { return Parent; }

  CTreeHost* TreeWindow;
  int16_t ListHasFocus = 0;
  int16_t SelIndex = -1;
  int16_t Searching = 0;
  AString ParamSection;
  TComboBox *Pattern, *FieldList;
  TRadioButton *Whole, *Titles, *Fields, *AllFolders, *CurrentFolder, *Days, *Months;
  TCheckBox *Case, *Word, *Period;
  CNumberEdit *DayCount, *MonthCount;
  TButton *Search, *PickField;
  TListBox* Hits;
  TStatic* Status;

 private:
  void SaveHistory(TComboBox* box, const char* section);
  void LoadHistory(TComboBox* box, const char* section);
  void Finish();

  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool closeWanted = false;
  bool saved = false;

  DECLARE_RESPONSE_TABLE(VAdvancedSearch);
};
