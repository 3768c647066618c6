#pragma once
// The stock variable-pitch font of the updater's dialogs, made with the Cyrillic character
// set: the stock object itself takes the ANSI code page's, which may lack Cyrillic.
#include <memory>

#include "owl.h"

std::unique_ptr<TFont> MakeVariableFont();
