#include "settings/IniFile.h"

#include "files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArray withoutCr(const QByteArray& line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// Length in bytes of the character starting with this byte.
int charLength(unsigned char lead, bool utf8) {
    if (!utf8)
        return lead >= 0x81 && lead <= 0xFE ? 2 : 1; // GBK: a lead byte starts a two-byte character
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Cuts to at most max bytes without splitting a character.
QByteArray cutBytes(const QByteArray& bytes, int max, bool utf8) {
    if (bytes.size() <= max)
        return bytes;
    int end = 0;
    while (end < bytes.size()) {
        const int next = end + charLength(static_cast<unsigned char>(bytes[end]), utf8);
        if (next > max)
            break;
        end = next;
    }
    return bytes.left(end);
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray& bytes) {
    IniDocument doc;
    QByteArray text = bytes;
    if (text.startsWith(kUtf8Bom)) {
        doc.m_utf8 = true;
        text.remove(0, kUtf8Bom.size());
    }
    if (text.isEmpty())
        return doc;
    const qsizetype firstBreak = text.indexOf('\n');
    doc.m_crlf = firstBreak > 0 && text[firstBreak - 1] == '\r';
    doc.m_lines = text.split('\n');
    doc.m_endsWithBreak = text.endsWith('\n');
    if (doc.m_endsWithBreak)
        doc.m_lines.removeLast();
    return doc;
}

QByteArray IniDocument::toBytes() const {
    QByteArray out = m_utf8 ? kUtf8Bom : QByteArray();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i];
        if (i + 1 < m_lines.size() || m_endsWithBreak)
            out += '\n';
    }
    return out;
}

namespace {
bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}
bool isAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}
} // namespace

// ASCII is the same in GBK and UTF-8; most of a settings file is ASCII, and opening the GBK
// converter for every name compared is what reading the file would otherwise cost.
QString IniDocument::decode(const QByteArray& bytes) const {
    if (m_utf8)
        return QString::fromUtf8(bytes);
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray IniDocument::encode(const QString& text) const {
    if (m_utf8)
        return text.toUtf8();
    if (isAscii(text))
        return text.toLatin1();
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

IniDocument::Parsed IniDocument::parse(int line) const {
    const QByteArray text = withoutCr(m_lines[line]);
    Parsed p;
    int pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos == text.size() || text[pos] == ';')
        return p;
    if (text[pos] == '[') {
        const qsizetype close = text.indexOf(']', pos + 1);
        p.kind = Kind::Section;
        p.name = text.mid(pos + 1, close < 0 ? -1 : close - pos - 1).trimmed();
        return p;
    }
    const qsizetype eq = text.indexOf('=', pos);
    if (eq < 0)
        return p;
    p.name = text.mid(pos, eq - pos).trimmed();
    if (p.name.isEmpty())
        return p;
    p.kind = Kind::Key;
    p.valueAt = int(eq) + 1;
    while (p.valueAt < text.size() && isBlank(text[p.valueAt]))
        ++p.valueAt;
    return p;
}

bool IniDocument::sameName(const QByteArray& raw, const QString& name) const {
    return decode(raw).compare(name, Qt::CaseInsensitive) == 0;
}

int IniDocument::findSection(const QString& section) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        const Parsed p = parse(i);
        if (p.kind == Kind::Section && sameName(p.name, section))
            return i;
    }
    return -1;
}

int IniDocument::sectionEnd(int header) const {
    for (int i = header + 1; i < m_lines.size(); ++i)
        if (parse(i).kind == Kind::Section)
            return i;
    return int(m_lines.size());
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const int header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Parsed p = parse(i);
        if (p.kind != Kind::Key || !sameName(p.name, key))
            continue;
        QByteArray v = withoutCr(m_lines[i]).mid(p.valueAt).trimmed();
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        return decode(cutBytes(v, kMaxValueBytes, m_utf8));
    }
    return std::nullopt;
}

void IniDocument::insertLine(int at, const QByteArray& text) {
    m_lines.insert(at, m_crlf ? text + '\r' : text);
    if (at == m_lines.size() - 1)
        m_endsWithBreak = true;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    // A line break in a value would split the line and corrupt the file.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = encode(clean);
    const QByteArray keyLine = encode(key) + '=' + bytes;

    const int header = findSection(section);
    if (header < 0) {
        insertLine(int(m_lines.size()), '[' + encode(section) + ']');
        insertLine(int(m_lines.size()), keyLine);
        return;
    }
    const int end = sectionEnd(header);
    int lastKey = header;
    for (int i = header + 1; i < end; ++i) {
        const Parsed p = parse(i);
        if (p.kind != Kind::Key)
            continue;
        if (sameName(p.name, key)) {
            const QByteArray& old = m_lines[i];
            const bool cr = old.endsWith('\r');
            m_lines[i] = old.left(p.valueAt) + bytes + (cr ? QByteArray("\r") : QByteArray());
            return;
        }
        lastKey = i;
    }
    insertLine(lastKey + 1, keyLine);
}

IniFile::IniFile(const QString& path) : m_path(path) {}

IniDocument IniFile::read() const {
    // A FIFO or a device would hang or never end; it holds no settings anyway.
    if (filekind::of(m_path) != filekind::Kind::Regular)
        return {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return IniDocument::fromBytes(file.readAll());
}

QString IniFile::specialFileText(const QString& path) {
    return QStringLiteral(
               "设置文件 %1 是一个%2，不是普通文件，设置没有保存。\n请删除它，本程序下次退出时会重新建立设置文件。")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), filekind::describe(path));
}

QString IniFile::writeErrorText(const QString& path) {
    return QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value, QString* error) {
    return writeStrings({IniEntry{section, key, value}}, error);
}

bool IniFile::writeStrings(const QList<IniEntry>& entries, QString* error) {
    const auto fail = [&] {
        if (error)
            *error = writeErrorText(m_path);
        return false;
    };
    // Start from what is on disk now. A file that exists but cannot be read is not replaced:
    // that would throw away whatever else it holds.
    QByteArray current;
    if (const auto kind = filekind::of(m_path); kind == filekind::Kind::Special || kind == filekind::Kind::Folder) {
        if (error)
            *error = specialFileText(m_path);
        return false;
    }
    if (QFileInfo::exists(m_path)) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return fail();
        current = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return fail();
    }
    IniDocument doc = IniDocument::fromBytes(current);
    for (const IniEntry& e : entries)
        doc.setValue(e.section, e.key, e.value);
    const QByteArray bytes = doc.toBytes();

    QString why;
    if (!atomicfile::write(m_path, bytes, &why))
        return fail();
    return true;
}
