#include "settings/StudySettings.h"

#include <algorithm>

namespace settings {
namespace {
const QString kAutoRemove = QStringLiteral("auto_remove");
const QString kAutoRemoveAfter = QStringLiteral("auto_remove_count");
const QString kBigText = QStringLiteral("big_text");
const QString kDocumentZoom = QStringLiteral("doc_zoom");

int number(const IniDocument& file, const QString& key, int fallback, int low, int high) {
    const auto text = file.value(studySection(), key);
    const auto n = text ? parseInteger(*text) : std::nullopt;
    return n ? std::clamp(int(*n), low, high) : fallback;
}
} // namespace

StudyValues loadStudy(const IniDocument& file) {
    StudyValues v;
    v.showExplanation = switchValue(file.value(studySection(), showExplanationKey()), v.showExplanation);
    v.autoRemove = switchValue(file.value(studySection(), kAutoRemove), v.autoRemove);
    v.autoRemoveAfter = number(file, kAutoRemoveAfter, v.autoRemoveAfter, StudyValues::kMinAfter, StudyValues::kMaxAfter);
    v.bigText = switchValue(file.value(studySection(), kBigText), v.bigText);
    v.documentZoom = number(file, kDocumentZoom, v.documentZoom, StudyValues::kMinZoom, StudyValues::kMaxZoom);
    return v;
}

QList<IniEntry> studyEntries(const StudyValues& v) {
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return {{studySection(), showExplanationKey(), flag(v.showExplanation)},
            {studySection(), kAutoRemove, flag(v.autoRemove)},
            {studySection(), kAutoRemoveAfter, QString::number(v.autoRemoveAfter)},
            {studySection(), kBigText, flag(v.bigText)},
            {studySection(), kDocumentZoom, QString::number(v.documentZoom)}};
}

QList<IniEntry> studyChanges(const StudyValues& values, const IniDocument& file) {
    const QList<IniEntry> wanted = studyEntries(values);
    const QList<IniEntry> defaults = studyEntries(StudyValues());
    QList<IniEntry> out;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const auto now = file.value(wanted[i].section, wanted[i].key);
        if (now ? *now != wanted[i].value : wanted[i].value != defaults[i].value)
            out << wanted[i];
    }
    return out;
}

} // namespace settings
