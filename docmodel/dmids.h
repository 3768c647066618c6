#pragma once
// Class ids of the data model's stored objects, and of the script objects that forms and
// fields contain. Stored in every form and document stream: never renumber.
#include <cstdint>

enum : int16_t {
  kIdDocStoryEvent = 1001,
  kIdDocInfo = 1002,
  kIdTextDecoration = 1003,
  kIdTableCell = 1004,
  kIdTableRow = 1005,
  kIdDataSource = 1006,     // packed inline, never made by the maker
  kIdMyTableSource = 1007,  // packed inline, never made by the maker
  kIdValidator = 1008,
  kIdNumValidator = 1009,
  kIdDateValidator = 1010,
  kIdPoint = 1011,
  kIdRect = 1012,
  kIdDecoration = 1013,
  kIdFrameDecoration = 1014,
  kIdLineDecoration = 1015,
  kIdBitmapDecoration = 1016,
  kIdFormInfo = 1017,
  kIdFormPage = 1018,
  kIdDocElemInfo = 1019,
  kIdEditElemInfo = 1020,
  kIdComboBoxInfo = 1021,
  kIdListBoxInfo = 1022,
  kIdCheckBoxInfo = 1023,
  kIdButtonInfo = 1024,
  kIdTableInfo = 1025,
  kIdLinkedFileInfo = 1026,
  kIdSignatureInfo = 1027,
  kIdRoutePoint = 1028,
  kIdElemReference = 1029,
};
// The script library's VEventScript (1200) and VESRef (1201) are made by this library's
// maker as well: scriptkit.h names their ids.
