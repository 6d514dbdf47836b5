#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>

#include "bank/BankSource.h"

// Plain SQLite bank files: writing a bank from its sources and reading one back.
namespace bankfile {

// A table of the learner's beside Question (progress, exam history), carried as it is so a
// rebuild of the bank keeps it.
struct ExtraTable {
    QString name;
    QString createSql;
    QList<QVariantList> rows;
};

// Creates a new SQLite file at path holding the table Question. errors maps QuestionID to
// the wrong-answer counter to carry over. Returns false with *error on failure.
bool writeBank(const QString& path, const QVector<SourceQuestion>& questions, const QHash<int, int>& errors,
               QString* error, const QList<ExtraTable>& extra = {});

// Reads every question (with its counter in *errors when given) from a plain SQLite bank.
// Every table other than Question lands in *extra when given.
bool readBank(const QString& path, QVector<SourceQuestion>* questions, QHash<int, int>* errors, QString* error,
              QList<ExtraTable>* extra = nullptr);

// Both on sealed files: decrypts to memory through a private temporary file.
bool readSealedBank(const QString& path, const QByteArray& password, QVector<SourceQuestion>* questions,
                    QHash<int, int>* errors, QString* error, QList<ExtraTable>* extra = nullptr);
bool writeSealedBank(const QString& path, const QByteArray& password, const QVector<SourceQuestion>& questions,
                     const QHash<int, int>& errors, QString* error, const QList<ExtraTable>& extra = {});

} // namespace bankfile
