#pragma once
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "settings/Settings.h"

// Which mode the window is in, and what a key press or a right answer does in it.
namespace practice {

// The tabs of the main window, in their order on the strip.
enum class Tab { Sequential, Chapter, Random, Exam, ErrorReview, Laws, Signs, Practical };
constexpr int kTabCount = 8;
std::optional<Tab> tabAt(int index);

// The question modes; each has the tab of the same number.
enum class Mode { Sequential, Chapter, Random, Exam, ErrorReview };
constexpr Tab tabOf(Mode mode) {
    return Tab(int(mode));
}
// The caption of the question panel in a mode.
QString caption(Mode mode);
std::optional<Mode> modeOfCaption(const QString& caption);

// The mode is held twice, by the selected tab and by the question panel's caption. Each mode
// command sets both; while a document tab is open the caption still names the last question
// mode, so a mode test asks whether either names it.
struct CurrentMode {
    std::optional<Tab> tab;
    std::optional<Mode> caption;

    bool is(Mode mode) const { return tab == tabOf(mode) || caption == mode; }
    // A question tab, not a document tab.
    bool onQuestionTab(Mode upTo = Mode::ErrorReview) const { return tab && int(*tab) <= int(upTo); }
};

// What the window does for a key press or an automatic move.
enum class Command {
    AnswerA,
    AnswerB,
    AnswerC, // only while option C is shown
    AnswerD, // only while option D is shown
    ExamFirst,
    ExamPrior,
    ExamNext,
    ExamLast,
    First,
    Prior,
    Next,
    Last,
    RandomQuestion,
};

// The commands of a key press (a virtual-key code, 0 for none), in the order they run. Every
// hotkey with that code counts, so two hotkeys sharing a code both act.
QList<Command> keyCommands(int key, const std::array<int, settings::kHotkeyCount>& codes, const CurrentMode& mode);

// The move after a right answer, once its delay is over.
QList<Command> advanceCommands(const CurrentMode& mode);

// What a practice answer leads to.
struct Verdict {
    bool right = false;
    bool showAnswer = false; // the right answer is shown
    bool addToErrorBook = false;
    bool advance = false;  // the move to the next question is armed
    bool badDelay = false; // the delay setting is not a number: say so and stop there
    QString sound;         // "yes" or "no"; empty when sounds are off
};
Verdict judge(const QString& chosen, const QString& rightAnswer, const CurrentMode& mode,
              const settings::Settings& settings);

} // namespace practice
