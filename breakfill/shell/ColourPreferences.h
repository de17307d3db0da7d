#pragma once

// The names of the logged-in user's colour preferences. The main window reads them when
// the preferences change and the customise window writes them: one set for both.
namespace ColourPreferences {
constexpr const char* BackColour = "BackColour";
constexpr const char* TextColour = "TextColour";
constexpr const char* InnerTextColour = "InnerTextColour";
// The renderer's colour preset whose colours are the defaults ("Silver").
constexpr int DefaultPreset = 11;
} // namespace ColourPreferences
