#pragma once
#include <QHash>
#include <QString>
#include <QVector>

#include "bank/BankSource.h"

// Plain SQLite bank files: writing a bank from its sources and reading one back.
namespace bankfile {

// Creates a new SQLite file at path holding the table Question. errors maps QuestionID to
// the wrong-answer counter to carry over. Returns false with *error on failure.
bool writeBank(const QString& path, const QVector<SourceQuestion>& questions, const QHash<int, int>& errors,
               QString* error);

// Reads every question (with its counter in *errors when given) from a plain SQLite bank.
bool readBank(const QString& path, QVector<SourceQuestion>* questions, QHash<int, int>* errors, QString* error);

// Both on sealed files: decrypts to memory through a private temporary file.
bool readSealedBank(const QString& path, const QByteArray& password, QVector<SourceQuestion>* questions,
                    QHash<int, int>* errors, QString* error);
// With keepLearnerTables, the tables of the file already at path other than Question (the
// learner's own, such as starred questions) are carried into the new file.
bool writeSealedBank(const QString& path, const QByteArray& password, const QVector<SourceQuestion>& questions,
                     const QHash<int, int>& errors, QString* error, bool keepLearnerTables = false);

// Copies every table but Question, with its rows, from the plain bank at from into the one at to.
bool carryLearnerTables(const QString& from, const QString& to, QString* error);

} // namespace bankfile
