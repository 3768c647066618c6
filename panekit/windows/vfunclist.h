#pragma once
// The Basic editor's pick list: the object's events, functions or properties, the language's
// built-in functions or its constructs; the chosen entry comes back as a text.
#include <cstdint>
#include <string>

#include "askbox.h"
#include "owl.h"
#include "panekit_api.h"

class VESRef;

class PANEKIT_API VFuncList : public VDialog {
 public:
  enum Kind : int16_t {
    ObjectFunction = 0,
    ObjectPropeties = 1,
    BasicFunction = 2,
    BasicConstructor = 3,
    EventsList = 4,
  };
  static constexpr int kResultSize = 255;

  // `result` holds kResultSize characters; it is written only when the user chooses.
  VFuncList(TWindow* parent, const char* caption, VESRef* scripts, int kind, char* result);

  void CmOk() override;
  void CmHelp();
  // What choosing the selected entry answers: a decimal position for events, a program
  // skeleton for constructs, the entry's text otherwise.
  void CreateRetStr();

  VListBox* List;
  VESRef* Scripts;
  int16_t ListKind;
  char* Result;

 protected:
  void SetupWindow() override;
  virtual void ShowHelp(const char* file, int context);

 private:
  std::string Caption;

  DECLARE_RESPONSE_TABLE(VFuncList);
};
