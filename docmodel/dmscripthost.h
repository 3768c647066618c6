#pragma once
// The data model's answers to the script library: fields found by name, their values,
// members and names, and the form's own members, all without canvas.
class VScriptHost;

namespace dm {

// The one host of the library and the script functions it brings; registered at load
// and removed at unload.
VScriptHost& DataScriptHost();
void RegisterScriptHost();
void UnregisterScriptHost();
void RegisterScriptFunctions();
void UnregisterScriptFunctions();

}  // namespace dm
