#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the splash window shows and where, without the window.
namespace SplashFN {

// The Windows name of a version record; "Platform" for a combination without one.
// ProductType 1 is a workstation.
QString PlatformName(quint32 platformId, quint32 major, quint32 minor, quint32 productType);
// The service-pack text: up to its first NUL, cut before its first ","; empty when the
// text is empty or holds no NUL.
QString ServicePackText(const QString& raw);

// The icon row in twips for Count icons in a window of ScaleWidth x ScaleHeight.
struct IconPlace {
    int IconLeft, IconTop, CaptionLeft, CaptionTop, CaptionWidth;
};
IconPlace PlaceIcon(int index, int count, int scaleWidth, int scaleHeight, int iconWidth, int captionHeight);
// The window's height for a logo bottom, with or without icons.
int WindowHeight(int logoBottom, int count);

// The logo files looked for, in order, for a program in Folder named ExeName.
QStringList LogoCandidates(const QString& folder, const QString& exeName);

// One step of the product name's fade towards &H2B2B2B; false when nothing changed.
bool FadeStep(quint32& colour);

// The ten status icon keys.
const QStringList& IconKeys();

} // namespace SplashFN
