#pragma once
// The picture library: a manifest of every sign, marking, light and hand signal, drawn by
// generators (frames, arrows, lettering) from parameters and from shared pictogram parts.
//
// Layout of the sources folder (data/pictures):
//   manifest.txt   one picture a line: id | class | name | meaning | drawing
//   glyphs.txt     the stroke lettering (digits, Latin letters, the few Chinese characters)
//   parts/*.svg    pictograms shared by many pictures, drawn in ink #000000 on paper #ffffff
//   svg/*.svg      whole pictures drawn by hand, named by their manifest id

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace pictures {

struct Entry {
    QString id;
    QString cls;
    QString name;
    QString meaning;
    QString drawing;
    int line = 0;
};

// One class of pictures: its page in the help (0 for none) and its title there.
struct ClassInfo {
    QString cls;
    int page;
    QString title;
    int questionHeight; // height of the question rendering in pixels
    int pageHeight;     // height of the PNG on the sign page
};
const QList<ClassInfo>& classes();
const ClassInfo* classInfo(const QString& cls);

// Reads manifest.txt; every problem goes to errors with its line number.
QList<Entry> loadManifest(const QString& root, QStringList* errors);

class Library {
public:
    explicit Library(const QString& root);
    bool isValid() const { return m_errors.isEmpty(); }
    QStringList errors() const { return m_errors; }
    const QList<Entry>& entries() const { return m_entries; }
    const Entry* entry(const QString& id) const;

    // The whole SVG document of one picture, or empty with the reason in error.
    QString svg(const Entry& e, QString* error) const;
    // Parts and hand-drawn sources the drawings used (filled in by svg()).
    QSet<QString> usedParts() const;
    QStringList partNames() const { return m_parts.keys(); }
    QStringList handDrawnNames() const { return m_handDrawn.keys(); }
    bool hasGlyph(QChar c) const { return m_glyphs.contains(c); }

    struct Glyph {
        double advance;
        QString path;
    };
    const QHash<QChar, Glyph>& glyphs() const { return m_glyphs; }
    QString part(const QString& name) const;
    QString handDrawn(const QString& id) const { return m_handDrawn.value(id); }
    void notePart(const QString& name) const { m_usedParts.insert(name); }

private:
    QString m_root;
    QList<Entry> m_entries;
    QHash<QString, int> m_index;
    QMap<QString, QString> m_parts;     // name -> inner SVG
    QMap<QString, QString> m_handDrawn; // id -> whole SVG
    QHash<QChar, Glyph> m_glyphs;
    QStringList m_errors;
    mutable QSet<QString> m_usedParts;
    QHash<QString, QSet<QString>> m_includes; // part -> parts it stands on
};

// Renders SVG text so that the picture is height pixels high (its width follows the aspect);
// background transparent when bg is Qt::transparent.
QImage render(const QString& svg, int height, QRgb bg);

// Build outputs. Each returns false and fills error on the first failure.
// Question pictures: extensionless JPEG files named by id in dir.
bool writeQuestionPictures(const Library& lib, const QString& dir, QString* error);
// The sign pages symbol/1.htm..10.htm and their PNG images under symbol/image.
bool writeSignPages(const Library& lib, const QString& symbolDir, QString* error);
// The lights and hand signals on a study page: the page's "<!-- signal pictures -->" is
// replaced by their tables, the PNG images go to signal/ beside the page.
bool writeSignalStudy(const Library& lib, const QString& pagePath, QString* error);
// One contact sheet PNG per class: every picture at question size and at thumbnail size.
bool writeContactSheets(const Library& lib, const QString& dir, QString* error);
// The composed SVG of every picture, for review.
bool writeSvgs(const Library& lib, const QString& dir, QString* error);

} // namespace pictures
