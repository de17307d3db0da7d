// The program's own command line: arguments (NUL-separated in the input) joined as the
// program joins them, its switches read as start-up reads them, a "/DATABASE" name taken
// only when plain, and "/start" and "/end" read as dates or refused.
#include "fuzz/FuzzSupport.h"

#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/shell/ShellProgram.h"
#include "breakfill/shell/StartupFN.h"
#include "services/modCommandLine.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts{"CorvaneBreakfill4"};
    std::string current;
    for (size_t i = 0; i < size && parts.size() < 24; ++i) {
        if (data[i] == 0) {
            parts.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    parts.push_back(current);
    std::vector<char*> argv;
    for (std::string& p : parts)
        argv.push_back(p.data());
    argv.push_back(nullptr);
    const QString commandLine = ShellProgram::CommandLineOf(int(parts.size()), argv.data());

    (void)StartupFN::UnknownSwitches(commandLine);
    // "/QUIT" ends a run only when written so; every such run is also unattended.
    if (StartupFN::QuitRequested(commandLine))
        BF_FUZZ_CHECK(StartupFN::IsUnattended(commandLine));
    for (const char* name : {"/User", "/Profile", "/PLAYERS", "/AnalogueHardware"})
        (void)GetCommandLineParameter(commandLine, name, "=", false, " ");
    (void)GetCommandLineParameter(commandLine.toUpper().trimmed(), "/DEBUG", "=", false, " ");

    const QString database = StartupFN::PlainDatabaseName(GetCommandLineParameter(commandLine, "/DATABASE", "=", false, " "));
    for (const char* bad : {"/", "\\", "..", ":"})
        BF_FUZZ_CHECK(!database.contains(QLatin1String(bad)));
    BF_FUZZ_CHECK(database == database.trimmed());

    for (const char* name : {"/start", "/end"}) {
        const QString text = GetCommandLineParameterEx(commandLine, name, "=", true, " ", true);
        (void)HasCommandLineSwitch(commandLine, name);
        tyDateTime when{0, 0.0f};
        if (ScheduleRun::ParseDateTimeText(text, when)) {
            BF_FUZZ_CHECK(when.Date > 0);
            BF_FUZZ_CHECK(when.Time >= 0.0f && when.Time < 86400.0f);
        }
    }
    return 0;
}
