#include "q7strings.h"

#include "q7platform.h"
#include "textbound.h"

namespace q7 {
namespace {

// UTF-8 here for reading; kept in step with q7ml.rc.
const std::pair<unsigned, const char*> kTexts[] = {
    {kStrDeleteIndividual, "Удалить  адресата  <%s>?"},
    {kStrDeleteGroup, "Удалить  группу  <%s>?"},
    {kStrDeleteGateway, "Удалить  шлюз  <%s>?"},
    {kStrDeleteExternal, "Удалить  внешнего  адресата  <%s>?"},
    {kStrDeleteCaption, "Подтверждение  удаления"},
    {kStrInitCaption, "Ошибка инициализации программы"},
    {kStrNeedCnfDir,
     "Необходимо указать в файле q7wmail.ini в секции [Q7WMail]  параметр:\nIsCnfDir=<путь к файлу tb64.cnf>"},
    {kStrNeedLocalMailDir,
     "Необходимо указать в файле q7wmail.ini в секции [Q7WMail] параметр:\nLocalMailDir=<локальный почтовый каталог>"},
    {kStrNoCnfFile, "Ненайден файл tb64.cnf"},
    {kStrBadCnfFile, "Ошибка в файле tb64.cnf"},
    {kStrNeedExeMailDir,
     "Необходимо указать в файле q7wmail.ini в секции [Q7WMail]  параметр:\nExeMailDir=<путь к файлу q7wmail.exe>"},
    {kStrNeedMailIni,
     "Необходимо указать в файле WINDOWS\\WIN.INI в секции [Q7WMail] параметр:\nMailINI=<информационный каталог>"},
    {kStrNeedName, "Необходимо указать почтовое имя пользователя"},
    {kStrNeedHost, "Необходимо указать имя почтового узла \n Host = < 3 символа имени >"},
    {kStrNeedPassword, "Необходимо указать пароль пользователя на почтовом узле"},
    {kStrBadLogin, "Неверно указано почтовое имя или пароль"},
};

}  // namespace

const std::vector<std::pair<unsigned, std::string>>& BuiltInTexts() {
  static const std::vector<std::pair<unsigned, std::string>> texts = [] {
    std::vector<std::pair<unsigned, std::string>> all;
    for (const auto& [id, text] : kTexts) all.emplace_back(id, cp::Cp1251FromUtf8(text));
    return all;
  }();
  return texts;
}

std::string BuiltInText(unsigned id) {
  for (const auto& [textId, text] : BuiltInTexts())
    if (textId == id) return text;
  return std::string();
}

std::string Text(unsigned id) { return Sys().LoadText(id); }

}  // namespace q7
