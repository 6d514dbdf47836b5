/*
 * Builds the main window of a driving-test study program: the menu, an eight-tab control whose
 * pages are the question group and the documents group, absolutely placed panels for the clock and
 * hand-in, the answer sheet and the chapter lists, and a status bar. The constructor runs the
 * build steps in a fixed order, since later steps use widgets made by earlier ones. After that it
 * wires every handler, installs the repaint helpers, calls FormCreate and starts the one-second
 * clock. Tabs and menu share their commands: changing tab triggers the matching menu action. Every
 * user-driven handler runs inside guarded.
 */
#include "app/mainwindow/MainForm.h"

#include "BuildConfig.h"
#include "app/ClockText.h"
#include "app/Objects.h"
#include "app/Platform.h"
#include "app/dialogs/AboutForm.h"
#include "app/dialogs/OptionForm.h"
#include "app/mainwindow/PageGuard.h"
#include "app/mainwindow/StudyTools.h"
#include "bank/Catalogue.h"
#include "bank/DataModule.h"
#include "docs/HelpArchive.h"
#include "skin/Backdrop.h"
#include "skin/ErrorDisplay.h"
#include "skin/Skin.h"
#include "skin/Widgets.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
// Also shown in the first status panel.
const QString kTitle = QStringLiteral("青岚驾驶员考试学习系统");

QIcon skinIcon(const char* name) {
    return ::skinIcon(QLatin1String(name));
}

// Returns the pointer with its own type, so a widget can be created and named in one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y) {
    // Sized to its text before it is placed.
    auto* l = named(new QLabel(text, parent), name);
    l->adjustSize();
    l->move(x, y);
    return l;
}

void setBold(QWidget* w, bool red = false) {
    // Besides bolding the font, it sets dynamic properties that style sheets can match.
    w->setProperty("bold", true);
    if (red)
        w->setProperty("alert", true);
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* b = named(new SkinButton(text, parent), name);
    b->setGeometry(geometry);
    // Tab focus only, so clicking a button does not take keyboard focus from the widget that has
    // it.
    b->setFocusPolicy(Qt::TabFocus);
    b->setIconSize(QSize(14, 14));
    return b;
}

QFrame* panel(QWidget* parent, const char* name, QRect geometry, bool framed) {
    auto* f = named(new QFrame(parent), name);
    f->setGeometry(geometry);
    f->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
    f->setProperty("framed", framed);
    return f;
}
// Keys typed into the jump box: Enter jumps.
class JumpBoxKeys : public QObject {
public:
    explicit JumpBoxKeys(MainForm* form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return and Enter both become 13 for the jump handler. Other keys pass on as Qt key
            // codes.
            guarded([&] { m_form->ID_QuestionKeyDown(key == Qt::Key_Return || key == Qt::Key_Enter ? 13 : key); });
        }
        // The base result is returned, so the line edit still gets every key and typing works.
        return QObject::eventFilter(watched, event);
    }

private:
    MainForm* m_form;
};
} // namespace

QString MainForm::homePage() {
    // Comes from the build configuration and may be empty; the home-page label and menu entry
    // check for that.
    return QString::fromUtf8(buildconfig::kHomePage);
}

MainForm::MainForm(QWidget* parent) : QMainWindow(parent) {
    initSkinResources();
    setObjectName(QStringLiteral("form1"));
    setWindowTitle(kTitle);
    setWindowIcon(skinIcon("app-icon"));
    // A fixed-size window with minimize and close buttons but no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // The reference pages are unpacked while the windows are built; the start-up step moves them in.
    helparchive::startAhead(platform().tempPath());
    DataSource1 = new DataSource(QStringLiteral("DataSource1"), this);
    ActionList1 = named(new QObject(this), "ActionList1");
    DataSetFirst1 = named(new QAction(QStringLiteral("第一题"), ActionList1), "DataSetFirst1");
    DataSetPrior1 = named(new QAction(QStringLiteral("上一题"), ActionList1), "DataSetPrior1");
    DataSetNext1 = named(new QAction(QStringLiteral("下一题"), ActionList1), "DataSetNext1");
    DataSetLast1 = named(new QAction(QStringLiteral("最后一题"), ActionList1), "DataSetLast1");
    connect(DataSetFirst1, &QAction::triggered, this, [this] { guarded([this] { DataSetFirst1Execute(); }); });
    connect(DataSetPrior1, &QAction::triggered, this, [this] { guarded([this] { DataSetPrior1Execute(); }); });
    connect(DataSetNext1, &QAction::triggered, this, [this] { guarded([this] { DataSetNext1Execute(); }); });
    connect(DataSetLast1, &QAction::triggered, this, [this] { guarded([this] { DataSetLast1Execute(); }); });
    // Whenever the bound data changes, the four navigation actions are enabled or disabled again.
    connect(DataSource1, &DataSource::dataChanged, this, &MainForm::updateNavigationActions);

    bspngmglst1 = new ImageList(QStringLiteral("bspngmglst1"), QSize(60, 60), this);
    // The order of these eight icons matches the tab captions below, which look them up by index.
    for (const char* name : {"tab-sequential", "tab-chapter", "tab-random", "tab-exam", "tab-errors", "tab-laws",
                             "tab-signs", "tab-practical"})
        bspngmglst1->add(skinIcon(name));
    bsPngImageList1 = new ImageList(QStringLiteral("bsPngImageList1"), QSize(16, 16), this);
    // Index 0 is the tick and index 1 the cross, for the right/wrong image in the answer panel.
    bsPngImageList1->add(skinIcon("tick"));
    bsPngImageList1->add(skinIcon("cross"));

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    // No interval is set for Timer2 here.
    Timer2 = named(new QTimer(this), "Timer2");
    timer3 = named(new QTimer(this), "timer3");
    timer3->setInterval(1000);
    // timer3 only refreshes the status-bar clock once a second.
    connect(timer3, &QTimer::timeout, this, &MainForm::timer3Timer);

    auto* central = named(new QWidget(this), "clientArea");
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    buildMenu();
    layout->addWidget(bsSkinMainMenuBar1);

    bsSkinTabControl1 = new TabControl(QStringLiteral("bsSkinTabControl1"), central);
    const char* const tabs[] = {"顺序出题", "章节练习", "随机练习", "模拟考试",
                                "错题回顾", "交通法规", "标志标线", "术科要点"};
    // Tab i takes icon i from the 60×60 list.
    for (int i = 0; i < 8; ++i)
        bsSkinTabControl1->addTab(QString::fromUtf8(tabs[i]), bspngmglst1->icon(i));
    connect(bsSkinTabControl1, &TabControl::changed, this, [this] { guarded([this] { bsSkinTabControl1Change(); }); });
    layout->addWidget(bsSkinTabControl1, 1);

    // Order matters: the question and documents groups become tab pages; the status bar must be
    // built before it is added below the tabs; the free panels lie over the client area; and
    // buildLearning uses the menu, the question group and bsSkinPanel4.
    buildQuestionPanel();
    buildDocumentGroup();
    buildStatusBar();
    layout->addWidget(bsSkinStatusBar1);
    buildFreePanels();
    buildLearning();

    // Runs after every build step, since it connects signals of widgets those steps create.
    wireHandlers();
    // The buttons pressed most repaint alone when pressed, released or hovered.
    for (QPushButton* b : {KeyA, KeyB, KeyC, KeyD, bsSkinButton1, bsSkinButton2, bsSkinButton3, bsSkinButton4,
                           bsSkinButton5, bsSkinButton6})
        ButtonBackdrop::install(b, skincolour::kPanel);
    for (QPushButton* b : {bsSkinButton8, bsSkinButton9, bsSkinButton10, bsSkinButton11, add_button, Del_button})
        ButtonBackdrop::install(b, skincolour::kGroup);
    ButtonBackdrop::install(bsSkinButton7, skincolour::kClockPanel);
    // The question's and the documents' groups, and the answer sheet's and the clock's panels: a
    // change inside them copies their frame.
    PanelLooks::install(bsSkinGroupBox1);
    PanelLooks::install(bskngrpbx1);
    PanelLooks::install(Test_Panel);
    PanelLooks::install(bsSkinPanel2);
    // Captions and the clock, repainted with the group or the panel around them.
    for (QLabel* l :
         {bsSkinStdLabel1, bsSkinStdLabel2, bsSkinStdLabel3, bsSkinStdLabel4, bsSkinStdLabel5, bsSkinStdLabel6,
          bsSkinStdLabel7, bsSkinStdLabel8, bsSkinStdLabel12, bsSkinStdLabel13, bsSkinStdLabel14})
        PanelLooks::install(l);
    m_studyTools = new StudyTools(this);
    // 716 is also the width buildLearning uses to size the chapter progress label.
    resize(716, 460);
    FormCreate();
    // Fills the clock at once instead of leaving it blank until the first tick.
    timer3Timer();
    timer3->start();
}

void MainForm::buildMenu() {
    // A child of the central widget so the vertical layout can place it; non-native, so it stays
    // inside the window on every platform.
    bsSkinMainMenuBar1 = named(new QMenuBar(centralWidget()), "bsSkinMainMenuBar1");
    bsSkinMainMenuBar1->setFixedHeight(22);
    bsSkinMainMenuBar1->setNativeMenuBar(false);
    // A plain owner object for all menu actions.
    MainMenu1 = named(new QObject(this), "MainMenu1");

    auto menu = [this](const char* name, const char* caption) {
        QMenu* m = bsSkinMainMenuBar1->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    auto entry = [this](QMenu* m, const char* name, const char* caption, const char* icon, QKeySequence shortcut,
                        void (MainForm::*handler)()) {
        auto* a = named(new QAction(QString::fromUtf8(caption), MainMenu1), name);
        a->setIcon(skinIcon(icon));
        a->setShortcut(shortcut);
        // Window context lets shortcuts such as Ctrl+F1 work from any widget in this window.
        a->setShortcutContext(Qt::WindowShortcut);
        m->addAction(a);
        // The handler is a member pointer called on this window inside guarded.
        connect(a, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return a;
    };
    auto separator = [this](QMenu* m, const char* name) {
        QAction* a = m->addSeparator();
        // Separators are reparented and named like entries, so later code can find one by its
        // field. buildLearning inserts before N8, for example.
        a->setParent(MainMenu1);
        a->setObjectName(QLatin1String(name));
        return a;
    };

    N1 = menu("N1", "考试练习");
    N2 = entry(N1, "N2", "顺序出题", "menu-sequential", QKeySequence(Qt::CTRL | Qt::Key_F1), &MainForm::N2Click);
    N3 = entry(N1, "N3", "章节练习", "menu-chapter", QKeySequence(Qt::CTRL | Qt::Key_F2), &MainForm::N3Click);
    N4 = entry(N1, "N4", "随机练习", "menu-random", QKeySequence(Qt::CTRL | Qt::Key_F3), &MainForm::N4Click);
    N5 = separator(N1, "N5");
    N6 = entry(N1, "N6", "模拟考试", "menu-exam", QKeySequence(Qt::CTRL | Qt::Key_F4), &MainForm::N6Click);
    N7 = entry(N1, "N7", "错题回顾", "menu-errors", QKeySequence(Qt::CTRL | Qt::Key_F5), &MainForm::N7Click);
    N8 = separator(N1, "N8");
    N9 = entry(N1, "N9", "退出", "menu-exit", {}, &MainForm::N9Click);

    N10 = menu("N10", "文档资料");
    N11 = entry(N10, "N11", "交通法规", "menu-laws", {}, &MainForm::N11Click);
    N12 = entry(N10, "N12", "标志标线", "menu-signs", {}, &MainForm::N12Click);
    N13 = separator(N10, "N13");
    N14 = entry(N10, "N14", "术科要点", "menu-practical", {}, &MainForm::N14Click);

    N18 = menu("N18", "设置");
    N22 = separator(N18, "N22");
    N21 = entry(N18, "N21", "程序设置...", "menu-settings", QKeySequence(Qt::CTRL | Qt::Key_F8), &MainForm::N21Click);

    N15 = menu("N15", "帮助");
    N23 = entry(N15, "N23", "作者主页", "menu-homepage", {}, &MainForm::N23Click);
    N24 = separator(N15, "N24");
    N16 = entry(N15, "N16", "软件说明", "menu-readme", {}, &MainForm::N16Click);
    N17 = entry(N15, "N17", "关于我们", "menu-about", {}, &MainForm::N17Click);
}

void MainForm::buildQuestionPanel() {
    auto* g = bsSkinGroupBox1 = named(new QGroupBox(QStringLiteral("顺序出题"), bsSkinTabControl1), "bsSkinGroupBox1");
    // The question group is the tab control's first page.
    bsSkinTabControl1->addPage(g);

    // The spaces leave a gap between 第 and 题 for the question number drawn over it.
    bsSkinStdLabel1 = label(g, "bsSkinStdLabel1", QStringLiteral("第            题"), 8, 23);
    // The number is drawn into the gap between 第 and 题: keep the gap clear of the question text.
    QFont frameFont = bsSkinStdLabel1->font();
    frameFont.setWordSpacing(-1);
    bsSkinStdLabel1->setFont(frameFont);
    bsSkinStdLabel1->adjustSize();
    // The QuestionID text and label 6 share the same rectangle right after 第.
    bsSkinDBText6 = new DBText(QStringLiteral("bsSkinDBText6"), DataSource1, QStringLiteral("QuestionID"), g);
    bsSkinDBText6->setGeometry(21, 23, 33, 17);
    bsSkinDBText6->setAlignment(Qt::AlignCenter);
    bsSkinStdLabel6 = named(new QLabel(QStringLiteral("1"), g), "bsSkinStdLabel6");
    bsSkinStdLabel6->setGeometry(21, 23, 33, 13);
    bsSkinStdLabel6->setAlignment(Qt::AlignCenter);
    setBold(bsSkinDBText6);
    setBold(bsSkinStdLabel6);

    bsSkinDBText1 = new DBText(QStringLiteral("bsSkinDBText1"), DataSource1, QStringLiteral("Question"), g);
    bsSkinDBText1->setGeometry(76, 23, 617, 57);
    bsSkinDBText1->setWordWrap(true);
    bsSkinDBText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The y positions of the four option rows A to D.
    const int rows[] = {79, 113, 148, 183};
    const char* letterNames[] = {"bsSkinStdLabel2", "bsSkinStdLabel3", "bsSkinStdLabel4", "bsSkinStdLabel5"};
    const char* textNames[] = {"bsSkinDBText2", "bsSkinDBText3", "bsSkinDBText4", "bsSkinDBText5"};
    QLabel** letters[] = {&bsSkinStdLabel2, &bsSkinStdLabel3, &bsSkinStdLabel4, &bsSkinStdLabel5};
    DBText** texts[] = {&bsSkinDBText2, &bsSkinDBText3, &bsSkinDBText4, &bsSkinDBText5};
    for (int i = 0; i < 4; ++i) {
        // Builds the captions "A." to "D."; each row's text is bound to field Ans1 to Ans4.
        auto* l = named(new QLabel(QString(QChar('A' + i)) + QLatin1Char('.'), g), letterNames[i]);
        l->setGeometry(20, rows[i], 20, 17);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *letters[i] = l;
        auto* t = new DBText(QLatin1String(textNames[i]), DataSource1, QStringLiteral("Ans%1").arg(i + 1), g);
        t->move(57, rows[i]);
        t->setAutoSize(true);
        t->setCursor(Qt::PointingHandCursor);
        t->setProperty("answer", true);
        *texts[i] = t;
    }

    Image1 = named(new QLabel(g), "Image1");
    Image1->setGeometry(358, 36, 185, 177);
    Image1->setAlignment(Qt::AlignCenter);

    // The answer panel starts at y 273. placeExplanation treats y 220 as the chapter-practice
    // layout.
    bsSkinPanel5 = panel(g, "bsSkinPanel5", QRect(33, 273, 433, 25), false);
    bsSkinStdLabel9 = label(bsSkinPanel5, "bsSkinStdLabel9", QString(), 16, 5);
    setBold(bsSkinStdLabel9);
    bsSkinStdLabel9->resize(130, 17);
    // Shows the tick or the cross from the 16×16 list.
    ANS_YN = new ImageView(QStringLiteral("ANS_YN"), bsPngImageList1, bsSkinPanel5);
    ANS_YN->setGeometry(152, 5, 16, 16);
    bsSkinStdLabel10 = label(bsSkinPanel5, "bsSkinStdLabel10", QStringLiteral("正确的答案是："), 200, 5);
    setBold(bsSkinStdLabel10, true);
    bsSkinStdLabel10->adjustSize();
    DBText1 = new DBText(QStringLiteral("DBText1"), DataSource1, QStringLiteral("RightAns"), bsSkinPanel5);
    DBText1->setGeometry(304, 5, 40, 17);
    setBold(DBText1, true);

    bsSkinPanel3 = panel(g, "bsSkinPanel3", QRect(41, 223, 649, 33), false);
    bsSkinStdLabel12 = label(bsSkinPanel3, "bsSkinStdLabel12", QStringLiteral("未答题"), 0, 8);
    setBold(bsSkinStdLabel12);
    bsSkinStdLabel12->resize(148, 17);
    const char* examNames[] = {"bsSkinButton8", "bsSkinButton9", "bsSkinButton10", "bsSkinButton11"};
    QPushButton** examButtons[] = {&bsSkinButton8, &bsSkinButton9, &bsSkinButton10, &bsSkinButton11};
    // The exam answer buttons A to D sit at x 152, 192, 232 and 272.
    for (int i = 0; i < 4; ++i)
        *examButtons[i] = button(bsSkinPanel3, examNames[i], QString(QChar('A' + i)), QRect(152 + 40 * i, 2, 28, 28));
    bsSkinStdLabel13 = label(bsSkinPanel3, "bsSkinStdLabel13", QStringLiteral("正确答案是： "), 344, 0);
    setBold(bsSkinStdLabel13, true);
    bsSkinStdLabel13->adjustSize();
    bsSkinDBText7 = new DBText(QStringLiteral("bsSkinDBText7"), DataSource1, QStringLiteral("RightAns"), bsSkinPanel3);
    bsSkinDBText7->setGeometry(424, 0, 28, 17);
    setBold(bsSkinDBText7, true);
    bsSkinStdLabel14 = named(new QLabel(bsSkinPanel3), "bsSkinStdLabel14");
    bsSkinStdLabel14->setGeometry(456, 8, 185, 13);
    setBold(bsSkinStdLabel14);

    // The error-book panel covers the same band as the exam answer sheet, bsSkinPanel3.
    bsSkinPanel6 = panel(g, "bsSkinPanel6", QRect(45, 223, 437, 25), false);
    bsSkinStdLabel18 = label(bsSkinPanel6, "bsSkinStdLabel18", QStringLiteral("错题集共有错题："), 5, 6);
    bsSkinStdLabel18->resize(156, 17);
    bsSkinStdLabel15 = label(bsSkinPanel6, "bsSkinStdLabel15", QStringLiteral("本题所属ID为："), 165, 6);
    bsSkinDBText8 =
        new DBText(QStringLiteral("bsSkinDBText8"), DataSource1, QStringLiteral("QuestionID"), bsSkinPanel6);
    bsSkinDBText8->setGeometry(253, 6, 36, 17);
    Err_CS_XS = panel(bsSkinPanel6, "Err_CS_XS", QRect(291, 5, 142, 17), false);
    auto* errRow = new QHBoxLayout(Err_CS_XS);
    errRow->setContentsMargins(0, 0, 0, 0);
    errRow->setSpacing(0);
    bsSkinStdLabel16 = named(new QLabel(QStringLiteral("该题一共做错【"), Err_CS_XS), "bsSkinStdLabel16");
    // A layout, not fixed positions, keeps the Error count next to its brackets whatever its
    // width.
    bsSkinDBText9 = new DBText(QStringLiteral("bsSkinDBText9"), DataSource1, QStringLiteral("Error"), Err_CS_XS);
    bsSkinDBText9->setAlignment(Qt::AlignCenter);
    bsSkinDBText9->setMinimumWidth(20);
    setBold(bsSkinDBText9, true);
    bsSkinStdLabel17 = named(new QLabel(QStringLiteral("】次"), Err_CS_XS), "bsSkinStdLabel17");
    errRow->addWidget(bsSkinStdLabel16);
    errRow->addWidget(bsSkinDBText9);
    errRow->addWidget(bsSkinStdLabel17);
    errRow->addStretch();

    add_button = button(g, "add_button", QStringLiteral("加入错题集"), QRect(555, 271, 89, 25));
    add_button->setIcon(skinIcon("btn-add"));
    // Both error-book buttons share the same spot, their right edges at x 644.
    Del_button = button(g, "Del_button", QStringLiteral("从错题集中删除"), QRect(531, 271, 113, 25));
    Del_button->setIcon(skinIcon("btn-remove"));
    bsSkinButtonLabel1 = button(g, "bsSkinButtonLabel1", QStringLiteral("设置..."), QRect(643, 271, 65, 25));
    bsSkinButtonLabel1->setIcon(skinIcon("btn-settings"));
    bsSkinButtonLabel1->setFlat(true);
    bsSkinButtonLabel1->setCursor(Qt::PointingHandCursor);
    bsSkinButtonLabel1->setProperty("link", true);
    connect(bsSkinButtonLabel1, &QPushButton::clicked, this,
            [this] { guarded([this] { bsSkinButtonLabel1Click(); }); });

    bsSkinPanel1 = panel(g, "bsSkinPanel1", QRect(12, 303, 697, 49), true);
    const char* keyNames[] = {"KeyA", "KeyB", "KeyC", "KeyD"};
    QPushButton** keys[] = {&KeyA, &KeyB, &KeyC, &KeyD};
    for (int i = 0; i < 4; ++i)
        *keys[i] = button(bsSkinPanel1, keyNames[i], QString(QChar('A' + i)), QRect(16 + 48 * i, 12, 28, 28));
    bsSkinButton1 = button(bsSkinPanel1, "bsSkinButton1", QStringLiteral("第一题（&F）"), QRect(16, 12, 97, 28));
    bsSkinButton2 = button(bsSkinPanel1, "bsSkinButton2", QStringLiteral("上一题（&P）"), QRect(125, 12, 97, 28));
    bsSkinButton3 = button(bsSkinPanel1, "bsSkinButton3", QStringLiteral("下一题（&N）"), QRect(234, 12, 97, 28));
    bsSkinButton4 = button(bsSkinPanel1, "bsSkinButton4", QStringLiteral("最后一题（&L）"), QRect(352, 12, 97, 28));
    bsSkinButton1->setIcon(skinIcon("btn-first"));
    bsSkinButton2->setIcon(skinIcon("btn-prior"));
    bsSkinButton3->setIcon(skinIcon("btn-next"));
    bsSkinButton4->setIcon(skinIcon("btn-last"));
    // Each navigation button runs its action and follows the action's enabled state.
    const std::pair<QPushButton*, QAction*> navigation[] = {{bsSkinButton1, DataSetFirst1},
                                                            {bsSkinButton2, DataSetPrior1},
                                                            {bsSkinButton3, DataSetNext1},
                                                            {bsSkinButton4, DataSetLast1}};
    for (const auto& [b, a] : navigation) {
        // A click only triggers the action, so button and menu follow one enabled state, set in
        // updateNavigationActions.
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, b, &QPushButton::setEnabled);
    }
    bsSkinStdLabel11 = label(bsSkinPanel1, "bsSkinStdLabel11", QString(), 464, 16);
    setBold(bsSkinStdLabel11);
    bsSkinStdLabel11->resize(120, 17);
    ID_Question = named(new QLineEdit(QStringLiteral("646"), bsSkinPanel1), "ID_Question");
    ID_Question->setGeometry(496, 16, 41, 18);
    bsSkinButton5 = button(bsSkinPanel1, "bsSkinButton5", QStringLiteral("跳到指定题"), QRect(544, 12, 89, 28));
    bsSkinButton5->setIcon(skinIcon("btn-jump"));
    bsSkinButton6 = button(bsSkinPanel1, "bsSkinButton6", QStringLiteral("随机出题"), QRect(640, 12, 73, 28));
    bsSkinButton6->setIcon(skinIcon("btn-random"));
}

void MainForm::buildDocumentGroup() {
    bskngrpbx1 = named(new QGroupBox(QStringLiteral("交通法规"), bsSkinTabControl1), "bskngrpbx1");
    bsSkinTabControl1->addPage(bskngrpbx1);
    auto* layout = new QVBoxLayout(bskngrpbx1);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    // Each list is a fixed-height, read-only row stacked above the browser. It starts at its first
    // item.
    auto list = [&](const char* name, const QStringList& items) {
        auto* c = named(new ListBox(bskngrpbx1), name);
        c->addItems(items);
        c->setEditable(false);
        c->setMaxVisibleItems(8);
        c->setFixedHeight(20);
        c->setCurrentIndex(0);
        c->setProperty("bold", true);
        c->setBoldWhenShown();
        layout->addWidget(c);
        return c;
    };
    bskncmbx1 =
        list("bskncmbx1",
             {QStringLiteral("中华人民共和国道路交通安全法"), QStringLiteral("中华人民共和国刑法(节选)"),
              QStringLiteral("中华人民共和国道路交通安全法实施条例——(这个要看)"),
              QStringLiteral("中华人民共和国道路运输条例"), QStringLiteral("机动车驾驶证申领和使用规定(公安91号令)"),
              QStringLiteral("道路交通违法行为处理程序规定(公安105号令)——(这个要看)"),
              QStringLiteral("交通事故处理程序规定(公安104号令)"), QStringLiteral("机动车登记规定(公安102号令)"),
              QStringLiteral("机动车驾驶员培训管理规定(交通部2号令)"), QStringLiteral("机动车交通事故责任强制保险条例"),
              QStringLiteral("审理交通肇事刑事案件具体应用法律若干问题——(这个要看)"),
              QStringLiteral("机动车驾驶员队伍整顿工作实施方案")});
    bskncmbx2 = list("bskncmbx2", {QStringLiteral("警告标志"), QStringLiteral("禁令标志"), QStringLiteral("指示标志"),
                                   QStringLiteral("指路标志"), QStringLiteral("旅游区标志"),
                                   QStringLiteral("道路施工安全标志"), QStringLiteral("辅助标志"),
                                   QStringLiteral("禁止标线"), QStringLiteral("指示标线"), QStringLiteral("警告标线")});
    bskncmbx3 = list("bskncmbx3", {QStringLiteral("《机动车驾驶证申领和使用规定》附件1：准驾车型及代号"),
                                   QStringLiteral("《机动车驾驶证申领和使用规定》附件2：考试内容及合格标准"),
                                   QStringLiteral("《机动车驾驶证申领和使用规定》附件3：道路交通安全违法行为记分分值"),
                                   QStringLiteral("《机动车驾驶证申领和使用规定》附件4：考试车辆和考试场地要求"),
                                   QStringLiteral("《机动车驾驶证申领和使用规定》附件5：科目二考试项目和操作要求"),
                                   QStringLiteral("《机动车驾驶证申领和使用规定》附件6：科目二、科目三考试评判标准"),
                                   QStringLiteral("原地驾驶训练内容及要点"), QStringLiteral("初级驾驶训练内容及要点"),
                                   QStringLiteral("中级驾驶训练内容及要点"), QStringLiteral("道路驾驶训练要点")});
    wb1 = named(new QTextBrowser(bskngrpbx1), "wb1");
    PageGuard::install(wb1);
    wb1->setOpenLinks(true);
    // Links inside the pages open in the browser; it never hands external links to the system.
    wb1->setOpenExternalLinks(false);
    // Stretch 1 gives the browser all the height the three lists leave.
    layout->addWidget(wb1, 1);
}

void MainForm::buildFreePanels() {
    QWidget* client = centralWidget();
    // The clock and hand-in panel is placed by coordinates on the client area, outside any layout.
    bsSkinPanel2 = panel(client, "bsSkinPanel2", QRect(612, 126, 97, 97), true);
    bsSkinStdLabel7 = named(new QLabel(QStringLiteral("剩余时间"), bsSkinPanel2), "bsSkinStdLabel7");
    bsSkinStdLabel7->setGeometry(0, 8, 97, 17);
    bsSkinStdLabel7->setAlignment(Qt::AlignCenter);
    bsSkinStdLabel8 = named(new QLabel(QStringLiteral("45:00"), bsSkinPanel2), "bsSkinStdLabel8");
    bsSkinStdLabel8->setGeometry(0, 30, 97, 24);
    bsSkinStdLabel8->setAlignment(Qt::AlignCenter);
    bsSkinStdLabel8->setProperty("clock", true);
    setBold(bsSkinStdLabel8);
    bsSkinButton7 = button(bsSkinPanel2, "bsSkinButton7", QStringLiteral("交卷"), QRect(14, 62, 69, 26));
    bsSkinButton7->setIcon(skinIcon("btn-handin"));

    // The answer sheet and the chapter panel both start at y 352.
    Test_Panel = panel(client, "Test_Panel", QRect(12, 352, 604, 102), true);
    bsSkinPanel4 = panel(client, "bsSkinPanel4", QRect(13, 352, 540, 52), false);
    bsSkinComboBox1 = named(new ListBox(bsSkinPanel4), "bsSkinComboBox1");
    bsSkinComboBox1->setGeometry(0, 3, 537, 20);
    for (const catalogue::Chapter& c : catalogue::chapters())
        bsSkinComboBox1->addItem(c.caption);
    bsSkinLabel1 = named(new QLabel(QStringLiteral("┗二级目录："), bsSkinPanel4), "bsSkinLabel1");
    bsSkinLabel1->setGeometry(0, 26, 92, 20);
    bsSkinLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bsSkinLabel1->setFrameShape(QFrame::StyledPanel);
    bsSkinComboBox2 = named(new ListBox(bsSkinPanel4), "bsSkinComboBox2");
    bsSkinComboBox2->setGeometry(96, 26, 441, 20);
    // The second list starts with the first chapter's rows to match index 0 in the first list. The
    // catalogue must not be empty.
    for (const catalogue::SubChapter& r : catalogue::chapters()[0].rows)
        bsSkinComboBox2->addItem(r.caption);
    bsSkinComboBox1->setCurrentIndex(0);
    bsSkinComboBox2->setCurrentIndex(0);
    for (QWidget* w :
         {static_cast<QWidget*>(bsSkinPanel2), static_cast<QWidget*>(Test_Panel), static_cast<QWidget*>(bsSkinPanel4)})
        w->raise();
}

void MainForm::buildStatusBar() {
    // An empty rectangle, because the layout sets its width; only its height is fixed.
    bsSkinStatusBar1 = panel(centralWidget(), "bsSkinStatusBar1", QRect(), false);
    bsSkinStatusBar1->setFixedHeight(42);
    auto* row = new QHBoxLayout(bsSkinStatusBar1);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    bsSkinStatusPanel1 = named(new QLabel(kTitle, bsSkinStatusBar1), "bsSkinStatusPanel1");
    bsSkinStatusPanel1->setFixedWidth(184);
    bsknstspnl1 = named(new ClickLabel(homePage(), bsSkinStatusBar1), "bsknstspnl1");
    bsknstspnl1->setMinimumWidth(100);
    setBold(bsknstspnl1);
    if (!homePage().isEmpty())
        bsknstspnl1->setCursor(Qt::PointingHandCursor);
    connect(bsknstspnl1, &ClickLabel::clicked, this, [this] { guarded([this] { bsknstspnl1Click(); }); });
    bsSkinStatusPanel2 = named(new QLabel(bsSkinStatusBar1), "bsSkinStatusPanel2");
    bsSkinStatusPanel2->setFixedWidth(367);
    for (QLabel* l : {bsSkinStatusPanel1, static_cast<QLabel*>(bsknstspnl1), bsSkinStatusPanel2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::StyledPanel);
        l->setProperty("statusPanel", true);
    }
    row->addWidget(bsSkinStatusPanel1);
    // Stretch 1 lets the home-page label take the width the two fixed panels leave.
    row->addWidget(bsknstspnl1, 1);
    row->addWidget(bsSkinStatusPanel2);
}

void MainForm::timer3Timer() {
    bsSkinStatusPanel2->setText(statusClockText(platform().now()));
}

void MainForm::bsSkinTabControl1Change() {
    // Each tab runs the command of its menu entry.
    QAction* const commands[] = {N2, N3, N4, N6, N7, N11, N12, N14};
    // The assert keeps the command table the same length as the tab count.
    static_assert(std::size(commands) == practice::kTabCount);
    // A tab index without a tab does nothing; otherwise the tab's menu action is triggered as if
    // chosen from the menu.
    if (const auto tab = practice::tabAt(bsSkinTabControl1->tabIndex()))
        commands[int(*tab)]->trigger();
}

void MainForm::selectMode(practice::Mode mode) {
    // Moves the tab control and renames the question group to match the mode.
    bsSkinTabControl1->setTabIndex(int(practice::tabOf(mode)));
    bsSkinGroupBox1->setTitle(practice::caption(mode));
}

void MainForm::N9Click() {
    close();
}

void MainForm::N16Click() {
    // The readme is opened from the program's path.
    platform().openUrl(App_Path + QStringLiteral("readme.txt"));
}

void MainForm::N17Click() {
    // Does nothing when the form was not created.
    if (objects().AboutForm)
        objects().AboutForm->show();
}

void MainForm::N21Click() {
    if (objects().OptionForm)
        objects().OptionForm->showSettings();
}

void MainForm::bsSkinButtonLabel1Click() {
    N21Click();
}

void MainForm::N23Click() {
    openHomePage();
}

void MainForm::bsknstspnl1Click() {
    openHomePage();
}

void MainForm::openHomePage() {
    // An empty home page does nothing.
    if (!homePage().isEmpty())
        platform().openUrl(homePage());
}

Dataset* MainForm::boundDataSet() const {
    return DataSource1->dataSet();
}

void MainForm::updateNavigationActions() {
    const Dataset* d = boundDataSet();
    // No bound dataset, or a closed one, disables all four actions. First and prior switch off at
    // the beginning, next and last at the end.
    const bool open = d && d->isOpen();
    DataSetFirst1->setEnabled(open && !d->bof());
    DataSetPrior1->setEnabled(open && !d->bof());
    DataSetNext1->setEnabled(open && !d->eof());
    DataSetLast1->setEnabled(open && !d->eof());
}

void MainForm::wireHandlers() {
    auto on = [this](auto* sender, auto signal, auto handler) {
        // Each handler is captured by value and run inside guarded.
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { handler(); }); });
    };
    for (DBText* t : {bsSkinDBText2, bsSkinDBText3, bsSkinDBText4, bsSkinDBText5})
        on(t, &ClickLabel::clicked, [this, t] { answerTextClicked(t); });
    for (QPushButton* k : {KeyA, KeyB, KeyC, KeyD})
        on(k, &QPushButton::clicked, [this, k] { KeyClick(k); });
    for (QPushButton* b : {bsSkinButton8, bsSkinButton9, bsSkinButton10, bsSkinButton11})
        on(b, &QPushButton::clicked, [this, b] { KEY_II(b); });
    on(add_button, &QPushButton::clicked, [this] { add_buttonClick(); });
    on(Del_button, &QPushButton::clicked, [this] { Del_buttonClick(); });
    on(bsSkinButton5, &QPushButton::clicked, [this] { bsSkinButton5Click(); });
    on(bsSkinButton6, &QPushButton::clicked, [this] { bsSkinButton6Click(); });
    on(Timer2, &QTimer::timeout, [this] { Timer2Timer(); });
    on(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
    on(bsSkinButton7, &QPushButton::clicked, [this] { bsSkinButton7Click(); });
    // activated fires only on a user's choice, so the current index set in code does not run these
    // handlers.
    on(bsSkinComboBox1, qOverload<int>(&QComboBox::activated), [this] { bsSkinComboBox1Change(); });
    on(bsSkinComboBox2, qOverload<int>(&QComboBox::activated), [this] { bsSkinComboBox2Change(); });
    on(bskncmbx1, qOverload<int>(&QComboBox::activated), [this] { bskncmbx1Change(); });
    on(bskncmbx2, qOverload<int>(&QComboBox::activated), [this] { bskncmbx2Change(); });
    on(bskncmbx3, qOverload<int>(&QComboBox::activated), [this] { bskncmbx3Change(); });
    // The filter is parented to the window and sends each key in the jump box to
    // ID_QuestionKeyDown.
    ID_Question->installEventFilter(new JumpBoxKeys(this));
}
