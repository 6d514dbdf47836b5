#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include "bank/BankSource.h"

// Fixtures for tests of the core: sample banks and plain file access.

// A few questions of every shape, numbered 1..count.
QVector<SourceQuestion> sampleQuestions(int count);
// Writes a sealed bank with the build's password.
bool writeSampleBank(const QString& path, int count, const QHash<int, int>& errors = {});
QByteArray bankPassword();
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& data);
