#pragma once
#include <QPixmap>
#include <QString>

// Loads a question picture. The decoder follows the file name's extension: bmp, ico, or no
// extension (the content decides: bitmap, JPEG, GIF or icon). Any other extension, or a file
// that cannot be read, throws std::runtime_error with the reason.
QPixmap loadQuestionPicture(const QString& path);
