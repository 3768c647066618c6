#pragma once
// The grants of the script run in progress, for the model's objects that a script
// changes through the hosts. Whoever runs a form's or a field's script holds a
// VScriptRunScope for the run; fields then ask what the run may reach.
#include "docmodel_api.h"

class DOCMODEL_API VScriptRunScope {
 public:
  explicit VScriptRunScope(unsigned grants);
  ~VScriptRunScope();
  VScriptRunScope(const VScriptRunScope&) = delete;
  VScriptRunScope& operator=(const VScriptRunScope&) = delete;

 private:
  unsigned previousGrants_;
  int previousDepth_;
};

// 1 while a scope is held.
DOCMODEL_API int IsScriptRunning();
// The VBasicGrant bits of the innermost run; 0 outside runs.
DOCMODEL_API unsigned GetRunningScriptGrants();
