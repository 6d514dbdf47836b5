#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The readable text form of the question bank (see data/bank/README.md).
struct SourceQuestion {
    int number = 0;
    QString section;
    QString question;
    QString options[4];
    QString answer;
    QString picture;
    QString basis;
    QString key;
    QString note;
    QString explain; // shown to the learner after answering
    QString file;
    int line = 0;        // the line of its "[N]"
    int pictureLine = 0; // the line of its "picture:"

    bool isTrueFalse() const { return options[2].isEmpty() && options[3].isEmpty(); }
};

struct SourceProblem {
    QString file;
    int line;
    QString reason;
    QString toString() const { return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(reason); }
};

class BankSource {
public:
    // Reads one source file; syntax problems are collected, not thrown.
    void addFile(const QString& path);
    void addText(const QString& text, const QString& fileName);

    // The checks that need the whole bank: numbering 1..N, duplicates, pictures that exist
    // (only when pictureDir is not empty) and that the picture library draws (only when
    // library, its ids, is not empty). Call once after adding every file.
    void validate(const QString& pictureDir = {}, const QStringList& library = {});

    const QVector<SourceQuestion>& questions() const { return m_questions; }
    const QVector<SourceProblem>& problems() const { return m_problems; }
    bool ok() const { return m_problems.isEmpty(); }

    // The law texts a basis may name, with their titles.
    static const QStringList& lawIds();
    static QString lawTitle(const QString& id);

    // Writes questions back in the source form, with a section line wherever the section changes.
    static QString toText(const QVector<SourceQuestion>& questions);

private:
    void finish(SourceQuestion& q, const QString& file);
    void problem(const QString& file, int line, const QString& reason) { m_problems.push_back({file, line, reason}); }

    QVector<SourceQuestion> m_questions;
    QVector<SourceProblem> m_problems;
};
