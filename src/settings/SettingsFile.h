#pragma once
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "settings/IniFile.h"

// The keys of option.ini, their defaults, and the order they are read and written in. The
// settings dialog holds the live values in its controls; this is only the file side.
namespace settings {

inline QString fileName() {
    return QStringLiteral("option.ini");
}
inline QString optionSection() {
    return QStringLiteral("optionset");
}
inline QString hotkeySection() {
    return QStringLiteral("hotkeyset");
}
// Settings added beside the two long-standing sections live in a section of their own, so
// those keep exactly their keys and order.
inline QString studySection() {
    return QStringLiteral("studyset");
}
inline QString showExplanationKey() {
    return QStringLiteral("show_explain");
}

inline QString delayKey() {
    return QStringLiteral("sleep_time");
}
inline QString delayDefault() {
    return QStringLiteral("1");
}

struct SwitchKey {
    const char* key;
    const char* control; // the check box of the settings dialog
    bool defaultOn;
};
constexpr int kSwitchCount = 9;
// In the order they are read.
const std::array<SwitchKey, kSwitchCount>& switches();
// Indexes into switches() in the order they are written (Del_Err_Cue before Add_Err_Cue).
const std::array<int, kSwitchCount>& switchSaveOrder();

struct HotkeyKey {
    const char* nameKey; // key_A
    const char* codeKey; // key_A_ascii
    const char* defaultName;
    const char* defaultCode;
    const char* box;       // the hotkey box showing the name
    const char* codeLabel; // the label showing the code
};
constexpr int kHotkeyCount = 8;
// A, B, C, D, first, prior, next, last.
const std::array<HotkeyKey, kHotkeyCount>& hotkeys();

// An integer as a switch holds it: decimal with an optional sign, hexadecimal after "$", or
// after "0x"/"0X" when the text is longer than two characters. Nothing for anything else.
std::optional<qint32> parseInteger(const QString& text);
// A switch value: non-zero is on; missing, empty or not an integer gives the default.
bool switchValue(const std::optional<QString>& text, bool defaultOn);

// The delay as a number of seconds ("." as the decimal point), or nothing when the text is
// not a number.
std::optional<double> parseDelay(const QString& text);

struct Values {
    std::array<bool, kSwitchCount> switches{}; // in the order of switches()
    QString delay;
    std::array<QString, kHotkeyCount> names;
    std::array<QString, kHotkeyCount> codes;
};

Values defaults();
// Every value from the file; a missing key takes its default. Nothing is validated.
Values load(const IniDocument& file);
// The 26 writes of a save, in order.
QList<IniEntry> saveEntries(const Values& values);

} // namespace settings
