#pragma once
// The choice box of the directory functions: a list of lines under a caption (1251).
#include <string>
#include <vector>

// The chosen line's index from 0, or -1 for Cancel or when no box can be shown.
int ChooseLine(const std::string& caption, const std::vector<std::string>& lines);
