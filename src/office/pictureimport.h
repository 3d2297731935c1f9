#pragma once

// Turns a picture chosen for a dish into the stored form: a JPEG of a fixed size.

#include <QString>

namespace cy {

// Reads any picture Qt can read, stretches it to exactly width × height and writes it to
// destination as a JPEG of the given quality (0..100), replacing an existing file in one step.
// A source that is not a readable picture throws UserError "文件不是可以读取的图片：" + path and
// writes nothing; a destination that cannot be written throws UserError too.
void importDishPicture(const QString &source, const QString &destination, int quality, int width, int height);

} // namespace cy
