#pragma once

#include <QIcon>
#include <QString>

// The cart editor's toolbar pictures, 16 x 16, drawn by image key, and the short captions of
// the audio toolbar's buttons.
namespace FluvoEditPictures {

// The picture of an image key of the toolbars (an empty icon for an unknown key).
QIcon ToolbarPicture(const QString& image);
// The image key a button of the audio toolbar shows by default; empty for a separator.
QString AudioButtonImage(const QString& key);
// A readable name for a button of the audio toolbar (its text, read out and shown when the
// picture cannot be); empty for a separator.
QString AudioButtonCaption(const QString& key);

} // namespace FluvoEditPictures
