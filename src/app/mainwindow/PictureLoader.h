#pragma once
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <memory>
#include <optional>

// Loads a question picture. The decoder follows the file name's extension: bmp, ico, or no
// extension (the content decides: bitmap, JPEG, GIF or icon). Any other extension, or a file
// that cannot be read, throws std::runtime_error with the reason.
QPixmap loadQuestionPicture(const QString& path);

// The same, as an image, on any thread.
QImage loadQuestionImage(const QString& path);

// A picture as the question panel shows it: a large one scaled down to keep clear of the
// options and the answer line.
QImage fitQuestionImage(const QImage& image);

// Pictures read ahead on a worker thread, so that moving on to the next question does not wait
// for the disk and the decoder. Only pictures read without fault are kept, under their file's
// size and time, so a file changed since is read again, and a fault still shows the usual way.
class PictureAhead {
public:
    PictureAhead();
    ~PictureAhead();
    PictureAhead(const PictureAhead&) = delete;
    PictureAhead& operator=(const PictureAhead&) = delete;
    // Starts reading path (fitted), from the event loop once the paints asked for before are done,
    // unless it is already there or under way.
    void prefetch(const QString& path);
    // The fitted picture of path if it was read ahead and the file is unchanged since.
    std::optional<QImage> take(const QString& path);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QObject> m_starter; // starts each read from the event loop
};
