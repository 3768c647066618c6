#pragma once
// The client's sound events under HKEY_CURRENT_USER\AppEvents\Schemes\Apps and its own
// media files. Every failure is silent. Texts and key names are code page 1251.
#include <string>

// The application's key below "AppEvents\Schemes\Apps" and its events' full keys.
inline constexpr char kSoundAppsKey[] = "AppEvents\\Schemes\\Apps";
inline constexpr char kSoundAppKey[] = "Q7:Papyrix16";
// "Документы на контроле", "Приход документов", "Очистка корзины"
inline constexpr char kSoundControlEvent[] =
    "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB \xED\xE0 \xEA\xEE\xED\xF2\xF0\xEE\xEB\xE5";
inline constexpr char kSoundIncomingEvent[] =
    "\xCF\xF0\xE8\xF5\xEE\xE4 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xEE\xE2";
inline constexpr char kSoundTrashEvent[] = "\xCE\xF7\xE8\xF1\xF2\xEA\xE0 \xEA\xEE\xF0\xE7\xE8\xED\xFB";
inline constexpr char kSystemTrashEventKey[] = "AppEvents\\Schemes\\Apps\\Explorer\\EmptyRecycleBin";

// The calls that make sound; tests put their own in place.
class SoundCalls {
 public:
  virtual ~SoundCalls() = default;
  // Starts playing a wave file and returns at once; false when it cannot.
  virtual bool PlayWave(const std::string& path);
  // A media control command; its error code, 0 on success.
  virtual unsigned SendMediaCommand(const std::string& command);
  virtual void DefaultBeep();
};
// Null puts the system's calls back.
void SetSoundCalls(SoundCalls* calls);

// Writes the application's three events (first run only): 1, or 0 at the first step
// that fails, the earlier steps kept. The trash event copies the system's sound.
int RegisterSoundEvents();
// Plays the ".current" sound of the event key, whatever its length: 1, or 0 when the
// key or value is missing. An empty value plays nothing.
int PlaySoundEvent(const char* eventKey);
// Plays the media folder's file through the media control interface, beeping when that
// fails: 1.
int PlayMediaFile(const char* file);
