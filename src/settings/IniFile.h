#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One value to write.
struct IniEntry {
    QString section;
    QString key;
    QString value;
};

// The text of a profile (INI) file. Every line is kept as the bytes it was read as, so a write
// changes only the line of its key and leaves comments, blank lines, unknown lines and the
// order of everything else exactly as they were.
//
// The rules are the long-standing ones of profile files: section and key names match without
// regard to case (the first match wins), a value read is cut to 2047 bytes, a write replaces a
// value in place or appends its key after the last key of its section, and a missing section
// is appended to the end. Text is GBK, or UTF-8 when the file starts with a UTF-8 byte-order
// mark.
class IniDocument {
public:
    static constexpr int kMaxValueBytes = 2047;

    IniDocument() = default;
    static IniDocument fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The value of a key, or nothing when the section or key is missing. Blanks around the
    // value and one pair of enclosing quotes are dropped.
    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    enum class Kind { Other, Section, Key };
    struct Parsed {
        Kind kind = Kind::Other;
        QByteArray name;  // section or key name, trimmed
        int valueAt = -1; // for a key: where its value starts in the line (after '=' and blanks)
    };
    Parsed parse(int line) const;
    bool sameName(const QByteArray& raw, const QString& name) const;
    QString decode(const QByteArray& bytes) const;
    QByteArray encode(const QString& text) const;
    int findSection(const QString& section) const; // index of its header line, or -1
    int sectionEnd(int header) const;              // index of the next header, or the line count
    void insertLine(int at, const QByteArray& text);

    QList<QByteArray> m_lines; // without the '\n'; a '\r' before it stays part of the line
    bool m_endsWithBreak = false;
    bool m_crlf = false;
    bool m_utf8 = false; // the file starts with a UTF-8 byte-order mark
};

// A profile file on disk. Reading takes the file as it is at that moment; a missing or
// unreadable file reads as empty. Writing reads the file afresh, applies the values and
// replaces the file atomically, so it is either fully updated or left as it was.
class IniFile {
public:
    explicit IniFile(const QString& path);
    const QString& path() const { return m_path; }

    IniDocument read() const;

    // On failure (the file cannot be read back or replaced, the folder is missing or read-only,
    // the disk is full) nothing changes on disk and *error says "Unable to write to <path>".
    bool writeString(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
    bool writeStrings(const QList<IniEntry>& entries, QString* error = nullptr);

    static QString writeErrorText(const QString& path);
    static QString specialFileText(const QString& path);

private:
    QString m_path;
};
