/*
 * Works out the splash window's texts, positions and colours as plain calculations, so the window
 * only has to draw the results. The functions hold no state between calls, apart from a constant
 * key list built once. Positions are in twips, and the height and icon functions are meant to be
 * fed from each other's window measures.
 */
#include "breakfill/shell/SplashFN.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace SplashFN {

QString PlatformName(quint32 platformId, quint32 major, quint32 minor, quint32 productType)
{
    const bool workstation = productType == 1;
    if (platformId == 1) {
        if (minor == 0)
            return "Windows 95";
        if (minor == 10)
            return "Windows 98";
        return "Platform";
    }
    if (platformId != 2)
        return "Platform";
    // Only version 6 tells workstations from servers; versions 3 to 5 ignore the product type.
    switch (major) {
    case 3:
        return "Windows NT v3." + QString::number(minor);
    case 4:
        return "Windows NT v" + QString::number(major);
    case 5:
        return minor == 0 ? "Windows 2000" : "Windows XP/2003";
    case 6:
        if (minor == 0)
            return workstation ? "Windows Vista" : "Windows Server 2008";
        if (minor == 1)
            return workstation ? "Windows 7" : "Windows Server 2008 R2";
        if (minor == 2)
            return workstation ? "Windows 8" : "Windows Server 8";
        return "Platform";
    default:
        return "Platform";
    }
}

QString ServicePackText(const QString& raw)
{
    const qsizetype nul = raw.indexOf(QChar(0));
    if (raw.isEmpty() || nul < 0)
        return {};
    QString text = raw.left(nul);
    const qsizetype comma = text.indexOf(',');
    if (comma >= 0)
        text = text.left(comma);
    return text;
}

IconPlace PlaceIcon(int index, int count, int scaleWidth, int scaleHeight, int iconWidth, int captionHeight)
{
    // The width less 60 twips at either side is shared equally. For a width of 6120 and 5 icons a
    // slot is 6000 / 5 = 1200; a count of 0 gives 0 instead of a division by zero.
    const int slot = count > 0 ? int(std::lround((scaleWidth - 120) / double(count))) : 0;
    IconPlace p{};
    // The index starts at 1. With slots of 1200 and an icon 480 wide, icon 2 stands at 1200 + 60 +
    // 360 = 1620, centred over its caption, which starts at 1260.
    p.IconLeft = (index - 1) * slot + 60 + (slot - iconWidth) / 2;
    p.IconTop = scaleHeight - 90 - 480 - captionHeight;
    p.CaptionLeft = (index - 1) * slot + 60;
    p.CaptionWidth = slot;
    p.CaptionTop = scaleHeight - 90 - captionHeight;
    return p;
}

int WindowHeight(int logoBottom, int count)
{
    return logoBottom + (count > 0 ? 1720 : 1000);
}

QStringList LogoCandidates(const QString& folder, const QString& exeName)
{
    const QString parent = QFileInfo(folder).dir().path();
    return {folder + "/" + exeName + ".bmp", folder + "/tools.bmp", folder + "/logo.bmp", parent + "/tools.bmp",
            parent + "/logo.bmp"};
}

bool FadeStep(quint32& colour)
{
    constexpr int target = 0x2B;
    bool changed = false;
    quint32 out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int part = int((colour >> shift) & 0xFF);
        // Each colour part drops by 5 but stops at 43 (0x2B): 128 becomes 123, and 45 becomes 43,
        // not 40. Parts already at or below 43 stay, so repeated steps end with false.
        const int next = part > target ? std::max(target, part - 5) : part;
        changed = changed || next != part;
        out |= quint32(next) << shift;
    }
    colour = out;
    return changed;
}

const QStringList& IconKeys()
{
    static const QStringList keys{"local", "localon", "playout", "playouton", "security", "securityon",
                                  "validate", "validateon", "opendatabase", "opendatabaseon"};
    return keys;
}

} // namespace SplashFN
