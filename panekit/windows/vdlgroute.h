#pragma once
// "Путь документа": the designer orders the route points of the canvas's form and sets each
// point's time limit and options on a working copy; the list boxes whose lines move with
// Ctrl+Up and Ctrl+Down.
#include <cstdint>
#include <string>

#include "a_vector.h"
#include "askbox.h"
#include "owl.h"
#include "panekit_api.h"
#include "vroute.h"

class VDocElemInfo;
class VDocStoryEvent;
class VFormWindow;

// From a movable list box to its dialog; the parameters carry nothing.
inline constexpr uint UWM_LISTELEMDOWN = 1164;
inline constexpr uint UWM_LISTELEMUP = 1165;

// A list box of a dialog template whose caret line moves up and down; Ctrl+Up and
// Ctrl+Down are told to the parent instead of moving the selection.
class PANEKIT_API TMyListBox : public VListBox {
 public:
  TMyListBox(TWindow* parent, int controlId, TModule* module = nullptr);
  void MoveUp();
  void MoveDown();
  // Only the text moves; the new line is selected.
  void MoveItem(int delta);

 protected:
  void SetupWindow() override;
  void EvKeyDown(uint key, uint repeatCount, uint flags);

  DECLARE_RESPONSE_TABLE(TMyListBox);
};

// A route line of the same addressee as the line before is drawn indented after a "+".
class PANEKIT_API VRouteListBox : public TMyListBox {
 public:
  using TMyListBox::TMyListBox;
  void PrintText(TDC& dc, int x, int y, int line, bool selected) override;
};

class PANEKIT_API VDlgRouteOrder : public VDialog {
 public:
  VDlgRouteOrder(TWindow* parent, VFormWindow* canvas);
  ~VDlgRouteOrder() override;

  void SelChange();
  // Stores the controls' values into that point of the working copy; -1 stores nothing.
  void UpdateRoutePoint(int index);
  void CmOk() override;
  void CmUp();
  void CmDown();
  void CmViewField();
  void CmGraphic();
  void CmHelp();

  VFormWindow* Canvas;
  ATVector<VRoutePoint> Points{1};  // the working copy, owning, in route order
  VRouteListBox* RouteList;
  TEdit* Limit;
  TRadioButton* Hours;
  TRadioButton* Days;
  TRadioButton* Absolute;
  TRadioButton* Relative;
  TMyListBox* ViewRights;
  TMyListBox* EditRights;
  TMyListBox* Copies;
  TCheckBox* Archive;
  int16_t Current = -1;

 protected:
  void SetupWindow() override;
  LRESULT UwmListElemUp(WPARAM, LPARAM);
  LRESULT UwmListElemDown(WPARAM, LPARAM);
  virtual void ShowHelp(const char* file, int context);
  // Runs the planned schedule's history dialog; a test replaces it.
  virtual void ShowSchedule(ATVector<VDocStoryEvent>& events);

 private:
  VDocElemInfo* FieldOf(int index) const;
  // The first addressee's name of the point's field; false when the field is missing.
  bool Addressee(int index, std::string& name) const;
  void FillRouteList();
  void EnableLimits(bool enable);
  void ReplaceRoute();
  void Move(int delta);

  DECLARE_RESPONSE_TABLE(VDlgRouteOrder);
};
