#include "app/dialogs/OptionForm.h"
#include "app/dialogs/StudyOptions.h"

#include "app/Objects.h"
#include "app/Platform.h"
#include "bank/DataModule.h"
#include "bank/DbError.h"
#include "practice/Delay.h"
#include "practice/ErrorBook.h"
#include "settings/IniFile.h"
#include "settings/KeyNames.h"
#include "skin/ErrorDisplay.h"
#include "skin/MessageDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The semi-transparent shading laid over the main window while the dialog is open.

const QString kInvalidDelay = QStringLiteral("你输入的时间非法！");
const QString kRefusedKey = QStringLiteral("请使用有效的快捷键，目前不支持组合键！");
const QString kClearQuestion = QStringLiteral("你确定要清空所有错题集吗？") + QStringLiteral("\r\n") +
                               QStringLiteral("清空之后不可恢复！请问是否要继续？");
const QString kCleared = QStringLiteral("所有错题集已清空！");

constexpr int kClientWidth = 559;
constexpr int kClientHeight = 416;
constexpr int kButtonRow = 34; // below the settings page, for the close button

template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

void place(QWidget* w, int x, int y, int width = -1, int height = -1) {
    const QSize hint = w->sizeHint();
    w->setGeometry(x, y, width < 0 ? hint.width() : width, height < 0 ? hint.height() : height);
}

} // namespace

OptionDialog::OptionDialog(QWidget* parent) : MainWindowDialog(QStringLiteral("OptionFormShade"), parent) {
    setObjectName(QStringLiteral("OptionForm"));
    setWindowTitle(QStringLiteral("设置"));
    // No caption buttons; the window manager's close command and the close button still work.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls();
    studyOptions = std::make_unique<StudyOptions>(bsSkinPageControl1,
                                                  [this](std::function<void()> step) { placeLater(std::move(step)); });
    FormCreate();
    // Nothing here is shown until the dialog is: the controls are styled then (showing polishes
    // the whole dialog), not at the next turn of the event loop with the main window.
    QCoreApplication::removePostedEvents(this, QEvent::PolishRequest);
    for (QWidget* w : findChildren<QWidget*>())
        QCoreApplication::removePostedEvents(w, QEvent::PolishRequest);
}

// The dialog is built with the main window but seldom opened: the theme's trash icon is looked
// up (a search through the icon folders) only when it is first shown.
void OptionDialog::showEvent(QShowEvent* event) {
    // The dialog is polished by now, so the size hints are the styled ones.
    for (const auto& step : std::exchange(m_placeLater, {}))
        step();
    if (bsSkinButtonLabel1->icon().isNull())
        bsSkinButtonLabel1->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    MainWindowDialog::showEvent(event);
}

OptionDialog::~OptionDialog() {
    releaseMainWindow();
    FormDestroy();
}

void OptionDialog::placeLater(std::function<void()> step) {
    m_placeLater.push_back(std::move(step));
}

void OptionDialog::buildControls() {
    setFixedSize(kClientWidth, kClientHeight + kButtonRow);
    const auto later = [this](std::function<void()> step) { placeLater(std::move(step)); };

    bsSkinPageControl1 = named(new QTabWidget(this), "bsSkinPageControl1");
    bsSkinPageControl1->setGeometry(0, 0, kClientWidth, kClientHeight);
    bsSkinPageControl1->setTabBarAutoHide(true); // its one page shows no tab
    bsSkinTabSheet2 = named(new QWidget, "bsSkinTabSheet2");
    bsSkinPageControl1->addTab(bsSkinTabSheet2, QStringLiteral("程序设置"));

    bsSkinGroupBox5 = named(new QGroupBox(QStringLiteral("程序设置"), bsSkinTabSheet2), "bsSkinGroupBox5");
    bsSkinGroupBox5->setGeometry(8, 8, 537, 385);

    bsSkinPopupMenu1 = named(new QMenu(this), "bsSkinPopupMenu1");

    studyPage = named(new QWidget(bsSkinPageControl1), "studyPage");
    bsSkinPageControl1->addTab(studyPage, QStringLiteral("学习"));
    auto* studyGroup = named(new QGroupBox(QStringLiteral("学习"), studyPage), "studyGroup");
    studyGroup->setGeometry(8, 8, 537, 102);
    showExplanationBox = named(new QCheckBox(QStringLiteral("答题后显示解析"), studyGroup), "showExplanationBox");
    later([w = showExplanationBox] { place(w, 32, 32); });
    auto* studyNote =
        named(new QLabel(QStringLiteral("答题后在选项下方显示该题的法规依据和解析。"), studyGroup), "studyNote");
    later([studyNote] { place(studyNote, 52, 58); });
    showExplanationBox->setChecked(true);

    const auto check = [&later](QWidget* group, const char* name, const QString& caption, int x, int y) {
        auto* box = named(new QCheckBox(caption, group), name);
        later([=] { place(box, x, y, std::min(box->sizeHint().width(), group->width() - x - 4)); });
        return box;
    };

    // Practice.
    bsSkinGroupBox1 = named(new QGroupBox(QStringLiteral("练习"), bsSkinGroupBox5), "bsSkinGroupBox1");
    bsSkinGroupBox1->setGeometry(8, 27, 249, 230);
    bsSkinCheckRadioBox1 = check(bsSkinGroupBox1, "bsSkinCheckRadioBox1", QStringLiteral("答对自动跳到下一题"), 32, 32);
    bsSkinStdLabel3 = named(new QLabel(QStringLiteral("延迟"), bsSkinGroupBox1), "bsSkinStdLabel3");
    later([w = bsSkinStdLabel3] { place(w, 56, 56); });
    bsSkinEdit1 = named(new QLineEdit(bsSkinGroupBox1), "bsSkinEdit1");
    // Four characters are enforced on typing only: a longer value read from the file is shown whole.
    place(bsSkinEdit1, 85, 54, 49, 18);
    bsSkinStdLabel4 = named(new QLabel(QStringLiteral("秒，跳到下一题"), bsSkinGroupBox1), "bsSkinStdLabel4");
    later([w = bsSkinStdLabel4] { place(w, 136, 56); });
    bsSkinCheckRadioBox2 = check(bsSkinGroupBox1, "bsSkinCheckRadioBox2", QStringLiteral("做完即显示答案"), 32, 80);
    bsSkinCheckRadioBox8 = check(bsSkinGroupBox1, "bsSkinCheckRadioBox8", QStringLiteral("语音判断答案"), 32, 104);
    bsSkinCheckRadioBox3 =
        check(bsSkinGroupBox1, "bsSkinCheckRadioBox3", QStringLiteral("做错随即加入错题集"), 32, 128);
    add_err_tishi = check(bsSkinGroupBox1, "add_err_tishi", QStringLiteral("手动加入错题集提示"), 32, 155);
    bsSkinButtonLabel1 = named(new QToolButton(bsSkinGroupBox1), "bsSkinButtonLabel1");
    bsSkinButtonLabel1->setText(QStringLiteral("  清空所有错题集"));
    bsSkinButtonLabel1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bsSkinButtonLabel1->setAutoRaise(true);
    bsSkinButtonLabel1->setCursor(Qt::PointingHandCursor);
    // Red, by the application style sheet.
    place(bsSkinButtonLabel1, 24, 184, 129, 33);

    // Mock exam.
    bsSkinGroupBox2 = named(new QGroupBox(QStringLiteral("模拟考试"), bsSkinGroupBox5), "bsSkinGroupBox2");
    bsSkinGroupBox2->setGeometry(272, 27, 257, 102);
    bsSkinCheckRadioBox5 =
        check(bsSkinGroupBox2, "bsSkinCheckRadioBox5", QStringLiteral("做错的题全部加入错题集"), 32, 32);
    bsSkinCheckRadioBox9 =
        check(bsSkinGroupBox2, "bsSkinCheckRadioBox9", QStringLiteral("交卷前先检查所有题是否做完"), 32, 64);

    // Error review.
    bsSkinGroupBox6 = named(new QGroupBox(QStringLiteral("错题回顾"), bsSkinGroupBox5), "bsSkinGroupBox6");
    bsSkinGroupBox6->setGeometry(8, 275, 249, 102);
    bsSkinCheckRadioBox4 = check(bsSkinGroupBox6, "bsSkinCheckRadioBox4", QStringLiteral("显示该题做错的次数"), 32, 31);
    bsSkinCheckRadioBox10 =
        check(bsSkinGroupBox6, "bsSkinCheckRadioBox10", QStringLiteral("从错题集中删除提示"), 32, 56);

    // Hotkeys: a caption, the box sitting over the caption's blanks, the code.
    bskngrpbx1 = named(new QGroupBox(QStringLiteral("热键设置"), bsSkinGroupBox5), "bskngrpbx1");
    bskngrpbx1->setGeometry(272, 144, 257, 233);
    static const char* const actions[] = {"答案 A", "答案 B", "答案 C", "答案 D",
                                          "第一题", "上一题", "下一题", "最后一题"};
    static const int rowTops[] = {24, 48, 72, 96, 136, 160, 184, 208};
    QLabel** captions[] = {&hot_key1, &hot_key2, &hot_key3, &hot_key4, &hot_key5, &hot_key6, &hot_key7, &hot_key8};
    QLineEdit** boxes[] = {&bsSkinEdit2, &bsSkinEdit3, &bsSkinEdit4, &bsSkinEdit5,
                           &bsSkinEdit6, &bsSkinEdit7, &bsSkinEdit8, &bsSkinEdit9};
    QLabel** codes[] = {&hot_key_ASCII1, &hot_key_ASCII2, &hot_key_ASCII3, &hot_key_ASCII4,
                        &hot_key_ASCII5, &hot_key_ASCII6, &hot_key_ASCII7, &hot_key_ASCII8};
    constexpr int boxX = 144, boxWidth = 41, codeX = 228;
    const QString blanks(15, QLatin1Char(' '));
    for (int i = 0; i < settings::kHotkeyCount; ++i) {
        const QString prefix = QString::fromUtf8(actions[i]) + QStringLiteral("  的快捷键为：");
        const QString tail = QStringLiteral("键值：");
        auto* caption = new QLabel(prefix + blanks + tail, bskngrpbx1);
        caption->setObjectName(QStringLiteral("hot_key%1").arg(i + 1));
        *captions[i] = caption;

        auto* box = new QLineEdit(bskngrpbx1);
        box->setObjectName(QLatin1String(settings::hotkeys()[i].box));
        box->setAlignment(Qt::AlignCenter);
        *boxes[i] = box;
        m_hotkeyBoxes[i] = box;

        auto* code = new QLabel(bskngrpbx1);
        code->setObjectName(QLatin1String(settings::hotkeys()[i].codeLabel));
        QFont bold = code->font();
        bold.setBold(true);
        code->setFont(bold);
        // Magenta, by the application style sheet.
        *codes[i] = code;
        m_codeLabels[i] = code;

        later([=, group = bskngrpbx1, top = rowTops[i]] {
            // Line the caption up on the box whatever the font: its colon ends just before the
            // box and its blanks are spread so that "键值：" ends just before the code.
            QFont font = caption->font();
            const QFontMetrics fm(font);
            const int prefixWidth = fm.horizontalAdvance(prefix);
            const int x = std::max(2, boxX - 3 - prefixWidth);
            const int blanksWanted = codeX - 5 - fm.horizontalAdvance(tail) - (x + prefixWidth);
            font.setWordSpacing(qreal(blanksWanted - fm.horizontalAdvance(blanks)) / blanks.size());
            caption->setFont(font);
            place(caption, x, top);
            place(box, std::max(boxX, x + prefixWidth + 3), top - 1, boxWidth, 18);
            place(code, codeX, top, group->width() - codeX - 4, fm.height());
        });
    }
    bsSkinPanel1 = named(new QFrame(bskngrpbx1), "bsSkinPanel1");
    bsSkinPanel1->setFrameShape(QFrame::HLine);
    bsSkinPanel1->setFrameShadow(QFrame::Plain);
    bsSkinPanel1->setGeometry(24, 124, 225, 1);

    closeButton = named(new QPushButton(QStringLiteral("关闭"), this), "closeButton");
    closeButton->setAutoDefault(false);
    place(closeButton, kClientWidth - 8 - 80, kClientHeight + (kButtonRow - 26) / 2, 80, 26);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    // The delay and hotkey boxes: typing goes through the filters, nothing is pasted or dropped.
    QList<QLineEdit*> edits{bsSkinEdit1};
    for (QLineEdit* box : m_hotkeyBoxes)
        edits << box;
    for (QLineEdit* edit : edits) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
            if (!bsSkinPopupMenu1->isEmpty())
                bsSkinPopupMenu1->popup(edit->mapToGlobal(at));
        });
        edit->setAcceptDrops(false);
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
    }

    connect(bsSkinCheckRadioBox1, &QCheckBox::toggled, this, [this] { CheckRadioBox(bsSkinCheckRadioBox1); });
    connect(bsSkinButtonLabel1, &QToolButton::clicked, this, &OptionDialog::bsSkinButtonLabel1Click);
}

std::array<QCheckBox*, settings::kSwitchCount> OptionDialog::switchBoxes() const {
    // In the order of settings::switches().
    return {bsSkinCheckRadioBox1, bsSkinCheckRadioBox2, bsSkinCheckRadioBox3,
            bsSkinCheckRadioBox4, bsSkinCheckRadioBox5, bsSkinCheckRadioBox8,
            bsSkinCheckRadioBox9, add_err_tishi,        bsSkinCheckRadioBox10};
}

QString OptionDialog::settingsPath() const {
    return m_ini ? m_ini->path() : QString();
}

// ---- load and save

void OptionDialog::FormCreate() {
    m_ini = std::make_unique<IniFile>(platform().appPath() + settings::fileName());
    const IniDocument file = m_ini->read();
    applyValues(settings::load(file));
    // One reading of the study section for both its pages.
    const settings::StudyValues study = settings::loadStudy(file);
    studyOptions->apply(study);
    showExplanationBox->setChecked(study.showExplanation);
}

bool OptionDialog::showExplanation() const {
    return showExplanationBox->isChecked();
}

void OptionDialog::applyValues(const settings::Values& values) {
    const auto boxes = switchBoxes();
    for (int i = 0; i < settings::kSwitchCount; ++i)
        boxes[i]->setChecked(values.switches[i]);
    // Setting the box to the state it already had sends no signal; the delay follows it anyway.
    CheckRadioBox(bsSkinCheckRadioBox1);
    bsSkinEdit1->setText(values.delay);
    for (int i = 0; i < settings::kHotkeyCount; ++i)
        m_hotkeyBoxes[i]->setText(values.names[i]);
    for (int i = 0; i < settings::kHotkeyCount; ++i)
        m_codeLabels[i]->setText(values.codes[i]);
}

settings::Values OptionDialog::currentValues() const {
    settings::Values v;
    const auto boxes = switchBoxes();
    for (int i = 0; i < settings::kSwitchCount; ++i)
        v.switches[i] = boxes[i]->isChecked();
    v.delay = bsSkinEdit1->text();
    for (int i = 0; i < settings::kHotkeyCount; ++i) {
        v.names[i] = m_hotkeyBoxes[i]->text();
        v.codes[i] = m_codeLabels[i]->text();
    }
    return v;
}

void OptionDialog::FormDestroy() {
    if (!m_ini)
        return;
    // All 26 values replace the file in one step: a failed save leaves the old file whole.
    QString error;
    if (!m_ini->writeStrings(settings::saveEntries(currentValues()), &error)) {
        msg::show(error, QString(), msg::Kind::Error, msg::Buttons::Ok);
        return;
    }
    // The study section goes after the long-standing ones, in a write of its own, and only once
    // a value differs from what the file holds or, for a key it lacks, from its default: a file
    // that never needed the section stays as it was.
    settings::StudyValues study = studyOptions->values();
    study.showExplanation = showExplanationBox->isChecked();
    const auto changes = settings::studyChanges(study, m_ini->read());
    if (!changes.isEmpty() && !m_ini->writeStrings(changes, &error))
        msg::show(error, QString(), msg::Kind::Error, msg::Buttons::Ok);
}

// ---- showing and closing

void OptionDialog::showSettings() {
    bsSkinPageControl1->setCurrentWidget(bsSkinTabSheet2);
    show();
    raise();
    activateWindow();
}

void OptionDialog::FormClose() {
    MainWindowDialog::FormClose();
    if (!parseDelayMs(bsSkinEdit1->text()))
        msg::warning(kInvalidDelay);
}

// ---- controls

void OptionDialog::CheckRadioBox(QObject* Sender) {
    if (Sender != bsSkinCheckRadioBox1)
        return;
    const bool on = bsSkinCheckRadioBox1->isChecked();
    bsSkinStdLabel3->setEnabled(on);
    bsSkinEdit1->setEnabled(on);
    bsSkinStdLabel4->setEnabled(on);
}

void OptionDialog::bsSkinEdit1KeyPress(QChar& Key) {
    const bool passes =
        Key == QChar(8) || Key == QLatin1Char('.') || (Key >= QLatin1Char('0') && Key <= QLatin1Char('9'));
    if (!passes)
        Key = QChar();
}

bool OptionDialog::bsSkinEdit2KeyDown(QLineEdit* Sender, int Key) {
    const auto row = std::find(m_hotkeyBoxes.begin(), m_hotkeyBoxes.end(), Sender) - m_hotkeyBoxes.begin();
    if (row >= settings::kHotkeyCount)
        return false;
    if (keys::isRefused(Key)) {
        msg::show(kRefusedKey, QStringLiteral("提示"), msg::Kind::None, msg::Buttons::Ok);
        return false;
    }
    m_codeLabels[row]->setText(QString::number(Key));
    if (const QString name = keys::keyName(Key); !name.isEmpty())
        Sender->setText(name);
    return true;
}

void OptionDialog::bsSkinEdit2KeyPress(QLineEdit* Sender, QChar& Key) {
    // Control characters (Ctrl with a letter) would show as nothing readable.
    if (Key.isPrint())
        Sender->setText(QString(Key));
}

void OptionDialog::bsSkinButtonLabel1Click() {
    if (msg::warning(kClearQuestion, msg::Buttons::YesNo) != msg::Answer::Yes)
        return;
    guarded([] {
        DataModule* bank = objects().DataModule2;
        if (!bank)
            throw DbError(QStringLiteral("Connection is closed."));
        ErrorBook(*bank).clearAll();
        msg::show(kCleared, QStringLiteral("提示"), msg::Kind::None, msg::Buttons::Ok);
    });
}

// ---- key filters

bool OptionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bsSkinEdit1)
        return filterDelayBox(event);
    for (QLineEdit* box : m_hotkeyBoxes)
        if (watched == box)
            return filterHotkeyBox(box, event);
    return QDialog::eventFilter(watched, event);
}

namespace {
bool isMiddleClick(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // On X11 the middle button pastes the selection.
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}
bool movesFocus(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
} // namespace

bool OptionDialog::filterDelayBox(QEvent* event) {
    if (isMiddleClick(event))
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* e = static_cast<QKeyEvent*>(event);
    if (movesFocus(e))
        return false;
    // Pasting, cutting and undoing would bring in text the filter never saw.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo))
        return true;
    // Keys that type no character (arrows, Home, Delete) edit the box as usual.
    if (e->text().isEmpty() || e->key() == Qt::Key_Delete)
        return false;
    QChar key = e->text().front();
    bsSkinEdit1KeyPress(key);
    if (key.isNull())
        return true;
    constexpr int kMaxLength = 4;
    if (key != QChar(8) && bsSkinEdit1->text().size() - bsSkinEdit1->selectedText().size() >= kMaxLength)
        return true;
    return false;
}

bool OptionDialog::filterHotkeyBox(QLineEdit* box, QEvent* event) {
    if (isMiddleClick(event))
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* e = static_cast<QKeyEvent*>(event);
    if (movesFocus(e))
        return false;
    // The box shows what the capture sets; the key itself never edits it.
    if (bsSkinEdit2KeyDown(box, keys::virtualKey(e->key(), e->modifiers())) && !e->text().isEmpty()) {
        QChar key = e->text().front();
        bsSkinEdit2KeyPress(box, key);
    }
    return true;
}
