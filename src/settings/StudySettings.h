#pragma once
#include <QList>

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"

// The settings of the study section (studySection()), read and written here alone.
namespace settings {

struct StudyValues {
    bool showExplanation = true; // the basis and explanation after an answer
    bool autoRemove = false;    // error review takes out a question answered right often enough
    int autoRemoveAfter = 3;    // that often, 1..5
    bool bigText = false;       // the question panel in a larger size
    int documentZoom = 0;       // steps from the pages' own size
    static constexpr int kMinAfter = 1, kMaxAfter = 5;
    static constexpr int kMinZoom = -4, kMaxZoom = 12;
};

// Missing or unreadable values take their defaults; numbers are kept within their range.
StudyValues loadStudy(const IniDocument& file);
QList<IniEntry> studyEntries(const StudyValues& values);
// The writes a save needs against the file as it is: a key the file lacks is written only once
// it differs from its default, so a learner who never changes these keeps the file as it was.
QList<IniEntry> studyChanges(const StudyValues& values, const IniDocument& file);

} // namespace settings
