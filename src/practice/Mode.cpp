#include "practice/Mode.h"

#include "practice/Delay.h"

namespace practice {

namespace {
const std::array<QString, 5>& captions() {
    static const std::array<QString, 5> texts{QStringLiteral("顺序出题"), QStringLiteral("章节练习"),
                                              QStringLiteral("随机练习"), QStringLiteral("模拟考试"),
                                              QStringLiteral("错题回顾")};
    return texts;
}
} // namespace

std::optional<Tab> tabAt(int index) {
    if (index < 0 || index >= kTabCount)
        return std::nullopt;
    return Tab(index);
}

QString caption(Mode mode) {
    return captions()[size_t(mode)];
}

std::optional<Mode> modeOfCaption(const QString& text) {
    for (size_t i = 0; i < captions().size(); ++i)
        if (captions()[i] == text)
            return Mode(i);
    return std::nullopt;
}

QList<Command> keyCommands(int key, const std::array<int, settings::kHotkeyCount>& codes, const CurrentMode& mode) {
    using settings::Action;
    // Codes compare as 16-bit words, as they were stored.
    const auto pressed = [&](Action a) { return key != 0 && quint16(key) == quint16(codes[size_t(a)]); };
    const bool exam = mode.is(Mode::Exam);
    const bool ordered = mode.is(Mode::Sequential) || mode.is(Mode::Chapter) || mode.is(Mode::ErrorReview);
    const bool random = mode.is(Mode::Random);

    QList<Command> out;
    const auto add = [&out](bool when, Command c) {
        if (when)
            out << c;
    };
    add(pressed(Action::AnswerA), Command::AnswerA);
    add(pressed(Action::AnswerB), Command::AnswerB);
    add(pressed(Action::AnswerC), Command::AnswerC);
    add(pressed(Action::AnswerD), Command::AnswerD);
    if (pressed(Action::First)) {
        add(exam, Command::ExamFirst);
        add(ordered, Command::First);
    }
    if (pressed(Action::Prior)) {
        add(exam, Command::ExamPrior);
        add(ordered, Command::Prior);
        add(random, Command::RandomQuestion);
    }
    if (pressed(Action::Next)) {
        add(exam, Command::ExamNext);
        add(ordered, Command::Next);
        add(random, Command::RandomQuestion);
    }
    if (pressed(Action::Last)) {
        add(exam, Command::ExamLast);
        add(ordered, Command::Last);
    }
    return out;
}

QList<Command> advanceCommands(const CurrentMode& mode) {
    QList<Command> out;
    if (mode.is(Mode::Sequential))
        out << Command::Next;
    if (mode.is(Mode::Random))
        out << Command::RandomQuestion;
    if (mode.is(Mode::Chapter))
        out << Command::Next;
    if (mode.is(Mode::ErrorReview))
        out << Command::Next;
    return out;
}

Verdict judge(const QString& chosen, const QString& rightAnswer, const CurrentMode& mode,
              const settings::Settings& settings) {
    Verdict v;
    v.right = chosen == rightAnswer;
    if (!v.right) {
        v.showAnswer = settings.showAnswer();
        // Error review does not count a question again, nor does a document tab.
        v.addToErrorBook = settings.autoAddError() && mode.onQuestionTab(Mode::Exam);
    } else if (settings.autoNext()) {
        v.badDelay = !parseDelayMs(settings.delayText());
        v.advance = !v.badDelay;
    }
    if (settings.sound() && !v.badDelay)
        v.sound = v.right ? QStringLiteral("yes") : QStringLiteral("no");
    return v;
}

} // namespace practice
