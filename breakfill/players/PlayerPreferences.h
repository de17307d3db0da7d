#pragma once

#include "platform/directory/IUserPreferences.h"

// Names of the logged-in user's preferences that the players, the cart helpers and quick
// recording read (and the last two write).
namespace PlayerPreferences {
constexpr const char* PersonalCartFirst = IUserPreferences::PersonalCartFirst;
constexpr const char* PersonalCartLast = IUserPreferences::PersonalCartLast;
constexpr const char* PlayersDisabled = "PlayersDisabled";
constexpr const char* FadeOnStopKey = "FadeOnStopKey";
constexpr const char* FadeOnStopButton = "FadeOnStopButton";
constexpr const char* FadeTime = "FadeTime";
constexpr const char* LevelTriggerMode = "LevelTriggerMode";
constexpr const char* LevelTriggerPercent = "LevelTriggerPercent";
constexpr const char* ItemDisplayOption = "ItemDisplayOption";
constexpr const char* LastPersonalCart = "LastPersonalCart";
constexpr const char* ImportAudioWizardPath = "ImportAudioWizardPath";
} // namespace PlayerPreferences
