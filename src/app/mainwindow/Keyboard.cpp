// Keyboard control: the eight hotkeys, seen by the main window before the focused control.
#include "app/mainwindow/MainForm.h"
#include "app/Modes.h"
#include "app/Objects.h"
#include "settings/KeyNames.h"
#include "app/dialogs/OptionForm.h"
#include "skin/ErrorDisplay.h"

#include <QKeyEvent>
#include <QWindow>
#include <stdexcept>

namespace {
using namespace modes;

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
    int codes[8];
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("hot_key_ASCII%1").arg(i + 1);
        const QString caption = optionText(qPrintable(name), QString());
        bool ok = false;
        codes[i] = caption.trimmed().toInt(&ok);
        if (!ok)
            throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(caption).toStdString());
    }
    const auto matches = [key](int code) { return key != 0 && quint16(key) == quint16(code); };
    const int tab = bsSkinTabControl1->tabIndex();
    const QString caption = bsSkinGroupBox1->title();
    const bool exam = tab == 3 || caption == kExam;
    const bool ordered =
        tab == 0 || caption == kSequential || tab == 1 || caption == kChapter || tab == 4 || caption == kErrorReview;
    const bool random = tab == 2 || caption == kRandom;

    if (matches(codes[0]))
        answerTextClicked(bsSkinDBText2);
    if (matches(codes[1]))
        answerTextClicked(bsSkinDBText3);
    if (matches(codes[2]) && bsSkinStdLabel4->isVisible())
        answerTextClicked(bsSkinDBText4);
    if (matches(codes[3]) && bsSkinStdLabel5->isVisible())
        answerTextClicked(bsSkinDBText5);
    if (matches(codes[4])) {
        if (exam)
            Goto_Test(1);
        if (ordered)
            DataSetFirst1Execute();
    }
    if (matches(codes[5])) {
        if (exam && m_paper.Test_No() > 1)
            Goto_Test(m_paper.Test_No() - 1);
        if (ordered)
            DataSetPrior1Execute();
        if (random)
            bsSkinButton6Click();
    }
    if (matches(codes[6])) {
        if (exam && m_paper.Test_No() < 100)
            Goto_Test(m_paper.Test_No() + 1);
        if (ordered)
            DataSetNext1Execute();
        if (random)
            bsSkinButton6Click();
    }
    if (matches(codes[7])) {
        if (exam)
            Goto_Test(100);
        if (ordered)
            DataSetLast1Execute();
    }
}
