#pragma once
// Dialog and control ids of the choice box (also read by the resource compiler).
#define kKevChoiceDialog 300
#define kKevChoiceList 301
