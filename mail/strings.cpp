/*
 * Holds the mail program's Russian messages as UTF-8 literals and hands them out as Windows-1251
 * strings. BuiltInTexts converts the whole table once, and BuiltInText looks a single id up in
 * that converted copy. Text takes a separate way and asks the platform object, so what it returns
 * need not come from this table. Messages with %s go out unformatted, and filling in the name is
 * left to the caller.
 */
#include "q7strings.h"

#include "q7platform.h"
#include "textbound.h"

namespace q7 {
namespace {

// UTF-8 here for reading; kept in step with q7ml.rc.
const std::pair<unsigned, const char*> kTexts[] = {
    // 5000 to 5010 are for the outside mail components; the library loads none of them.
    {5000, "Перенос"},
    {5002, "Копирование"},
    {5003, "Вы  уверенны,  что  хотите  перенести  группу  <%s>?"},
    {5004, "Вы  уверенны,  что  хотите  перенести  адресата  <%s>?"},
    {5005, "Вы  уверенны,  что  хотите  скопировать  адресата  <%s>?"},
    {5006, "Вы  уверенны,  что  хотите  удалить  файл <%s>?"},
    {5007, "Вы  уверенны,  что  хотите  скопировать  файл  <%s>?"},
    {5008, "Вы  уверенны,  что  хотите  перенести  файл  <%s>?"},
    {5009, "Удаление"},
    {5010, "Файл  %s\nуже  существует.\nЗаменить  файл  при  копировании ?"},
    {kStrLongDescription, "Длина  строки  описания  адресата  не  должна  превышать  49  символов !"},
    {kStrLongMailName, "Длина  имени  адресата  не  должна  превышать  7  символов !"},
    {kStrLongNode, "Длина  имени  узла  адресата  не  должно  превышать  3  символа !"},
    {kStrLongComment, "Длина  комментария  не  должна  превышать  49  символов!"},
    {kStrLongExternal, "Длина  внешнего  адреса  не  должна  превышать  230  символов !"},
    {kStrLongGroupName, "Длина  имени  группы  не  должна  превышать  49  символов !"},
    {kStrLongGatewayName, "Длина  имени  шлюза  не  должна  превышать  49  символов !"},
    {kStrEmptyField, "Строки  должны  иметь  ненулевую  длину !"},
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
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and a caller during static initialisation finds it ready. The lambda lets the vector be const
  // although a loop fills it.
  static const std::vector<std::pair<unsigned, std::string>> texts = [] {
    std::vector<std::pair<unsigned, std::string>> all;
    // The converted text has one byte for each character, so lengths differ from the literals: the
    // eight letters of 5009 take 16 bytes in UTF-8 and 8 afterwards.
    for (const auto& [id, text] : kTexts) all.emplace_back(id, cp::Cp1251FromUtf8(text));
    return all;
  }();
  return texts;
}

std::string BuiltInText(unsigned id) {
  // A plain search from the front: of two entries with the same id the first would win.
  for (const auto& [textId, text] : BuiltInTexts())
    if (textId == id) return text;
  // No text in the table is empty, so an empty result means an unknown id.
  return std::string();
}

std::string Text(unsigned id) { return Sys().LoadText(id); }

}  // namespace q7
