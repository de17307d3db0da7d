/*
 * Reads the station's hardware settings from an ini file into the line table and starts or stops
 * the hardware manager on the strength of them. LoadHardwareSettings builds a complete
 * configuration in a local array and hands it to ApplyHardwareSettings, so the table changes only
 * after the whole file has been read and checked. StartHardware brings up the manager only if that
 * load succeeds and leaves a card in use. The remaining functions act on a manager window that
 * already exists and never create one.
 */
#include "breakfill/players/hardware/HardwareSettingsFN.h"

#include "breakfill/players/hardware/cHardwareManager.h"
#include "breakfill/players/hardware/frmHardwareManager3.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "services/modErrors.h"
#include "platform/registry/IniFile.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QFileInfo>
#include <limits>
#include <optional>

using namespace Hardware3_FN;

namespace HardwareSettingsFN {

QString SettingsFile()
{
    return Globals().gToolProfileFolder + "/" + QString::fromLatin1(FileName);
}

namespace {

// A whole number of the value's type, the default when the key is missing; nothing when
// the text is not such a number.
template <typename T>
std::optional<T> number(const platform::IniFile& ini, const QString& section, const char* key, T def)
{
    const std::optional<QString> text = ini.Value(section, QString::fromLatin1(key));
    // A key with blank text counts as missing and takes the default, not as an error.
    if (!text || text->trimmed().isEmpty())
        return def;
    bool ok = false;
    const qlonglong n = text->trimmed().toLongLong(&ok);
    // The text is read as 64 bits and compared with the limits of T before the cast, so 40000 for
    // a qint16 field is refused instead of wrapping to a negative count.
    if (!ok || n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(n);
}

} // namespace

bool LoadHardwareSettings(const QString& file, bool Silent, QString* why)
{
    std::array<tyHardwareCard, 4> cards{};
    // A missing file still applies the empty configuration, which clears cards left in the table
    // by an earlier load.
    if (!QFileInfo::exists(file))
        return ApplyHardwareSettings(cards, Silent, why);
    platform::IniFile ini(file);
    QString problem;
    if (!ini.Load())
        problem = QStringLiteral("The file %1 could not be read.").arg(file);
    for (qint16 card = 1; card <= MaxCards && problem.isEmpty(); ++card) {
        const QString section = QStringLiteral("Card%1").arg(card);
        tyHardwareCard& c = cards[card];
        // Reads one key into a field, whose present value serves as the default. After the first
        // problem further calls do nothing, so the message names the first bad value.
        auto take = [&](auto& field, const QString& sec, const char* key) {
            using T = std::remove_reference_t<decltype(field)>;
            if (!problem.isEmpty())
                return;
            if (const auto v = number<T>(ini, sec, key, field))
                field = *v;
            else
                problem = QStringLiteral("[%1] %2 is not a whole number in range: \"%3\".")
                              .arg(sec, QString::fromLatin1(key), ini.Read(sec, QString::fromLatin1(key)));
        };
        take(c.CardType, section, "CardType");
        // An unused card's other keys are not read, so bad values there cannot block the load. An
        // unreadable CardType also lands here, and the loop then ends because problem is set.
        if (c.CardType == hctNotInUse)
            continue;
        take(c.DeviceNumber, section, "DeviceNumber");
        take(c.BoardId, section, "BoardId");
        take(c.NumberLines, section, "NumberLines");
        take(c.NumberInputs, section, "NumberInputs");
        take(c.NumberOutputs, section, "NumberOutputs");
        take(c.NumberPOVLines, section, "NumberPOVLines");
        c.PortPath = ini.Read(section, QStringLiteral("Port")).trimmed();
        // All 100 line sections are read whatever NumberLines says.
        for (qint16 line = 1; line <= MaxLinesPerCard && problem.isEmpty(); ++line) {
            const QString ls = QStringLiteral("Card%1.Line%2").arg(card).arg(line);
            tyHardwareLine& l = c.Line[line];
            take(l.LineType, ls, "LineType");
            const QString inverted = ini.Read(ls, QStringLiteral("Inverted"));
            // A missing or blank value leaves Inverted false.
            if (problem.isEmpty() && !inverted.trimmed().isEmpty()) {
                if (const auto v = cGeneralFunctions::StoredFlagValue(inverted))
                    l.Inverted = *v;
                else
                    problem = QStringLiteral("[%1] Inverted is not True, False or a number: \"%2\".").arg(ls, inverted);
            }
            l.Description = ini.Read(ls, QStringLiteral("Description"));
            take(l.CommandId, ls, "CommandId");
            take(l.Param1, ls, "Param1");
            take(l.Param2, ls, "Param2");
            take(l.Param3, ls, "Param3");
            take(l.Param4, ls, "Param4");
        }
    }
    if (!problem.isEmpty()) {
        if (why)
            *why = problem;
        ReportProblem(QStringLiteral("loading the hardware settings"), problem, Silent);
        return false;
    }
    // The values are well formed by now; whether they fit the card limits is decided in this call.
    return ApplyHardwareSettings(cards, Silent, why);
}

bool AnyCardInUse()
{
    for (qint16 card = 1; card <= MaxCards; ++card)
        if (Card(card).CardType != hctNotInUse)
            return true;
    return false;
}

bool StartHardware(bool Silent)
{
    // A refused load ends the start here even if the table still holds cards from before, because
    // the load result is tested first.
    if (!LoadHardwareSettings(SettingsFile(), Silent) || !AnyCardInUse()) {
        DebugTrace(QStringLiteral("No hardware cards in use"), dbmNormal);
        return false;
    }
    frmHardwareManager3::Instance();
    cHardwareManager& m = cHardwareManager::Instance();
    // Set before LoadSettings so that the manager already has the flag when it loads.
    m.SetSilent(Silent);
    m.LoadSettings(true);
    return true;
}

void StopHardware()
{
    frmHardwareManager3::UnloadWindow();
}

bool NeedsMenuEntry()
{
    const frmHardwareManager3* w = frmHardwareManager3::Existing();
    // Without a running manager there is no window to bring back, so the answer is false.
    return w && !w->TrayIcon;
}

void ShowHardwareManager()
{
    if (frmHardwareManager3* w = frmHardwareManager3::Existing())
        w->Restore();
}

} // namespace HardwareSettingsFN
