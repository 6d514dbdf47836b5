#pragma once
#include <QString>

// What can be wrong with the temporary folder before the work folder goes into it.
namespace tempfolder {

enum class Problem { None, Missing, NotWritable, Full };

struct Diagnosis {
    Problem problem = Problem::None;
    QString detail; // the system's reason, for the message
};

// Looks for real: a file is made and removed, and the free space is compared with what the
// work folder needs.
Diagnosis check(const QString& tempPath, qint64 neededBytes);

} // namespace tempfolder
