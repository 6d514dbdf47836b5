#pragma once
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

#include "app/mainwindow/PictureLoader.h"
#include "bank/BankStore.h"
#include "bank/DataSource.h"
#include "exam/ExamPaper.h"
#include "files/FolderLock.h"
#include "practice/Mode.h"
#include "settings/Settings.h"
#include "skin/DBText.h"
#include "skin/TabControl.h"
#include "skin/Widgets.h"

class Checkpointer;
class Dataset;
class StudyTools;
class ExamSummary;
class ExamHistoryWindow;

// The one window in which all work happens.
class MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    // Process-wide paths, each ending with '/'.
    QString App_Path;
    QString Temp_Path;
    QString Work_Path;
    int Question_Count = 0;

    // Menu.
    QMenuBar* bsSkinMainMenuBar1;
    QObject* MainMenu1;
    QMenu *N1, *N10, *N18, *N15;
    QAction *N2, *N3, *N4, *N5, *N6, *N7, *N8, *N9;
    QAction *N11, *N12, *N13, *N14;
    QAction *N22, *N21;
    QAction *N23, *N24, *N16, *N17;

    // Tabs and the two groups below them.
    TabControl* bsSkinTabControl1;
    ImageList* bspngmglst1;
    ImageList* bsPngImageList1;

    QGroupBox* bsSkinGroupBox1;
    QLabel* bsSkinStdLabel1;
    DBText* bsSkinDBText6;
    QLabel* bsSkinStdLabel6;
    DBText* bsSkinDBText1;
    QLabel *bsSkinStdLabel2, *bsSkinStdLabel3, *bsSkinStdLabel4, *bsSkinStdLabel5;
    DBText *bsSkinDBText2, *bsSkinDBText3, *bsSkinDBText4, *bsSkinDBText5;
    QLabel* Image1;
    QFrame* bsSkinPanel5;
    QLabel* bsSkinStdLabel9;
    ImageView* ANS_YN;
    QLabel* bsSkinStdLabel10;
    DBText* DBText1;
    QFrame* bsSkinPanel3;
    QLabel* bsSkinStdLabel12;
    QPushButton *bsSkinButton8, *bsSkinButton9, *bsSkinButton10, *bsSkinButton11;
    QLabel* bsSkinStdLabel13;
    DBText* bsSkinDBText7;
    QLabel* bsSkinStdLabel14;
    QFrame* bsSkinPanel6;
    QLabel *bsSkinStdLabel18, *bsSkinStdLabel15;
    DBText* bsSkinDBText8;
    QFrame* Err_CS_XS;
    QLabel* bsSkinStdLabel16;
    DBText* bsSkinDBText9;
    QLabel* bsSkinStdLabel17;
    QPushButton* add_button;
    QPushButton* Del_button;
    QPushButton* bsSkinButtonLabel1;
    QFrame* bsSkinPanel1;
    QPushButton *KeyA, *KeyB, *KeyC, *KeyD;
    QPushButton *bsSkinButton1, *bsSkinButton2, *bsSkinButton3, *bsSkinButton4;
    QLabel* bsSkinStdLabel11;
    QLineEdit* ID_Question;
    QPushButton *bsSkinButton5, *bsSkinButton6;

    QGroupBox* bskngrpbx1;
    QComboBox *bskncmbx1, *bskncmbx2, *bskncmbx3;
    QTextBrowser* wb1;

    // Free-standing panels.
    QFrame* bsSkinPanel2;
    QLabel *bsSkinStdLabel7, *bsSkinStdLabel8;
    QPushButton* bsSkinButton7;
    QFrame* Test_Panel;
    QFrame* bsSkinPanel4;
    QComboBox* bsSkinComboBox1;
    QLabel* bsSkinLabel1;
    QComboBox* bsSkinComboBox2;

    // Status bar.
    QFrame* bsSkinStatusBar1;
    QLabel* bsSkinStatusPanel1;
    ClickLabel* bsknstspnl1;
    QLabel* bsSkinStatusPanel2;

    // Non-visual parts.
    QObject* ActionList1;
    QAction *DataSetFirst1, *DataSetPrior1, *DataSetNext1, *DataSetLast1;
    DataSource* DataSource1;
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* timer3;

    // Start-up and shutdown.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Commands of the window.
    void bsSkinTabControl1Change();
    void N2Click();
    void N3Click();
    void N4Click();
    void N6Click();
    void N7Click();
    void N9Click();
    void N11Click();
    void N12Click();
    void N14Click();
    void N16Click();
    void N17Click();
    void N21Click();
    void N23Click();
    void bsknstspnl1Click();
    void bsSkinButtonLabel1Click();
    void timer3Timer();

    // Question presentation and practice.
    int Error_Total = 0;
    void GET_Test_ID();
    void KeyClick(QObject* sender);
    void Next_Test();
    void Timer2Timer();
    void Get_DATA(int kind);
    void bsSkinButton5Click();
    void ID_QuestionKeyDown(int key);
    void bsSkinButton6Click();
    void add_buttonClick();
    void add_Error();
    void Err_count();
    void Del_buttonClick();
    void del_Error();
    void bsSkinComboBox1Change();
    void bsSkinComboBox2Change();
    // The handler the answer texts currently run: KeyClick in practice, KEY_II in the exam.
    void answerTextClicked(QObject* sender);

    // Mock exam.
    SheetCell* Test_Label[101] = {};
    SheetGround* m_sheetGround = nullptr; // under the cells, and draws them
    void GET_100_TEST();
    void KEY_II(QObject* sender);
    void Goto_Test(int k);
    void Test_LabelClick(SheetCell* cell);
    void Timer1Timer();
    void bsSkinButton7Click();
    void jiaojuan();
    void examMove(exam::Move move);

    // Keyboard.
    void FormKeyDown(int virtualKey);
    void installKeyPreview();
    const exam::ExamPaper& paper() const { return m_paper; }

    // Documents.
    void bskncmbx1Change();
    void bskncmbx2Change();
    void bskncmbx3Change();

    // The settings at the moment of use, from the live controls of the settings dialog
    // (the defaults while there is none).
    settings::Settings settings() const;
    // The mode by the selected tab and the question panel's caption.
    practice::CurrentMode currentMode() const;
    // Runs what a hotkey or an automatic move asks for.
    void run(practice::Command command);

    void DataSetFirst1Execute();
    void DataSetPrior1Execute();
    void DataSetNext1Execute();
    void DataSetLast1Execute();

    // The dataset the navigation acts on.
    Dataset* boundDataSet() const;
    // Enables first/prior and next/last by the begin and end flags of the bound dataset.
    void updateNavigationActions();

    // SIGTERM and the like: the normal close, once any modal dialog is out of the way.
    void requestShutdown();
    Checkpointer* checkpointer() const { return m_checkpoint; }
    // Learning aids beside the described controls: the explanation after an answer, the review
    // after an exam, the exam history and the progress by chapter.
    QFrame* explanationPanel = nullptr;
    QLabel* explanationBasis = nullptr;
    QLabel* explanationText = nullptr;
    QAction* historyAction = nullptr;  // 考试练习 › 成绩记录
    QLabel* chapterProgress = nullptr; // beside the chapter list
    ExamSummary* examSummary = nullptr;
    ExamHistoryWindow* examHistory = nullptr;
    void showExplanation();
    void openExamHistory();
    // The next wrong or unanswered question of a handed-in paper after the shown one.
    void reviewNextWrong();
    void refreshChapterProgress();

    static QString homePage();
    static QString damagedFilesText();
    static QString alreadyRunningText();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class State { Created, Opened, Ended, Closed };
    void buildMenu();
    void buildQuestionPanel();
    void buildDocumentGroup();
    void buildFreePanels();
    void buildStatusBar();
    void buildLearning();
    void placeExplanation();
    void afterPracticeAnswer(bool right);
    void afterHandIn(const exam::Score& score);
    bool explanationWanted() const;
    // A start that cannot go on: says the files are damaged, tidies up and ends the process.
    void abandonStart();
    // A start that cannot go on for a reason reinstalling would not fix: says which.
    void refuseStart(const QString& text);
    bool temporaryFolderUsable(qint64 neededBytes);
    void openHomePage();
    void endProcess();
    void selectMode(practice::Mode mode);
    bool onTab(practice::Tab tab) const; // the tab alone, whatever the caption says
    void wireHandlers();
    void openDocuments(int which);
    enum class Practice { Sequential, Chapter, Random, ErrorReview };
    void applyPracticeLayout(Practice mode);
    void advance();
    void showErrCountBox();
    bool lookupInBank(const QString& number);
    enum class AnswerRoute { Practice, Exam };
    AnswerRoute m_answerRoute = AnswerRoute::Practice;
    void paintCell(int k);
    void paintAllCells();
    void outlineCurrentCell(int k);
    exam::ExamPaper m_paper;
    // The next question's picture, read while this one is looked at.
    PictureAhead m_pictureAhead;
    void prefetchNextPicture();
    bool m_keyPreviewInstalled = false;

    State m_state = State::Created;
    bool m_shown = false;
    bool m_closeWhenShown = false;
    bool m_toldRecordWaits = false;
    // One run per program folder and per work folder.
    FolderLock m_appLock;
    FolderLock m_workLock;
    std::unique_ptr<bankstore::Store> m_store;
    Checkpointer* m_checkpoint = nullptr;
    StudyTools* m_studyTools = nullptr; // stars, going back, search
};
