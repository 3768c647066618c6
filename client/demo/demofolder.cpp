// The settings of WIN.INI that name a user's working folder and mail settings.
#include <windows.h>

#include "demo.h"
#include "demofiles.h"
#include "wintext.h"

bool SelectUser(const DemoLayout& layout, const DemoUser& user) {
  return ::WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder",
                               win::FileName(layout.Work(user)).c_str()) &&
         ::WriteProfileStringW(L"Q7WMail", L"MailINI",
                               win::FileName(WithoutSlash(layout.MailSettings(user))).c_str());
}
