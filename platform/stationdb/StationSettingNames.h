#pragma once

namespace platform {

// Names of the station settings in the [Settings] table.
namespace StationSettingNames {
inline constexpr const char* AdvertsLogsDirectory = "Adverts Logs Directory";
inline constexpr const char* AdvertLogsTemplate = "Adverts Logs Template";
inline constexpr const char* AdvertLogsPrefix = "Adverts Logs Prefix";
inline constexpr const char* AdvertItemType = "Adverts Item Type";
inline constexpr const char* CartOffset = "Adverts Cart Offset";
inline constexpr const char* MinimumHourLength = "Minimum Hour Length";
inline constexpr const char* HistorySpan = "History Span";
inline constexpr const char* LastItemNumber = "Log.LastItemNumber";
inline constexpr const char* LastPushProgram = "Adverts.LastPushProgram";
inline constexpr const char* LastPush = "Adverts.LastPush";
inline constexpr const char* Description = "Database.Description";
inline constexpr const char* SchemaVersion = "Database.SchemaVersion";
// How this station's plays are marked in the play logs (see tyStationDatabaseState).
inline constexpr const char* PlayLogMode = "PlayLog.Mode";
inline constexpr const char* PlayLogCount = "PlayLog.Count";
} // namespace StationSettingNames

} // namespace platform
