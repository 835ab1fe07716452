// The settings file Korvandel.ini, section Save: its keys and the read and write calls.
#pragma once

#include <string>

namespace kv {

inline constexpr const char* kSettingsFile = "Korvandel.ini";
inline constexpr const char* kSettingsSection = "Save";

// Every key of the settings file, in one place.
namespace key {
inline constexpr const char* PlayerId = "PlayerId";
// "1" once a download for PlayerId was accepted; a new guest id clears it.
inline constexpr const char* PlayerIdPlayed = "PlayerIdPlayed";
inline constexpr const char* Email = "Email";
inline constexpr const char* Experience = "Experience";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Music = "Music";
inline constexpr const char* Task = "Task";
inline constexpr const char* FreeVillage = "FreeVillage";
inline constexpr const char* Reg = "Reg";
inline constexpr const char* DailyReward = "DailyReward";
// The device's own key for the server; never shown or logged.
inline constexpr const char* DeviceKey = "DeviceKey";
}  // namespace key

// Each call opens the file, reads or writes one key and closes it, so every write is stored at once.
// A missing file or key reads as the default; without a settings service nothing is kept.
std::string ini_read_string(const std::string& k, const std::string& def);
double ini_read_real(const std::string& k, double def);
void ini_write_string(const std::string& k, const std::string& value);
void ini_write_real(const std::string& k, double value);

// The PlayerId key, or "" when what is stored there is not a player id (damaged or tampered with), so
// the game makes a new guest id as for a first start.
std::string ini_read_player_id();

}  // namespace kv
