#pragma once

#include <QPixmap>
#include <QStringList>

// The jump buttons' two fixed picture lists, each picture known by its key: 32 x 32 pictures
// for buttons and the editor, 16 x 16 ones for small buttons and the page buttons.
namespace JumpPictures {

QStringList LargeKeys();
QStringList SmallKeys();
// The picture of a key from the list of that size (32 or 16); null when the list lacks it.
QPixmap Picture(const QString& key, int size);

} // namespace JumpPictures
