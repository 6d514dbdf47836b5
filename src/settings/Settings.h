#pragma once
#include <array>

#include "settings/SettingsFile.h"

// The settings as the program reads them, by meaning rather than by the name of a control.
namespace settings {

// The on/off settings, in the order of switches().
enum class Switch {
    AutoNext,       // a right answer moves on by itself
    ShowAnswer,     // a wrong answer shows the right one
    AutoAddError,   // a wrong practice answer goes into the error book
    ShowErrorCount, // error review shows how often the question was got wrong
    AddExamErrors,  // the wrong answers of a handed-in paper go into the error book
    Sound,          // right and wrong answers are heard
    ConfirmHandIn,  // handing in a paper with questions left asks first
    ConfirmAdd,     // adding a question already in the error book asks first
    ConfirmDelete,  // removing a question from the error book asks first
};
static_assert(int(Switch::ConfirmDelete) + 1 == kSwitchCount);

// The eight hotkeys, in the order of hotkeys().
enum class Action { AnswerA, AnswerB, AnswerC, AnswerD, First, Prior, Next, Last };
static_assert(int(Action::Last) + 1 == kHotkeyCount);

class Settings {
public:
    Settings() : m_values(defaults()) {}
    explicit Settings(Values values) : m_values(std::move(values)) {}

    bool isOn(Switch s) const { return m_values.switches[size_t(s)]; }
    bool autoNext() const { return isOn(Switch::AutoNext); }
    bool showAnswer() const { return isOn(Switch::ShowAnswer); }
    bool autoAddError() const { return isOn(Switch::AutoAddError); }
    bool showErrorCount() const { return isOn(Switch::ShowErrorCount); }
    bool addExamErrors() const { return isOn(Switch::AddExamErrors); }
    bool sound() const { return isOn(Switch::Sound); }
    bool confirmHandIn() const { return isOn(Switch::ConfirmHandIn); }
    bool confirmAdd() const { return isOn(Switch::ConfirmAdd); }
    bool confirmDelete() const { return isOn(Switch::ConfirmDelete); }

    // The auto-advance delay as typed, in seconds; see parseDelayMs.
    QString delayText() const { return m_values.delay; }

    // The virtual-key code of a hotkey. Throws std::runtime_error when the code is not a whole
    // number, so a broken code stops the key press that needed it.
    int hotkeyCode(Action action) const;
    // All eight, checked all before any is used.
    std::array<int, kHotkeyCount> hotkeyCodes() const;

    const Values& values() const { return m_values; }

private:
    Values m_values;
};

} // namespace settings
