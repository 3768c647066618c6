#pragma once
// The automation objects' own texts, code page 1251.

// A folder made without a name: "<без имени>"
inline constexpr char kAccUnnamedFolder[] = "<\xE1\xE5\xE7 \xE8\xEC\xE5\xED\xE8>";
// The caption of a module's message box: "Внимание"
inline constexpr char kAccBoxCaption[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";
// The box when the shared result buffer cannot be made.
inline constexpr char kAccNoBufferText[] = "Memory allocatation error.";
inline constexpr char kAccNoBufferCaption[] = "Q7:Papyrix PlugIn interface";
