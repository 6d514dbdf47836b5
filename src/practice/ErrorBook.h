#pragma once
#include <QList>
#include <QString>

class DataModule;

// The error book: a wrong-answer counter per question, 0 when the question is not in the book.
// Every statement on the counters is made here; question numbers are formatted from integers.
class ErrorBook {
public:
    explicit ErrorBook(DataModule& data) : m_data(data) {}

    // The counter of one question (0 for a number the bank does not hold).
    int counter(qlonglong id);
    void add(qlonglong id);             // one more
    void clear(qlonglong id);           // back to zero, whatever it was
    void addAll(const QList<int>& ids); // one more on each, in one statement; nothing for none
    // Lists the questions in the book, in question order, on the error-list dataset; their number.
    int reload();
    // Every counter back to zero, straight on the connection.
    void clearAll();

    static QString counterStatement(qlonglong id);
    static QString addStatement(qlonglong id);
    static QString clearStatement(qlonglong id);
    static QString addAllStatement(const QList<int>& ids);
    static QString listStatement();
    static QString clearAllStatement();

private:
    DataModule& m_data;
};
