#include "bank/BankSource.h"

#include "bank/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

const QString kTrue = QStringLiteral("正确");
const QString kFalse = QStringLiteral("错误");

struct Law {
    const char* id;
    const char* title;
};
const Law kLaws[] = {
    {"road-traffic-safety-law", "中华人民共和国道路交通安全法"},
    {"road-traffic-safety-regulations", "中华人民共和国道路交通安全法实施条例"},
    {"criminal-law", "中华人民共和国刑法"},
    {"civil-code-torts", "中华人民共和国民法典"},
    {"violation-procedure", "道路交通安全违法行为处理程序规定"},
    {"accident-procedure", "道路交通事故处理程序规定"},
    {"driving-licence-provisions", "机动车驾驶证申领和使用规定"},
    {"penalty-points", "道路交通安全违法行为记分管理办法"},
    {"vehicle-registration", "机动车登记规定"},
    {"compulsory-insurance", "机动车交通事故责任强制保险条例"},
    {"traffic-crime-interpretation", "最高人民法院关于审理交通肇事刑事案件具体应用法律若干问题的解释"},
    {"accident-damages-interpretation", "最高人民法院关于审理道路交通事故损害赔偿案件适用法律若干问题的解释"},
    {"road-transport-regulations", "中华人民共和国道路运输条例"},
    {"school-bus-regulations", "校车安全管理条例"},
    {"guangdong-road-transport", "广东省道路运输条例"},
    {"guangdong-highway", "广东省公路条例"},
    {"highway-protection", "公路安全保护条例"},
    {"hazardous-chemicals", "危险化学品安全管理条例"},
    {"traffic-police-duty", "交通警察道路执勤执法工作规范"},
    {"driving-licence-amendment-172", "公安部关于修改《机动车驾驶证申领和使用规定》的决定"},
    {"fire-protection-law", "中华人民共和国消防法"},
};

QString normalised(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace() && !c.isPunct())
            out += c;
    return out;
}

} // namespace

const QStringList& BankSource::lawIds() {
    static const QStringList ids = [] {
        QStringList l;
        for (const Law& law : kLaws)
            l << QString::fromLatin1(law.id);
        return l;
    }();
    return ids;
}

QString BankSource::lawTitle(const QString& id) {
    for (const Law& law : kLaws)
        if (id == QLatin1String(law.id))
            return QString::fromUtf8(law.title);
    return {};
}

void BankSource::addFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problem(path, 0, QStringLiteral("cannot read: %1").arg(f.errorString()));
        return;
    }
    const QByteArray bytes = f.readAll();
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) {
        problem(path, 0, QStringLiteral("not valid UTF-8"));
        return;
    }
    addText(text, path);
}

void BankSource::addText(const QString& text, const QString& fileName) {
    static const QRegularExpression header(QStringLiteral("^\\[(\\d+)\\]$"));
    static const QRegularExpression field(QStringLiteral("^([A-Za-z]+)\\s*:\\s?(.*)$"));
    QString section;
    bool haveQuestion = false;
    SourceQuestion current;
    QSet<QString> seenFields;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (const auto m = header.match(trimmed); m.hasMatch()) {
            if (haveQuestion)
                finish(current, fileName);
            current = SourceQuestion{};
            current.number = m.captured(1).toInt();
            current.section = section;
            current.file = fileName;
            current.line = lineNo;
            seenFields.clear();
            haveQuestion = true;
            if (section.isEmpty())
                problem(fileName, lineNo, QStringLiteral("question before any \"section:\" line"));
            continue;
        }
        const auto m = field.match(trimmed);
        if (!m.hasMatch()) {
            problem(fileName, lineNo, QStringLiteral("not a \"name: value\" line"));
            continue;
        }
        const QString name = m.captured(1);
        const QString value = m.captured(2).trimmed();
        if (name == QLatin1String("section")) {
            if (haveQuestion)
                finish(current, fileName);
            haveQuestion = false;
            if (!catalogue::sectionRange(value))
                problem(fileName, lineNo, QStringLiteral("unknown section \"%1\"").arg(value));
            section = value;
            continue;
        }
        if (!haveQuestion) {
            problem(fileName, lineNo, QStringLiteral("\"%1:\" outside a question").arg(name));
            continue;
        }
        if (seenFields.contains(name)) {
            problem(fileName, lineNo, QStringLiteral("\"%1:\" given twice").arg(name));
            continue;
        }
        seenFields.insert(name);
        if (value.isEmpty()) {
            problem(fileName, lineNo, QStringLiteral("empty \"%1:\"").arg(name));
            continue;
        }
        static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                         QStringLiteral("D")};
        if (const int opt = letters.indexOf(name); opt >= 0)
            current.options[opt] = value;
        else if (name == QLatin1String("question"))
            current.question = value;
        else if (name == QLatin1String("answer"))
            current.answer = value;
        else if (name == QLatin1String("picture")) {
            current.picture = value;
            current.pictureLine = lineNo;
        } else if (name == QLatin1String("basis"))
            current.basis = value;
        else if (name == QLatin1String("key"))
            current.key = value;
        else if (name == QLatin1String("note"))
            current.note = value;
        else if (name == QLatin1String("explain"))
            current.explain = value;
        else
            problem(fileName, lineNo, QStringLiteral("unknown field \"%1:\"").arg(name));
    }
    if (haveQuestion)
        finish(current, fileName);
}

void BankSource::finish(SourceQuestion& q, const QString& file) {
    const int line = q.line;
    auto bad = [&](const QString& reason) { problem(file, line, QStringLiteral("[%1] %2").arg(q.number).arg(reason)); };
    if (q.question.isEmpty())
        bad(QStringLiteral("no question text"));
    if (q.options[0].isEmpty() || q.options[1].isEmpty())
        bad(QStringLiteral("options A and B are both required"));
    const bool hasC = !q.options[2].isEmpty(), hasD = !q.options[3].isEmpty();
    const bool trueFalseOptions = q.options[0] == kTrue && q.options[1] == kFalse;
    if (trueFalseOptions && (hasC || hasD))
        bad(QStringLiteral("a true/false question (正确/错误) has no option C or D"));
    else if (!hasC && !hasD && !q.options[0].isEmpty() && !q.options[1].isEmpty() && !trueFalseOptions)
        bad(QStringLiteral("a two-option question must read A: 正确 and B: 错误"));
    else if (hasC != hasD)
        bad(QStringLiteral("options C and D come together"));
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D")};
    const int answer = letters.indexOf(q.answer);
    if (q.answer.isEmpty())
        bad(QStringLiteral("no answer"));
    else if (answer < 0)
        bad(QStringLiteral("answer \"%1\" is not one of A, B, C, D").arg(q.answer));
    else if (q.options[answer].isEmpty())
        bad(QStringLiteral("answer %1 names an empty option").arg(q.answer));
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (!q.options[i].isEmpty() && q.options[i] == q.options[j])
                bad(QStringLiteral("options %1 and %2 are the same").arg(letters[i], letters[j]));
    if (q.basis.isEmpty()) {
        bad(QStringLiteral("no basis"));
    } else if (!q.basis.startsWith(QLatin1String("external "))) {
        static const QRegularExpression article(QStringLiteral("^(\\S+) (\\d+)(-\\d+)?$"));
        const auto m = article.match(q.basis);
        if (!m.hasMatch())
            bad(QStringLiteral("basis \"%1\" is not \"law-id article\" or \"external …\"").arg(q.basis));
        else if (!lawIds().contains(m.captured(1)))
            bad(QStringLiteral("unknown law \"%1\" in basis").arg(m.captured(1)));
        else if (q.key.isEmpty())
            bad(QStringLiteral("no key term for the basis"));
    }
    if (!q.section.isEmpty()) {
        if (const auto range = catalogue::sectionRange(q.section);
            range && (q.number < range->first || q.number > range->last))
            bad(QStringLiteral("number outside section %1 (%2-%3)").arg(q.section).arg(range->first).arg(range->last));
    }
    m_questions.push_back(q);
}

void BankSource::validate(const QString& pictureDir, const QStringList& library) {
    const QSet<QString> drawn(library.begin(), library.end());
    std::stable_sort(m_questions.begin(), m_questions.end(),
                     [](const SourceQuestion& a, const SourceQuestion& b) { return a.number < b.number; });
    int expected = 1;
    for (const SourceQuestion& q : m_questions) {
        if (q.number == expected - 1)
            problem(q.file, q.line, QStringLiteral("[%1] number used twice").arg(q.number));
        else if (q.number != expected)
            problem(q.file, q.line,
                    QStringLiteral("[%1] numbers must run 1..N without gaps; expected %2").arg(q.number).arg(expected));
        expected = q.number + 1;
    }
    QHash<QString, const SourceQuestion*> seen;
    for (const SourceQuestion& q : m_questions) {
        const QString key = normalised(q.question) + QLatin1Char('\x1f') + q.picture;
        if (const auto* first = seen.value(key))
            problem(q.file, q.line,
                    QStringLiteral("[%1] duplicate of question %2 (%3:%4)")
                        .arg(q.number)
                        .arg(first->number)
                        .arg(first->file)
                        .arg(first->line));
        else
            seen.insert(key, &q);
        // A file left in Image/ by an old build is no picture of the library: check the name first.
        if (!q.picture.isEmpty() && !drawn.isEmpty() && !drawn.contains(q.picture))
            problem(q.file, q.pictureLine,
                    QStringLiteral("[%1] picture \"%2\" is not in the picture library").arg(q.number).arg(q.picture));
        else if (!q.picture.isEmpty() && !pictureDir.isEmpty() &&
                 !QFileInfo(QDir(pictureDir).filePath(q.picture)).isFile())
            problem(q.file, q.line, QStringLiteral("[%1] picture \"%2\" does not exist").arg(q.number).arg(q.picture));
    }
}

QString BankSource::toText(const QVector<SourceQuestion>& questions) {
    QString out;
    QString section;
    static const char* letters[] = {"A", "B", "C", "D"};
    for (const SourceQuestion& q : questions) {
        const QString s = q.section.isEmpty() ? catalogue::sectionOf(q.number) : q.section;
        if (s != section || out.isEmpty()) {
            section = s;
            out += QStringLiteral("section: %1\n\n").arg(s);
        }
        out += QStringLiteral("[%1]\nquestion: %2\n").arg(q.number).arg(q.question);
        for (int i = 0; i < 4; ++i)
            if (!q.options[i].isEmpty())
                out += QStringLiteral("%1: %2\n").arg(QLatin1String(letters[i]), q.options[i]);
        out += QStringLiteral("answer: %1\n").arg(q.answer);
        if (!q.basis.isEmpty())
            out += QStringLiteral("basis: %1\n").arg(q.basis);
        if (!q.key.isEmpty())
            out += QStringLiteral("key: %1\n").arg(q.key);
        if (!q.picture.isEmpty())
            out += QStringLiteral("picture: %1\n").arg(q.picture);
        if (!q.explain.isEmpty())
            out += QStringLiteral("explain: %1\n").arg(q.explain);
        if (!q.note.isEmpty())
            out += QStringLiteral("note: %1\n").arg(q.note);
        out += QLatin1Char('\n');
    }
    return out;
}
