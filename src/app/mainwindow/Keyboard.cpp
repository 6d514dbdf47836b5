// Keyboard control: the eight hotkeys, seen by the main window before the focused control.
#include "app/mainwindow/MainForm.h"
#include "settings/KeyNames.h"
#include "skin/ErrorDisplay.h"

#include <QKeyEvent>
#include <QWindow>

namespace {
// Sees each key press of the main window once, before any widget does, and never eats it.
class KeyPreview : public QObject {
public:
    explicit KeyPreview(MainForm* form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && m_form->isEnabled()) {
            auto* key = static_cast<QKeyEvent*>(event);
            guarded([&] { m_form->FormKeyDown(keys::virtualKey(key->key(), key->modifiers())); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MainForm* m_form;
};
} // namespace

void MainForm::installKeyPreview() {
    if (m_keyPreviewInstalled || !windowHandle())
        return;
    windowHandle()->installEventFilter(new KeyPreview(this));
    m_keyPreviewInstalled = true;
}

void MainForm::FormKeyDown(int key) {
    // Every code is checked before any acts: a broken one stops the whole key press.
    const auto codes = settings().hotkeyCodes();
    for (const practice::Command c : practice::keyCommands(key, codes, currentMode()))
        run(c);
}

void MainForm::run(practice::Command command) {
    using practice::Command;
    switch (command) {
    case Command::AnswerA:
        answerTextClicked(bsSkinDBText2);
        break;
    case Command::AnswerB:
        answerTextClicked(bsSkinDBText3);
        break;
    case Command::AnswerC:
        if (bsSkinStdLabel4->isVisible())
            answerTextClicked(bsSkinDBText4);
        break;
    case Command::AnswerD:
        if (bsSkinStdLabel5->isVisible())
            answerTextClicked(bsSkinDBText5);
        break;
    case Command::ExamFirst:
        examMove(exam::Move::First);
        break;
    case Command::ExamPrior:
        examMove(exam::Move::Prior);
        break;
    case Command::ExamNext:
        examMove(exam::Move::Next);
        break;
    case Command::ExamLast:
        examMove(exam::Move::Last);
        break;
    case Command::First:
        DataSetFirst1Execute();
        break;
    case Command::Prior:
        DataSetPrior1Execute();
        break;
    case Command::Next:
        DataSetNext1Execute();
        break;
    case Command::Last:
        DataSetLast1Execute();
        break;
    case Command::RandomQuestion:
        bsSkinButton6Click();
        break;
    }
}
