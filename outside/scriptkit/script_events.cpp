// Event prototypes and titles. Every prototype is a valid procedure header, so the
// editor's template "Function " + prototype + "\r\nend function\r\n" compiles and the
// form check finds the procedure by the name before the parenthesis.
#include <map>
#include <mutex>
#include <string>

#include "scriptkit.h"
#include "textbound.h"

namespace {

struct Event {
  int id;
  const char* prototype;
  const char* title;  // UTF-8 here, 1251 when handed out
};

const Event kEvents[] = {
    {1, "General()", "Общие описания"},
    {2, "FormOpened()", "Открытие формы"},
    {3, "FormClosing()", "Закрытие формы"},
    {4, "UserEvent()", "Событие пользователя"},
    {5, "DocumentCreated()", "Создание документа"},
    {6, "BeforeSend()", "Перед отправкой документа"},
    {7, "PageSelected()", "Выбор страницы"},
    {8, "DocumentReceived()", "Получение документа"},
    {9, "TimeLimitExpired()", "Истечение срока этапа маршрута"},
    {10, "ServerEvent()", "Событие на сервере"},
    {48, "WindowCreated()", "Создание окна формы"},
    {61, "FormTimer()", "Таймер формы"},
    {0x16, "ValueChanged()", "Изменение значения"},
    {0x17, "ButtonClicked()", "Нажатие кнопки"},
    {0x30, "Created()", "Создание поля"},
    {0x31, "Destroyed()", "Уничтожение поля"},
    {0x32, "GotFocus()", "Получение фокуса"},
    {0x33, "LostFocus()", "Потеря фокуса"},
    {0x34, "KeyDown( Key, Repeat, Flags )", "Нажатие клавиши"},
    {0x35, "KeyUp( Key, Repeat, Flags )", "Отпускание клавиши"},
    {0x36, "KeyChar( Key, Repeat, Flags )", "Ввод символа"},
    {0x37, "LButtonDown()", "Нажатие левой кнопки мыши"},
    {0x38, "LButtonUp()", "Отпускание левой кнопки мыши"},
    {0x39, "LButtonDblClk()", "Двойной щелчок левой кнопкой мыши"},
    {0x3A, "RButtonDown()", "Нажатие правой кнопки мыши"},
    {0x3B, "RButtonUp()", "Отпускание правой кнопки мыши"},
    {0x3C, "RButtonDblClk()", "Двойной щелчок правой кнопкой мыши"},
    {0x3D, "Timer()", "Таймер поля"},
    {0x3E, "MouseMove()", "Движение мыши"},
};

// An id that is not in the table gives null, which both public getters turn into an empty string.
const Event* Find(int id) {
  for (const Event& e : kEvents)
    if (e.id == id) return &e;
  return nullptr;
}

// Counts the calls of NotifyKevUpdated, so code that is not the listener can notice a change by
// comparing numbers.
long g_kevGeneration = 0;
void (*g_kevListener)() = nullptr;

}  // namespace

// The pointer refers to a string literal, so callers may keep it and must not free it.
const char* GetEventPrototype(int eventId) {
  const Event* e = Find(eventId);
  return e ? e->prototype : "";
}

const char* GetEventTitle(int eventId) {
  static std::mutex lock;
  static std::map<int, std::string> titles;
  const Event* e = Find(eventId);
  // Unknown ids leave before the lock and add nothing to the map.
  if (!e) return "";
  std::lock_guard<std::mutex> guard(lock);
  auto it = titles.find(eventId);
  // A title is converted at its first request and then kept. Map nodes do not move when others are
  // added and no entry is erased, so the pointer returned below stays valid after the lock is
  // released.
  if (it == titles.end()) it = titles.emplace(eventId, cp::Cp1251FromUtf8(e->title)).first;
  return it->second.c_str();
}

void NotifyKevUpdated() {
  // The count goes up before the call, so a listener that reads GetKevGeneration already sees the
  // new number.
  ++g_kevGeneration;
  if (g_kevListener) g_kevListener();
}

// There is a single slot: a new listener replaces the previous one, and null switches the call
// off.
void SetKevUpdateListener(void (*listener)()) { g_kevListener = listener; }
long GetKevGeneration() { return g_kevGeneration; }
