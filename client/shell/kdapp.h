#pragma once
// The client program: the application object, its main window and the order in which
// everything is built at start and released at the end.
#include "a_object.h"
#include "owl.h"

class VTreeApp : public TApplication {
 public:
  VTreeApp();

 protected:
  // One client per working folder, then the printer settings and the windows.
  void InitMainWindow() override;
  void CmHelp();
  void CmKeyboard();
  void CmQuickHelp();
  void CmAlbumsHelp();
  void CmThanks();

  DECLARE_RESPONSE_TABLE(VTreeApp);
};

// Takes the lock of the working folder for the rest of the process: false when another
// client holds it.
bool AcquireInstanceLock(const char* root);

// The client's main function: start-up, the application's run and shut-down; the
// client's own object maker is registered before the three of the other libraries. 1, or
// the process ends with -1 when another client runs on the working folder.
int RunClient(int argc, char* argv[], AObjectMaker clientMaker);
