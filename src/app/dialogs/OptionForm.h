#pragma once
#include "app/dialogs/MainWindowDialog.h"
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "settings/Settings.h"

class IniFile;
class StudyOptions;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

// The settings dialog. It is created at start-up, loads option.ini into its controls, stays
// alive (hidden when closed) for the whole run and writes option.ini when it is destroyed.
// Its controls are the live settings: the rest of the program reads them when it needs a value,
// so there is no OK or Apply step. While it is open the main window is disabled and shaded.
class OptionDialog : public MainWindowDialog {
    Q_OBJECT
public:
    explicit OptionDialog(QWidget* parent = nullptr);
    ~OptionDialog() override;

    // The main window's "程序设置..." and "设置...": the settings page, shown without a modal loop.
    void showSettings();

    // The settings as the controls hold them now.
    settings::Settings settings() const { return settings::Settings(currentValues()); }

    // The full path of the settings file, fixed when the dialog was created.
    QString settingsPath() const;

    // Handlers.
    void FormCreate();         // load option.ini
    void FormDestroy();        // save option.ini
    void FormClose() override; // enable the main window again, check the delay
    void CheckRadioBox(QObject* Sender);
    void bsSkinEdit1KeyPress(QChar& Key);                    // Key becomes null when dropped
    bool bsSkinEdit2KeyDown(QLineEdit* Sender, int Key);     // Key is a virtual-key code; false if refused
    void bsSkinEdit2KeyPress(QLineEdit* Sender, QChar& Key); // the character of an accepted key
    void bsSkinButtonLabel1Click();

    // Controls, each under the object name of its member.
    QTabWidget* bsSkinPageControl1;
    QWidget* bsSkinTabSheet2;
    QGroupBox* bsSkinGroupBox5;

    QGroupBox* bsSkinGroupBox1;
    QCheckBox* bsSkinCheckRadioBox1;
    QLabel* bsSkinStdLabel3;
    QLineEdit* bsSkinEdit1;
    QLabel* bsSkinStdLabel4;
    QCheckBox* bsSkinCheckRadioBox2;
    QCheckBox* bsSkinCheckRadioBox8;
    QCheckBox* bsSkinCheckRadioBox3;
    QCheckBox* add_err_tishi;
    QToolButton* bsSkinButtonLabel1;

    QGroupBox* bsSkinGroupBox2;
    QCheckBox* bsSkinCheckRadioBox5;
    QCheckBox* bsSkinCheckRadioBox9;

    QGroupBox* bsSkinGroupBox6;
    QCheckBox* bsSkinCheckRadioBox4;
    QCheckBox* bsSkinCheckRadioBox10;

    QGroupBox* bskngrpbx1;
    QLabel* hot_key1;
    QLabel* hot_key2;
    QLabel* hot_key3;
    QLabel* hot_key4;
    QLabel* hot_key5;
    QLabel* hot_key6;
    QLabel* hot_key7;
    QLabel* hot_key8;
    QLineEdit* bsSkinEdit2;
    QLineEdit* bsSkinEdit3;
    QLineEdit* bsSkinEdit4;
    QLineEdit* bsSkinEdit5;
    QLineEdit* bsSkinEdit6;
    QLineEdit* bsSkinEdit7;
    QLineEdit* bsSkinEdit8;
    QLineEdit* bsSkinEdit9;
    QLabel* hot_key_ASCII1;
    QLabel* hot_key_ASCII2;
    QLabel* hot_key_ASCII3;
    QLabel* hot_key_ASCII4;
    QLabel* hot_key_ASCII5;
    QLabel* hot_key_ASCII6;
    QLabel* hot_key_ASCII7;
    QLabel* hot_key_ASCII8;
    QFrame* bsSkinPanel1;

    // The study page: settings kept in their own section of option.ini.
    QWidget* studyPage;
    QCheckBox* showExplanationBox; // 答题后显示解析
    bool showExplanation() const;

    QMenu* bsSkinPopupMenu1; // the boxes' context menu: empty, so no cut, copy or paste
    QPushButton* closeButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void placeLater(std::function<void()> step);
    std::array<QCheckBox*, settings::kSwitchCount> switchBoxes() const;
    settings::Values currentValues() const;
    void applyValues(const settings::Values& values);
    bool filterDelayBox(QEvent* event);
    bool filterHotkeyBox(QLineEdit* box, QEvent* event);

    std::array<QLineEdit*, settings::kHotkeyCount> m_hotkeyBoxes{};
    std::array<QLabel*, settings::kHotkeyCount> m_codeLabels{};
    std::unique_ptr<IniFile> m_ini;
    // Placing a control by its size hint styles it and measures its text: done when the dialog
    // is first shown rather than at start.
    std::vector<std::function<void()>> m_placeLater;

public:
    std::unique_ptr<StudyOptions> studyOptions; // the study aids' page
};
