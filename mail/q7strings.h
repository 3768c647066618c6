#pragma once
// The library's string table. The Windows build loads it from the resource script;
// the native build has the same texts built in (a test keeps the two equal).
#include <string>
#include <utility>
#include <vector>

#include "q7ml.h"

namespace q7 {

enum : unsigned {
  kStrLongDescription = 5011,
  kStrLongMailName = 5012,
  kStrLongNode = 5013,
  kStrLongComment = 5014,
  kStrLongExternal = 5015,
  kStrLongGroupName = 5016,
  kStrLongGatewayName = 5017,
  kStrEmptyField = 5018,
  kStrDeleteIndividual = 5019,
  kStrDeleteGroup = 5020,
  kStrDeleteGateway = 5021,
  kStrDeleteExternal = 5022,
  kStrDeleteCaption = 5023,
  kStrInitCaption = 5100,
  kStrNeedCnfDir = 5101,
  kStrNeedLocalMailDir = 5102,
  kStrNoCnfFile = 5103,
  kStrBadCnfFile = 5104,
  kStrNeedExeMailDir = 5105,
  kStrNeedMailIni = 5106,
  kStrNeedName = 5110,
  kStrNeedHost = 5111,
  kStrNeedPassword = 5112,
  kStrBadLogin = 5115,
};

// Id and 1251 text of every built-in string.
Q7ML_API const std::vector<std::pair<unsigned, std::string>>& BuiltInTexts();
Q7ML_API std::string BuiltInText(unsigned id);
// The string in use: Sys().LoadText.
Q7ML_API std::string Text(unsigned id);

}  // namespace q7
