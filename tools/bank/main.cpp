// qinglan-bank: builds the sealed question bank from its text sources, checks the sources
// against the law texts, brings a learner's records into a newer bank, and exports a bank
// back to text.
#include "BuildConfig.h"
#include "bank/BankCrypto.h"
#include "bank/BankFile.h"
#include "bank/BankSource.h"
#include "bank/LawCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

void err(const QString& s) {
    std::fputs(qPrintable(s + QLatin1Char('\n')), stderr);
}

int usage() {
    err(QStringLiteral("usage:\n"
                       "  qinglan-bank build --out FILE [--pictures DIR] [--manifest FILE] [--plain] SOURCE...\n"
                       "      builds the bank; an existing FILE gives its counters and other tables to the new one\n"
                       "  qinglan-bank check [--laws DIR] [--manifest FILE] SOURCE...\n"
                       "      checks the sources, and each basis against the law texts in DIR when given\n"
                       "  qinglan-bank merge SHIPPED LEARNER OUT\n"
                       "      writes OUT: the questions of SHIPPED with the counters and other tables of LEARNER\n"
                       "--manifest names the picture library's manifest.txt: every picture: must be one of its ids.\n"
                       "  qinglan-bank export [--plain] FILE [OUT]\n"
                       "      writes a bank back as source text (to OUT or standard output)\n"
                       "A SOURCE may be a folder: its *.txt files are read in name order.\n"
                       "--plain reads or writes an unsealed SQLite file."));
    return 2;
}

QStringList expandSources(const QStringList& args) {
    QStringList files;
    for (const QString& a : args) {
        if (QFileInfo(a).isDir()) {
            const QDir d(a);
            for (const QString& f : d.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
                files << d.filePath(f);
        } else {
            files << a;
        }
    }
    return files;
}

// The ids of the picture library: the first field of each manifest line ("id | class | …").
bool readLibrary(const QString& manifest, QStringList* ids) {
    if (manifest.isEmpty())
        return true;
    QFile f(manifest);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err(QStringLiteral("%1: cannot read the picture manifest").arg(manifest));
        return false;
    }
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            ids->append(line.section(QLatin1Char('|'), 0, 0).trimmed());
    }
    if (ids->isEmpty()) {
        err(QStringLiteral("%1: no pictures in the manifest").arg(manifest));
        return false;
    }
    return true;
}

bool loadSources(const QStringList& args, const QString& pictures, const QString& manifest, BankSource* source) {
    const QStringList files = expandSources(args);
    if (files.isEmpty()) {
        err(QStringLiteral("no source files"));
        return false;
    }
    QStringList library;
    if (!readLibrary(manifest, &library))
        return false;
    for (const QString& f : files)
        source->addFile(f);
    source->validate(pictures, library);
    for (const SourceProblem& p : source->problems())
        err(p.toString());
    return source->ok();
}

// What a rebuilt bank took over from the earlier ones.
struct Carried {
    int counters = 0; // questions with a wrong-answer count
    int tables = 0;   // the learner's own tables
};

// Writes out (sealed unless plain) holding questions, with the learner's records taken over
// from each earlier bank in turn: wrong-answer counters by question number, and every table
// beside Question. out may be one of the earlier banks: it is replaced only at the end.
bool writeWithRecords(const QString& out, bool plain, const QVector<SourceQuestion>& questions,
                      const QStringList& earlier, Carried* carried, QString* error) {
    const QByteArray password(buildconfig::kBankPassword);
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        *error = tmp.errorString();
        return false;
    }
    QStringList plains;
    QHash<int, int> errors;
    for (const QString& bank : earlier) {
        QString readable = bank;
        if (!plain) {
            readable = tmp.filePath(QStringLiteral("earlier-%1.sqlite").arg(plains.size()));
            if (!bankcrypto::decryptFile(bank, readable, password, error)) {
                *error = QStringLiteral("%1: %2").arg(bank, *error);
                return false;
            }
        }
        QHash<int, int> counts;
        if (!bankfile::readBank(readable, nullptr, &counts, error)) {
            *error = QStringLiteral("%1: %2").arg(bank, *error);
            return false;
        }
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            errors.insert(it.key(), it.value());
        plains << readable;
    }
    const QString fresh = tmp.filePath(QStringLiteral("new.sqlite"));
    if (!bankfile::writeBank(fresh, questions, errors, error))
        return false;
    for (const QString& readable : plains) {
        int tables = 0;
        if (!bankfile::copyOtherTables(fresh, readable, &tables, error))
            return false;
        carried->tables += tables;
    }
    for (const SourceQuestion& q : questions)
        carried->counters += errors.value(q.number) > 0;
    if (!plain)
        return bankcrypto::encryptFile(fresh, out, password, error);
    const QString beside = out + QStringLiteral(".new");
    QFile::remove(beside);
    if (!QFile::copy(fresh, beside)) {
        *error = QStringLiteral("cannot write %1").arg(beside);
        return false;
    }
    QFile::remove(out);
    return QFile::rename(beside, out) || (*error = QStringLiteral("cannot replace %1").arg(out), false);
}

void report(const QString& out, int questions, const Carried& carried) {
    std::printf("%s: %d questions, %d wrong-answer counters kept, %d other tables kept\n", qPrintable(out), questions,
                carried.counters, carried.tables);
}

int build(QStringList args) {
    QString out, pictures, manifest;
    bool plain = false;
    QStringList sources;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--out") && !args.isEmpty())
            out = args.takeFirst();
        else if (a == QLatin1String("--pictures") && !args.isEmpty())
            pictures = args.takeFirst();
        else if (a == QLatin1String("--manifest") && !args.isEmpty())
            manifest = args.takeFirst();
        else if (a == QLatin1String("--plain"))
            plain = true;
        else
            sources << a;
    }
    if (out.isEmpty())
        return usage();
    BankSource source;
    if (!loadSources(sources, pictures, manifest, &source))
        return 1;
    // A learner's records survive a rebuild.
    QStringList earlier;
    if (QFile::exists(out))
        earlier << out;
    Carried carried;
    QString why;
    if (!writeWithRecords(out, plain, source.questions(), earlier, &carried, &why)) {
        err(QStringLiteral("%1: cannot build keeping the existing bank's records (%2); move it away to build anew")
                .arg(out, why));
        return 1;
    }
    report(out, int(source.questions().size()), carried);
    return 0;
}

// A newer shipped bank with the learner's records of their own bank: what an upgrade installs.
int merge(const QStringList& args) {
    if (args.size() != 3)
        return usage();
    const QString &shipped = args[0], &learner = args[1], &out = args[2];
    QVector<SourceQuestion> questions;
    QString why;
    if (!bankfile::readSealedBank(shipped, QByteArray(buildconfig::kBankPassword), &questions, nullptr, &why)) {
        err(QStringLiteral("%1: %2").arg(shipped, why));
        return 1;
    }
    Carried carried;
    if (!writeWithRecords(out, false, questions, {shipped, learner}, &carried, &why)) {
        err(why);
        return 1;
    }
    report(out, int(questions.size()), carried);
    return 0;
}

int check(QStringList args) {
    QString laws, manifest;
    QStringList sources;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--laws") && !args.isEmpty())
            laws = args.takeFirst();
        else if (a == QLatin1String("--manifest") && !args.isEmpty())
            manifest = args.takeFirst();
        else
            sources << a;
    }
    BankSource source;
    bool ok = loadSources(sources, QString(), manifest, &source);
    int checked = 0;
    if (!laws.isEmpty() && QFileInfo(laws).isDir()) {
        const auto problems = lawcheck::check(source.questions(), laws);
        for (const SourceProblem& p : problems)
            err(p.toString());
        ok = ok && problems.isEmpty();
        checked = int(source.questions().size());
    }
    std::printf("%d questions read, %d checked against the law texts: %s\n", int(source.questions().size()), checked,
                ok ? "no problems" : "problems found");
    return ok ? 0 : 1;
}

int exportBank(QStringList args) {
    const bool plain = args.removeAll(QStringLiteral("--plain")) > 0;
    if (args.isEmpty() || args.size() > 2)
        return usage();
    QVector<SourceQuestion> questions;
    QHash<int, int> errors;
    QString why;
    const bool ok =
        plain ? bankfile::readBank(args[0], &questions, &errors, &why)
              : bankfile::readSealedBank(args[0], QByteArray(buildconfig::kBankPassword), &questions, &errors, &why);
    if (!ok) {
        err(QStringLiteral("%1: %2").arg(args[0], why));
        return 1;
    }
    const QByteArray text = BankSource::toText(questions).toUtf8();
    if (args.size() == 2) {
        QSaveFile f(args[1]);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
            err(QStringLiteral("%1: %2").arg(args[1], f.errorString()));
            return 1;
        }
    } else {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("build"))
        return build(args);
    if (command == QLatin1String("check"))
        return check(args);
    if (command == QLatin1String("merge"))
        return merge(args);
    if (command == QLatin1String("export"))
        return exportBank(args);
    return usage();
}
