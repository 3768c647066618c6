#pragma once
// The module of odbclink.dll, which holds the dialogs' templates.
#include "owl.h"

TModule* OdbcModule();
