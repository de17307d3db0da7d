/*
 * Holds the rules and wording of the settings pages without any window code. Validation runs in
 * two halves, Check and then CheckAfterQuestion, so that the caller can put a question to the user
 * between them. Each half stops at its first failing rule and returns the page to show with the
 * message; an empty refusal means that half passed. The remaining functions supply page captions
 * and the texts of questions and notes.
 */
#include "core/settings/CorvaneSettingsFN.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

namespace CorvaneSettingsFN {

// Pages count from 1 while the array starts at 0, so page 2 gives "Audiowall"; 0 or 10 gives an
// empty string. The upper bound has to follow the array's length.
QString PageCaption(int page)
{
    static const char* captions[] = {"General Options", "Audiowall", "Station Database", "NPX-Direct",
                                     "Tabs / 'View' Menu", "'On-Air' Control", "Computers", "Advanced",
                                     "Intelligent Int."};
    return page >= 1 && page <= 9 ? QString::fromLatin1(captions[page - 1]) : QString();
}

// Text whose value cannot be converted to a qint32 counts as 0, so the callers' "<= 0" tests
// refuse it together with zero and negative entries.
qint32 NumberOf(const QString& text)
{
    bool ok = false;
    const qint32 n = cGeneralFunctions::CLng(cGeneralFunctions::Val(text), &ok);
    return ok ? n : 0;
}

tyRefusal Check(const tyPageValues& v, bool allow)
{
    if (v.AllowCommControl && v.CommControlPort < 0)
        return {pgGeneral, "You must select the Comm Port to use to recieve Serial Macro Commands"};
    if (v.StartupMessage && v.StartupMessageText.trimmed().isEmpty())
        return {pgGeneral, "You have selected to show a message as Corvane starts, but have not entered the message text"};
    if (v.NPXDirect && v.NPXAddress.trimmed().isEmpty())
        return {pgNPX, "You must enter a valid address for the computer that is running NPX"};
    if (allow) {
        // The duration matters only in release mode 0; in other modes whatever is left in the
        // field is ignored.
        if (v.AdvancedOnAir && v.ReleaseMode == 0 && NumberOf(v.ReleaseDuration) <= 0)
            return {pgOnAir, "You must enter a duration before 'On-Air' control is released to the requesting computer."};
    }
    // The question between the on-air checks and the station database check is the window's.
    return {};
}

// The checks after the question; split so the window asks it in its place.
tyRefusal CheckAfterQuestion(const tyPageValues& v, bool allow);

// Here allow guards only the station database rule; the audiowall, clock and mixer rules apply
// whatever its value. Fields belonging to an option that is switched off are not checked, so stale
// text in them cannot block saving.
tyRefusal CheckAfterQuestion(const tyPageValues& v, bool allow)
{
    if (allow && v.StationDBSpecified && v.StationDBFileName.trimmed().isEmpty())
        return {pgStationDatabase, "You have not selected a Station Database to open when Corvane starts"};
    // RecentByDuration decides which of the two recent-play fields is checked: the multiple here,
    // or the duration below.
    if (v.ShowRecentPlays && !v.RecentByDuration && NumberOf(v.RecentMultiple) <= 0)
        return {pgAudiowall,
                "You must enter a valid 'multiple' of the length of a cart to highlight it after it has been played"};
    if (v.ShowRecentPlays && v.RecentByDuration) {
        const double s = cGeneralFunctions::TimeTextToSeconds(v.RecentDuration, 2);
        // The duration must be above zero and shorter than a day: 86399 seconds passes, 86400 is
        // refused.
        if (s <= 0 || s >= 86400)
            return {pgAudiowall, "You must enter a valid Duration to highlight Carts for after they are played"};
    }
    if (v.RefreshInterval && NumberOf(v.RefreshIntervalText) <= 0)
        return {pgAudiowall,
                "You must enter a valid number of seconds for how often the Audiowall display should be refreshed"};
    if (v.TimeSync && v.TimeSource == 1 && v.RadioClockPort < 0)
        return {pgAdvanced, "You must select the Comm Port that the Radio Clock is connected to"};
    // The two mixer types need different details: type 1 a chosen port, where a negative value
    // means none, and type 2 a network address.
    if (v.MixerEnabled && v.MixerType == 1 && v.MixerConnection < 0)
        return {pgMixer, "You must select the Comm Port that the MXA is connected to"};
    if (v.MixerEnabled && v.MixerType == 2) {
        if (v.MixerAddress.isEmpty())
            return {pgMixer, "You must enter the network name or IP address and TCP Port for the MXB"};
        // A result of -1 means no colon and 0 means nothing stands before it, so both "mixer" and
        // ":6890" are refused while "mixer:6890" passes.
        if (v.MixerAddress.indexOf(':') <= 0)
            return {pgMixer, "You must enter also append the TCP Port to use for the MXB - for example \"192.168.99.1:6890"};
    }
    return {};
}

QString BothNPXQuestion()
{
    return "You have enabled the 'NPX-Direct' option and also the 'Advanced On-Air Control' option. Normally you EITHER "
           "use Advanced On-Air Control, or use NPX-Direct (if you only have ever have a single studio 'On-Air'.\n\n"
           "If both options are turned on and you then set your On-Air Controller to be the same as NPX-Direct then "
           "both facilites will try to connect to NPX.\n\n"
           "If this happens you will not be able to reliably take 'On-Air' control and will have problems using various "
           "'On-Air' related features such as Auto-Fade mode.\n\n\n"
           "Are you sure you want to continue with both these options activated?";
}

QString BothNPXNote()
{
    return "IMPORTANT: If 'NPX-Direct' and the 'On-Air Controller' (via 'Advanced On-Air Control') are both set to "
           "connect to the same copy of NPX then both will try to send information and it will not work correctly.";
}

QString PriorityQuestion(const QString& labelCaption)
{
    QString caption = labelCaption;
    // Takes out every colon, so a label such as "Priority:" reads properly in the middle of the
    // sentence.
    caption.remove(':');
    return "Are you sure you want to change the " + caption
           + "?\n\nChanging this setting can cause your system to be unstable and should only be altered if you "
             "understand this risk";
}

} // namespace CorvaneSettingsFN
