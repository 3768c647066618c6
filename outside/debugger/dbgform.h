#pragma once
// The form file the debugger is started on: one memory-pack record holding a form stream,
// as the designer's debugging command writes it.
#include <string>

// Empty when the file holds a whole form; else the text of the box that names the fault.
std::string CheckFormFile(const std::string& path);
