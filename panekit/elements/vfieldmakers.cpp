// The canvas makes the choice, list, check-box, button, table, linked-file and signature
// fields through these makers, registered while panekit is loaded.
#include "vbuttonelem.h"
#include "vcheckboxelem.h"
#include "vcomboboxelem.h"
#include "vformwindow.h"
#include "vlinkelem.h"
#include "vlistboxelem.h"
#include "vsignelem.h"
#include "vtableelem.h"

namespace {

struct Registration {
  Registration() {
    VFormWindow::SetElemMaker(kElemCombo, &VComboBoxElem::Make);
    VFormWindow::SetElemMaker(kElemList, &VListBoxElem::Make);
    VFormWindow::SetElemMaker(kElemCheck, &VCheckBoxElem::Make);
    VFormWindow::SetElemMaker(kElemButton, &VButtonElem::Make);
    VFormWindow::SetElemMaker(kElemTable, &VTableElem::Make);
    VFormWindow::SetElemMaker(kElemLink, &VLinkedFileElem::Make);
    VFormWindow::SetElemMaker(kElemSign, &VSignatureElem::Make);
  }
} gRegistration;

}  // namespace
