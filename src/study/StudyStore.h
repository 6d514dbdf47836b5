#pragma once
#include <QList>
#include <QSqlDatabase>
#include <optional>

// The learner's own tables beside Question in the bank file: starred questions and the last
// question shown in each practice mode, and the right answers in a row of each question. They ride along with the error counters through the
// copy-back at exit and, carried by the bank builder, through a rebuild.
namespace study {

// Where a remembered question was shown. The numbers are stored, so they never change.
enum class Place { Sequential = 0, Chapter = 1, Random = 2, ErrorReview = 4, Favourites = 5 };

struct Position {
    Place place;
    int questionId;
};

class StudyStore {
public:
    explicit StudyStore(QSqlDatabase db) : m_db(std::move(db)) {}

    void ensureTables(); // throws DbError

    QList<int> favourites() const; // ascending
    bool isFavourite(int questionId) const;
    void setFavourite(int questionId, bool on);

    std::optional<int> position(Place place) const;
    void setPosition(Place place, int questionId);
    // The place shown most recently, with its question.
    std::optional<Position> lastPosition() const;

    // Right answers in a row per question, for an error book that empties itself. A wrong
    // answer starts the run again; returns the run after this answer.
    int recordAnswer(int questionId, bool right);
    int rightInARow(int questionId) const;

private:
    QSqlDatabase m_db;
};

} // namespace study
