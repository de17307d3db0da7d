#pragma once

#include "controls/render/Twips.h"

#include <algorithm>
#include <array>

// Where the schedule window's controls stand, in twips. Each table places the children of one
// container (the window, a page selector, a page, a frame) relative to that container.
namespace frmScheduleLayout {

// The window as built, before the range control's measured size is taken into account.
constexpr qint32 DesignWidth = 9900;
constexpr qint32 DesignHeight = 5520;

constexpr std::array<Twips::tyPlace, 7> Window{{
    {"fraSchedule", 120, 120, 1680, 1380},
    {"fraRemovePlayout", 120, 1620, 1680, 1380},
    {"pnlAnimation", 120, 3120, 1680, 600},
    {"tbsOverall", 1920, 120, 7860, 3480},
    {"fraScheduleProgress", 1920, 120, 7860, 3480},
    {"ctlDateRange", 1920, 3720, 4275, 1095},
    {"picLogsAvailable", 6360, 3720, 3420, 1680},
}};

// The room a page of the tabbed control leaves for its contents.
constexpr qint32 PageWidth = 7800;
constexpr qint32 PageHeight = 3420;

// The two page selectors place their picture and caption alike.
constexpr std::array<Twips::tyPlace, 2> ScheduleSelector{{
    {"imgSchedule", 600, 150, 480, 480},
    {"lblScheduleDesc", 60, 750, 1560, 540},
}};
constexpr std::array<Twips::tyPlace, 2> RemoveSelector{{
    {"imgRemovePlayout", 600, 150, 480, 480},
    {"lblRemovePlayoutDesc", 60, 750, 1560, 540},
}};

// Tab 1.
constexpr std::array<Twips::tyPlace, 2> SchedulePage{{
    {"fraScheduleOptions", 120, 60, 7560, 2640},
    {"cmdSchedule", 5880, 2850, 1800, 450},
}};
constexpr std::array<Twips::tyPlace, 1> ScheduleOptions{{
    {"ctlScheduleOptions", 120, 300, 7320, 2220},
}};

// Tab 0.
constexpr std::array<Twips::tyPlace, 2> RemovePage{{
    {"fraRemoveOptions", 120, 60, 7560, 2640},
    {"cmdRemoveFromPlayout", 5880, 2850, 1800, 450},
}};
constexpr std::array<Twips::tyPlace, 1> RemoveOptions{{
    {"lblRemovePlayoutNotice", 240, 420, 7080, 600},
}};

constexpr std::array<Twips::tyPlace, 6> LogsAvailable{{
    {"lblLogsAvailableDesc", 60, 30, 3300, 270},
    {"imgClock", 60, 390, 480, 480},
    {"lblMusicScheduledLogsDesc", 630, 330, 2730, 240},
    {"lblMusicScheduled", 630, 570, 2730, 480},
    {"lblAdvertsScheduledDesc", 630, 1110, 2730, 240},
    {"lblAdvertsScheduled", 630, 1350, 2730, 270},
}};

// The report lines are the elements 1 and 2 of their label arrays.
constexpr std::array<Twips::tyPlace, 13> ScheduleProgress{{
    {"lblOverallProcessDesc", 150, 360, 1800, 270},
    {"lblOverallProcess", 2010, 360, 5700, 270},
    {"progOverallProcess", 2010, 660, 5700, 240},
    {"lblCurrentProcessDesc", 150, 1050, 1800, 270},
    {"lblCurrentProcess", 2010, 1050, 5700, 270},
    {"progCurrentProcess", 2010, 1350, 5700, 240},
    {"lblCurrentTaskDesc", 150, 1740, 1800, 270},
    {"lblCurrentTask", 2010, 1740, 5700, 270},
    {"lblInformationDesc", 150, 2190, 1800, 270},
    {"lblReportDesc1", 2010, 2190, 4800, 270},
    {"lblReportCount1", 6870, 2190, 840, 270},
    {"lblReportDesc2", 2010, 2520, 4800, 270},
    {"lblReportCount2", 6870, 2520, 840, 270},
}};

constexpr std::array<Twips::tyPlace, 1> Animation{{
    {"animSchedule", 90, 150, 1500, 300},
}};

constexpr bool SameName(const char* a, const char* b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

constexpr const Twips::tyPlace& At(const char* name)
{
    for (const Twips::tyPlace& p : Window)
        if (SameName(p.Name, name))
            return p;
    return Window[0];
}

struct tyLayout {
    qint32 InnerWidth, InnerHeight;
    qint32 LogsLeft; // picLogsAvailable moves right of a range control wider than designed
    qint32 PagesWidth; // tbsOverall and fraScheduleProgress reach the window's right margin
};

// The range control measures its own width from its font, and grows downwards while its month
// calendar is open: the window is wide enough for the range and the log summary side by side,
// and tall enough for the open calendar, so that it keeps one size (all in twips).
constexpr tyLayout ComputeLayout(qint32 rangeWidth, qint32 rangeOpenHeight)
{
    const Twips::tyPlace& range = At("ctlDateRange");
    const Twips::tyPlace& logs = At("picLogsAvailable");
    const qint32 logsLeft = std::max(logs.Left, range.Left + std::max(range.Width, rangeWidth) + 120);
    const qint32 innerWidth = std::max(DesignWidth, logsLeft + logs.Width + 120);
    const Twips::tyPlace& pages = At("tbsOverall");
    return {innerWidth, std::max({DesignHeight, range.Top + rangeOpenHeight + 120, logs.Top + logs.Height + 120}),
            logsLeft, innerWidth - 120 - pages.Left};
}

} // namespace frmScheduleLayout
