// qinglan-bank: builds the sealed question bank from its text sources, checks the sources
// against the law texts, and exports a bank back to text.
#include "BuildConfig.h"
#include "bank/BankFile.h"
#include "bank/BankSource.h"
#include "bank/LawCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

namespace {

void err(const QString& s) {
    std::fputs(qPrintable(s + QLatin1Char('\n')), stderr);
}

int usage() {
    err(QStringLiteral("usage:\n"
                       "  qinglan-bank build --out FILE [--pictures DIR] [--plain] SOURCE...\n"
                       "      builds the bank; an existing FILE gives its wrong-answer counters to the new one\n"
                       "  qinglan-bank check [--laws DIR] SOURCE...\n"
                       "      checks the sources, and each basis against the law texts in DIR when given\n"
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

bool loadSources(const QStringList& args, const QString& pictures, BankSource* source) {
    const QStringList files = expandSources(args);
    if (files.isEmpty()) {
        err(QStringLiteral("no source files"));
        return false;
    }
    for (const QString& f : files)
        source->addFile(f);
    source->validate(pictures);
    for (const SourceProblem& p : source->problems())
        err(p.toString());
    return source->ok();
}

int build(QStringList args) {
    QString out, pictures;
    bool plain = false;
    QStringList sources;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--out") && !args.isEmpty())
            out = args.takeFirst();
        else if (a == QLatin1String("--pictures") && !args.isEmpty())
            pictures = args.takeFirst();
        else if (a == QLatin1String("--plain"))
            plain = true;
        else
            sources << a;
    }
    if (out.isEmpty())
        return usage();
    BankSource source;
    if (!loadSources(sources, pictures, &source))
        return 1;
    const QByteArray password(buildconfig::kBankPassword);
    // A learner's counters survive a rebuild: take them over by question number. So do the
    // learner's own tables (progress, exam history), as they are.
    QHash<int, int> errors;
    QList<bankfile::ExtraTable> extra;
    QString why;
    if (QFile::exists(out)) {
        const bool read = plain ? bankfile::readBank(out, nullptr, &errors, &why, &extra)
                                : bankfile::readSealedBank(out, password, nullptr, &errors, &why, &extra);
        if (!read) {
            err(QStringLiteral(
                    "%1: cannot read the existing bank to keep its counters (%2); move it away to build anew")
                    .arg(out, why));
            return 1;
        }
    }
    bool ok;
    if (plain) {
        const QString tmp = out + QStringLiteral(".new");
        ok = bankfile::writeBank(tmp, source.questions(), errors, &why, extra);
        if (ok) {
            QFile::remove(out);
            ok = QFile::rename(tmp, out);
        }
    } else {
        ok = bankfile::writeSealedBank(out, password, source.questions(), errors, &why, extra);
    }
    if (!ok) {
        err(QStringLiteral("%1: %2").arg(out, why));
        return 1;
    }
    int kept = 0;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it)
        kept += it.value() > 0;
    std::printf("%s: %d questions, %d wrong-answer counters kept\n", qPrintable(out), int(source.questions().size()),
                kept);
    return 0;
}

int check(QStringList args) {
    QString laws;
    QStringList sources;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--laws") && !args.isEmpty())
            laws = args.takeFirst();
        else
            sources << a;
    }
    BankSource source;
    bool ok = loadSources(sources, QString(), &source);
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
    if (command == QLatin1String("export"))
        return exportBank(args);
    return usage();
}
