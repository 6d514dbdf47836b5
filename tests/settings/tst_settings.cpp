#include "TestSupport.h"
#include "app/Objects.h"
#include "app/dialogs/OptionForm.h"
#include "app/mainwindow/MainForm.h"
#include "bank/BankFile.h"
#include "bank/DataModule.h"
#include "settings/IniFile.h"
#include "settings/KeyNames.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>

namespace {

// The four long-lived objects for one test, torn down while the test's platform and message
// presenter still exist (the dialog saves when it is destroyed).
struct Objects4 {
    Objects4() { createObjects(); }
    ~Objects4() { destroyObjects(); }
    OptionDialog* dialog() const { return objects().OptionForm; }
};

template <class T> T* child(QObject* parent, const char* name) {
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

QString iniPath(const FakePlatform& p) {
    return p.appPath() + QStringLiteral("option.ini");
}

// One key press as the keyboard sends it, without the separate modifier presses QTest adds.
void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
}

QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// What a save writes into a folder with no option.ini, with the defaults.
const QByteArray kDefaultFile = "[optionset]\n"
                                "Auto_Next=1\n"
                                "Auto_Ans=1\n"
                                "Auto_Add_Err=0\n"
                                "D_Err_Count=0\n"
                                "Auto_Test_All_Err=0\n"
                                "Voice=1\n"
                                "Examine=1\n"
                                "Del_Err_Cue=1\n"
                                "Add_Err_Cue=1\n"
                                "sleep_time=1\n"
                                "[hotkeyset]\n"
                                "key_A=1\n"
                                "key_A_ascii=49\n"
                                "key_B=2\n"
                                "key_B_ascii=50\n"
                                "key_C=3\n"
                                "key_C_ascii=51\n"
                                "key_D=4\n"
                                "key_D_ascii=52\n"
                                "key_F=HOME\n"
                                "key_F_ascii=36\n"
                                "key_P=PgUp\n"
                                "key_P_ascii=33\n"
                                "key_N=PgDn\n"
                                "key_N_ascii=34\n"
                                "key_E=END\n"
                                "key_E_ascii=35\n";

const char* const kBoxes[] = {"bsSkinEdit2", "bsSkinEdit3", "bsSkinEdit4", "bsSkinEdit5",
                              "bsSkinEdit6", "bsSkinEdit7", "bsSkinEdit8", "bsSkinEdit9"};
const char* const kCodes[] = {"hot_key_ASCII1", "hot_key_ASCII2", "hot_key_ASCII3", "hot_key_ASCII4",
                              "hot_key_ASCII5", "hot_key_ASCII6", "hot_key_ASCII7", "hot_key_ASCII8"};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // ---- the profile-file rules

    void readRules_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "<missing>" when not found

        QTest::newRow("exact") << QByteArray("[optionset]\nVoice=0\n") << "optionset"
                               << "Voice"
                               << "0";
        QTest::newRow("names in capitals") << QByteArray("[OPTIONSET]\nVOICE=0\n") << "optionset"
                                           << "Voice"
                                           << "0";
        QTest::newRow("names in lower case") << QByteArray("[optionset]\nvoice=0\n") << "OptionSet"
                                             << "VOICE"
                                             << "0";
        QTest::newRow("blanks around") << QByteArray("  [ optionset ]  \n\tsleep_time  =  0.5 \n") << "optionset"
                                       << "sleep_time"
                                       << "0.5";
        QTest::newRow("quotes dropped") << QByteArray("[a]\nk=\"two words\"\n") << "a"
                                        << "k"
                                        << "two words";
        QTest::newRow("empty value") << QByteArray("[a]\nk=\n") << "a"
                                     << "k"
                                     << "";
        QTest::newRow("CRLF") << QByteArray("[a]\r\nk=v\r\n") << "a"
                              << "k"
                              << "v";
        QTest::newRow("no final line break") << QByteArray("[a]\nk=v") << "a"
                                             << "k"
                                             << "v";
        QTest::newRow("first of two keys") << QByteArray("[a]\nk=1\nK=2\n") << "a"
                                           << "k"
                                           << "1";
        QTest::newRow("key of another section") << QByteArray("[a]\nx=1\n[b]\nk=2\n") << "a"
                                                << "k"
                                                << "<missing>";
        QTest::newRow("key before any section") << QByteArray("k=1\n[a]\n") << "a"
                                                << "k"
                                                << "<missing>";
        QTest::newRow("comment is not a key") << QByteArray("[a]\n;k=1\n") << "a"
                                              << "k"
                                              << "<missing>";
        QTest::newRow("missing section") << QByteArray("[b]\nk=1\n") << "a"
                                         << "k"
                                         << "<missing>";
        QTest::newRow("empty file") << QByteArray() << "a"
                                    << "k"
                                    << "<missing>";
        QTest::newRow("GBK arrow") << QByteArray("[hotkeyset]\nkey_A=\xA1\xFB\n") << "hotkeyset"
                                   << "key_A" << QStringLiteral("←");
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[hotkeyset]\nkey_A=\xE2\x86\x90\n") << "hotkeyset"
            << "key_A" << QStringLiteral("←");
        QTest::newRow("long value cut to 2047") << QByteArray("[a]\nk=" + QByteArray(3000, 'x') + "\n") << "a"
                                                << "k" << QString(2047, QLatin1Char('x'));
        // 2047 bytes hold 1023 two-byte characters; the cut never splits one.
        QTest::newRow("long GBK value cut whole")
            << QByteArray("[a]\nk=" + gbk(QString(1500, QChar(0x2190))) + "\n") << "a"
            << "k" << QString(1023, QChar(0x2190));
    }
    void readRules() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const auto value = IniDocument::fromBytes(file).value(section, key);
        QCOMPARE(value.value_or(QStringLiteral("<missing>")), expected);
    }

    void writeRules_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("new file") << QByteArray() << "a"
                                  << "k"
                                  << "1" << QByteArray("[a]\nk=1\n");
        QTest::newRow("in place, spacing and CRLF kept") << QByteArray("[a]\r\nk = 1\r\n; note\r\n") << "a"
                                                         << "k"
                                                         << "2" << QByteArray("[a]\r\nk = 2\r\n; note\r\n");
        QTest::newRow("in place, the file's spelling kept") << QByteArray("[OptionSet]\nVOICE=1\n") << "optionset"
                                                            << "Voice"
                                                            << "0" << QByteArray("[OptionSet]\nVOICE=0\n");
        QTest::newRow("appended after the section's last key") << QByteArray("[a]\nx=1\n\n[b]\ny=2\n") << "a"
                                                               << "z"
                                                               << "3" << QByteArray("[a]\nx=1\nz=3\n\n[b]\ny=2\n");
        QTest::newRow("appended to an empty section") << QByteArray("[a]\n[b]\n") << "a"
                                                      << "k"
                                                      << "1" << QByteArray("[a]\nk=1\n[b]\n");
        QTest::newRow("new section at the end, missing line break added") << QByteArray("[a]\nx=1") << "b"
                                                                          << "k"
                                                                          << "v" << QByteArray("[a]\nx=1\n[b]\nk=v\n");
        QTest::newRow("new lines follow CRLF") << QByteArray("[a]\r\nx=1\r\n") << "a"
                                               << "k"
                                               << "v" << QByteArray("[a]\r\nx=1\r\nk=v\r\n");
        QTest::newRow("bytes that are not GBK kept") << QByteArray("[a]\n\xFF\xFF junk\nk=1\n") << "a"
                                                     << "k"
                                                     << "2" << QByteArray("[a]\n\xFF\xFF junk\nk=2\n");
        QTest::newRow("arrow written as GBK")
            << QByteArray("[hotkeyset]\n") << "hotkeyset"
            << "key_A" << QStringLiteral("←") << QByteArray("[hotkeyset]\nkey_A=\xA1\xFB\n");
        QTest::newRow("UTF-8 file stays UTF-8")
            << QByteArray("\xEF\xBB\xBF[a]\n") << "a"
            << "k" << QStringLiteral("←") << QByteArray("\xEF\xBB\xBF[a]\nk=\xE2\x86\x90\n");
        QTest::newRow("a line break cannot split the line") << QByteArray("[a]\n") << "a"
                                                            << "k"
                                                            << "1\n[b]" << QByteArray("[a]\nk=1 [b]\n");
    }
    void writeRules() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        IniDocument doc = IniDocument::fromBytes(before);
        doc.setValue(section, key, value);
        QCOMPARE(doc.toBytes(), after);
        QCOMPARE(IniDocument::fromBytes(after).value(section, key), std::optional<QString>(value.simplified()));
    }

    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -999 for "not an integer"
        QTest::newRow("decimal") << "12" << 12;
        QTest::newRow("signed") << "-3" << -3;
        QTest::newRow("plus") << "+4" << 4;
        QTest::newRow("dollar hex") << "$1F" << 31;
        QTest::newRow("dollar all bits") << "$FFFFFFFF" << -1;
        QTest::newRow("0x hex") << "0x10" << 16;
        QTest::newRow("0X hex") << "0X0" << 0;
        QTest::newRow("0x alone") << "0x" << -999;
        QTest::newRow("dollar alone") << "$" << -999;
        QTest::newRow("word") << "on" << -999;
        QTest::newRow("empty") << "" << -999;
        QTest::newRow("fraction") << "1.5" << -999;
        QTest::newRow("inner blank") << "1 0" << -999;
        QTest::newRow("too big") << "2147483648" << -999;
        QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    }
    void integers() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(settings::parseInteger(text).value_or(-999), expected);
    }

    // A switch that is on by default (Voice) and one that is off (Auto_Add_Err), read from a file.
    void switchesFromTheFile_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("voice");
        QTest::addColumn<bool>("addErr");
        QTest::newRow("1") << "1" << true << true;
        QTest::newRow("0") << "0" << false << false;
        QTest::newRow("2 is on") << "2" << true << true;
        QTest::newRow("-1 is on") << "-1" << true << true;
        QTest::newRow("hex zero with 0x") << "0x0" << false << false;
        QTest::newRow("hex with $") << "$A" << true << true;
        QTest::newRow("a word gives the default") << "yes" << true << false;
        QTest::newRow("empty gives the default") << "" << true << false;
    }
    void switchesFromTheFile() {
        QFETCH(QString, value);
        QFETCH(bool, voice);
        QFETCH(bool, addErr);
        const QByteArray file = "[optionset]\nVoice=" + value.toLatin1() + "\nAuto_Add_Err=" + value.toLatin1() + "\n";
        const settings::Values v = settings::load(IniDocument::fromBytes(file));
        QCOMPARE(v.switches[5], voice);
        QCOMPARE(v.switches[2], addErr);
    }

    void delayNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0.5") << "0.5" << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("trailing point") << "2." << true;
        QTest::newRow("leading point") << ".5" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("lone point") << "." << false;
        QTest::newRow("two points") << "1.2." << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("comma") << "0,5" << false;
        QTest::newRow("infinity") << "inf" << false;
    }
    void delayNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(settings::parseDelay(text).has_value(), valid);
    }

    void writeFailsWithoutTouchingTheFile() {
        FakePlatform p;
        const QString path = iniPath(p);
        QVERIFY(writeFile(path, "[a]\nk=1\n"));
        IniFile ini(path);
        QString error;
        QVERIFY(ini.writeString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("2"), &error));
        QCOMPARE(readFile(path), QByteArray("[a]\nk=2\n"));
        if (!chattr(QStringLiteral("+i"), path))
            QSKIP("chattr +i is not supported here");
        QVERIFY(!QFile(path).open(QIODevice::WriteOnly | QIODevice::Append)); // really immutable
        QVERIFY(!ini.writeString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("3"), &error));
        chattr(QStringLiteral("-i"), path);
        QCOMPARE(error, QStringLiteral("Unable to write to %1").arg(path));
        QCOMPARE(readFile(path), QByteArray("[a]\nk=2\n"));
        // A missing folder fails the same way.
        IniFile nowhere(p.appPath() + QStringLiteral("gone/option.ini"));
        QVERIFY(!nowhere.writeString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("1"), &error));
        QCOMPARE(error, QStringLiteral("Unable to write to %1gone/option.ini").arg(p.appPath()));
    }

    // ---- keys

    void virtualKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        const int none = 0, keypad = Qt::KeypadModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("digit 1") << int(Qt::Key_1) << none << 49;
        QTest::newRow("digit 0") << int(Qt::Key_0) << none << 48;
        QTest::newRow("keypad 1") << int(Qt::Key_1) << keypad << 97;
        QTest::newRow("keypad 0") << int(Qt::Key_0) << keypad << 96;
        QTest::newRow("keypad 9") << int(Qt::Key_9) << keypad << 105;
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << ctrl << 49;
        QTest::newRow("Shift+1 types !") << int(Qt::Key_Exclam) << shift << 49;
        QTest::newRow("Shift+0 types )") << int(Qt::Key_ParenRight) << shift << 48;
        QTest::newRow("A") << int(Qt::Key_A) << none << 65;
        QTest::newRow("Z") << int(Qt::Key_Z) << shift << 90;
        QTest::newRow("F1") << int(Qt::Key_F1) << none << 112;
        QTest::newRow("F5") << int(Qt::Key_F5) << none << 116;
        QTest::newRow("F12") << int(Qt::Key_F12) << none << 123;
        QTest::newRow("F13") << int(Qt::Key_F13) << none << 124;
        QTest::newRow("PgUp") << int(Qt::Key_PageUp) << none << 33;
        QTest::newRow("PgDn") << int(Qt::Key_PageDown) << none << 34;
        QTest::newRow("End") << int(Qt::Key_End) << none << 35;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << 36;
        QTest::newRow("keypad Home, Num Lock off") << int(Qt::Key_Home) << keypad << 36;
        QTest::newRow("Left") << int(Qt::Key_Left) << none << 37;
        QTest::newRow("Up") << int(Qt::Key_Up) << none << 38;
        QTest::newRow("Right") << int(Qt::Key_Right) << none << 39;
        QTest::newRow("Down") << int(Qt::Key_Down) << none << 40;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 8;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << none << 9;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << 13;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << shift << 16;
        QTest::newRow("Ctrl") << int(Qt::Key_Control) << ctrl << 17;
        QTest::newRow("Alt") << int(Qt::Key_Alt) << none << 18;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << 27;
        QTest::newRow("Space") << int(Qt::Key_Space) << none << 32;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << none << 45;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46;
        QTest::newRow("Meta key") << int(Qt::Key_Meta) << none << 91;
        QTest::newRow("Applications key") << int(Qt::Key_Menu) << none << 93;
        QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << keypad << 106;
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << keypad << 107;
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << keypad << 109;
        QTest::newRow("keypad .") << int(Qt::Key_Period) << keypad << 110;
        QTest::newRow("keypad /") << int(Qt::Key_Slash) << keypad << 111;
        QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << none << 144;
        QTest::newRow("Scroll Lock") << int(Qt::Key_ScrollLock) << none << 145;
        QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << none << 186;
        QTest::newRow("colon, the same key") << int(Qt::Key_Colon) << shift << 186;
        QTest::newRow("minus") << int(Qt::Key_Minus) << none << 189;
        QTest::newRow("grave") << int(Qt::Key_QuoteLeft) << none << 192;
        QTest::newRow("apostrophe") << int(Qt::Key_Apostrophe) << none << 222;
        QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << none << 175;
        QTest::newRow("unknown") << int(Qt::Key_unknown) << none << 0;
    }
    void virtualKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        QCOMPARE(keys::virtualKey(key, Qt::KeyboardModifiers(modifiers)), code);
    }

    void keyNamesAndRefusals() {
        const QList<QPair<int, QString>> names{{33, "PgUp"},
                                               {34, "PgDn"},
                                               {35, "END"},
                                               {36, "HOME"},
                                               {37, QStringLiteral("←")},
                                               {38, QStringLiteral("↑")},
                                               {39, QStringLiteral("→")},
                                               {40, QStringLiteral("↓")},
                                               {112, "F1"},
                                               {116, "F5"},
                                               {123, "F12"},
                                               {0, ""},
                                               {32, ""},
                                               {41, ""},
                                               {49, ""},
                                               {97, ""},
                                               {124, ""},
                                               {255, ""}};
        for (const auto& [code, name] : names)
            QVERIFY2(keys::keyName(code) == name, qPrintable(QString::number(code)));

        QList<int> refused, accepted;
        for (int code = 0; code <= 255; ++code)
            (keys::isRefused(code) ? refused : accepted) << code;
        QList<int> expected;
        for (const auto& [from, to] :
             std::initializer_list<std::pair<int, int>>{{1, 32}, {41, 47}, {91, 95}, {124, 145}})
            for (int c = from; c <= to; ++c)
                expected << c;
        QCOMPARE(refused, expected);
        for (const int code : {0, 33, 40, 48, 57, 65, 90, 96, 105, 112, 123, 146, 186, 222, 255})
            QVERIFY2(accepted.contains(code), qPrintable(QString::number(code)));
    }

    // ---- the settings file through the dialog

    void firstStartUsesDefaultsAndWritesTheFileAtEnd() {
        FakePlatform p;
        QueuedPresenter messages;
        {
            Objects4 run;
            OptionDialog* d = run.dialog();
            QCOMPARE(d->settingsPath(), iniPath(p));
            for (const auto& s : settings::switches())
                QVERIFY2(child<QCheckBox>(d, s.control)->isChecked() == s.defaultOn, s.key);
            QCOMPARE(child<QLineEdit>(d, "bsSkinEdit1")->text(), QStringLiteral("1"));
            QVERIFY(child<QLineEdit>(d, "bsSkinEdit1")->isEnabled());
            const QStringList names{"1", "2", "3", "4", "HOME", "PgUp", "PgDn", "END"};
            const QStringList codes{"49", "50", "51", "52", "36", "33", "34", "35"};
            for (int i = 0; i < 8; ++i) {
                QCOMPARE(child<QLineEdit>(d, kBoxes[i])->text(), names[i]);
                QCOMPARE(child<QLabel>(d, kCodes[i])->text(), codes[i]);
            }
            // Opening and closing the dialog writes nothing: the file is written at the end only.
            d->showSettings();
            child<QPushButton>(d, "closeButton")->click();
            QVERIFY(!QFileInfo::exists(iniPath(p)));
        }
        QCOMPARE(readFile(iniPath(p)), kDefaultFile);
        QVERIFY(messages.shown.isEmpty());
    }

    // Each typed setting reads the control its key is stored from: flipping that control, and
    // only it, flips the setting.
    void typedSettingsReadTheirControls_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("setting");
        using S = settings::Switch;
        QTest::newRow("autoNext") << "Auto_Next" << int(S::AutoNext);
        QTest::newRow("showAnswer") << "Auto_Ans" << int(S::ShowAnswer);
        QTest::newRow("autoAddError") << "Auto_Add_Err" << int(S::AutoAddError);
        QTest::newRow("showErrorCount") << "D_Err_Count" << int(S::ShowErrorCount);
        QTest::newRow("addExamErrors") << "Auto_Test_All_Err" << int(S::AddExamErrors);
        QTest::newRow("sound") << "Voice" << int(S::Sound);
        QTest::newRow("confirmHandIn") << "Examine" << int(S::ConfirmHandIn);
        QTest::newRow("confirmAdd") << "Add_Err_Cue" << int(S::ConfirmAdd);
        QTest::newRow("confirmDelete") << "Del_Err_Cue" << int(S::ConfirmDelete);
    }
    void typedSettingsReadTheirControls() {
        QFETCH(QString, key);
        QFETCH(int, setting);
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        const auto accessors = std::array<bool (settings::Settings::*)() const, settings::kSwitchCount>{
            &settings::Settings::autoNext,      &settings::Settings::showAnswer,
            &settings::Settings::autoAddError,  &settings::Settings::showErrorCount,
            &settings::Settings::addExamErrors, &settings::Settings::sound,
            &settings::Settings::confirmHandIn, &settings::Settings::confirmAdd,
            &settings::Settings::confirmDelete};
        const auto all = [&] {
            QList<bool> out;
            const settings::Settings now = d->settings();
            for (auto a : accessors)
                out << (now.*a)();
            return out;
        };
        const auto it = std::find_if(settings::switches().begin(), settings::switches().end(),
                                     [&](const settings::SwitchKey& k) { return key == QLatin1String(k.key); });
        QVERIFY(it != settings::switches().end());
        const QList<bool> before = all();
        auto* box = child<QCheckBox>(d, it->control);
        box->setChecked(!box->isChecked());
        QList<bool> expected = before;
        expected[setting] = !expected[setting];
        QCOMPARE(all(), expected);
        QCOMPARE(d->settings().isOn(settings::Switch(setting)), box->isChecked());
    }

    void typedHotkeysReadTheirCodeLabels_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("action");
        using A = settings::Action;
        QTest::newRow("AnswerA") << "key_A_ascii" << int(A::AnswerA);
        QTest::newRow("AnswerB") << "key_B_ascii" << int(A::AnswerB);
        QTest::newRow("AnswerC") << "key_C_ascii" << int(A::AnswerC);
        QTest::newRow("AnswerD") << "key_D_ascii" << int(A::AnswerD);
        QTest::newRow("First") << "key_F_ascii" << int(A::First);
        QTest::newRow("Prior") << "key_P_ascii" << int(A::Prior);
        QTest::newRow("Next") << "key_N_ascii" << int(A::Next);
        QTest::newRow("Last") << "key_E_ascii" << int(A::Last);
    }
    void typedHotkeysReadTheirCodeLabels() {
        QFETCH(QString, key);
        QFETCH(int, action);
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        const auto it = std::find_if(settings::hotkeys().begin(), settings::hotkeys().end(),
                                     [&](const settings::HotkeyKey& k) { return key == QLatin1String(k.codeKey); });
        QVERIFY(it != settings::hotkeys().end());
        child<QLabel>(d, it->codeLabel)->setText(QStringLiteral(" 77 "));
        QCOMPARE(d->settings().hotkeyCode(settings::Action(action)), 77);
        const auto codes = d->settings().hotkeyCodes();
        QCOMPARE(std::count(codes.begin(), codes.end(), 77), 1);
        // A code that is not a number stops the key press that needs it.
        child<QLabel>(d, it->codeLabel)->setText(QStringLiteral("7x"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, d->settings().hotkeyCodes());
    }

    // Every control named in the settings tables is in the dialog, with the right type.
    void everyNamedControlExists() {
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        for (const auto& s : settings::switches())
            QVERIFY2(d->findChild<QCheckBox*>(QLatin1String(s.control)), s.control);
        for (const auto& h : settings::hotkeys()) {
            QVERIFY2(d->findChild<QLineEdit*>(QLatin1String(h.box)), h.box);
            QVERIFY2(d->findChild<QLabel*>(QLatin1String(h.codeLabel)), h.codeLabel);
        }
    }

    void autoNextOffLoadsTheDelayDisabled() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeFile(iniPath(p), "[optionset]\nAuto_Next=0\n"));
        Objects4 run;
        OptionDialog* d = run.dialog();
        auto* box = child<QCheckBox>(d, "bsSkinCheckRadioBox1");
        const QList<QWidget*> delay{child<QLabel>(d, "bsSkinStdLabel3"), child<QLineEdit>(d, "bsSkinEdit1"),
                                    child<QLabel>(d, "bsSkinStdLabel4")};
        QVERIFY(!box->isChecked());
        for (QWidget* w : delay)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        d->showSettings();
        box->click();
        for (QWidget* w : delay)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        box->click();
        for (QWidget* w : delay)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }

    void everyValueLoadsAndSavesBack() {
        FakePlatform p;
        QueuedPresenter messages;
        QByteArray file = kDefaultFile;
        file.replace("Auto_Next=1", "Auto_Next=0")
            .replace("D_Err_Count=0", "D_Err_Count=1")
            .replace("Del_Err_Cue=1", "Del_Err_Cue=0")
            .replace("sleep_time=1", "sleep_time=0.5")
            .replace("key_C=3", "key_C=F9")
            .replace("key_C_ascii=51", "key_C_ascii=120")
            .replace("key_E=END", "key_E=" + gbk(QStringLiteral("↓")))
            .replace("key_E_ascii=35", "key_E_ascii=40");
        QVERIFY(writeFile(iniPath(p), file));
        {
            Objects4 run;
            OptionDialog* d = run.dialog();
            QVERIFY(!child<QCheckBox>(d, "bsSkinCheckRadioBox1")->isChecked());
            QVERIFY(child<QCheckBox>(d, "bsSkinCheckRadioBox4")->isChecked());
            QVERIFY(!child<QCheckBox>(d, "bsSkinCheckRadioBox10")->isChecked());
            QVERIFY(child<QCheckBox>(d, "add_err_tishi")->isChecked());
            QCOMPARE(child<QLineEdit>(d, "bsSkinEdit1")->text(), QStringLiteral("0.5"));
            QCOMPARE(child<QLineEdit>(d, "bsSkinEdit4")->text(), QStringLiteral("F9"));
            QCOMPARE(child<QLabel>(d, "hot_key_ASCII3")->text(), QStringLiteral("120"));
            QCOMPARE(child<QLineEdit>(d, "bsSkinEdit9")->text(), QStringLiteral("↓"));
            QCOMPARE(child<QLabel>(d, "hot_key_ASCII8")->text(), QStringLiteral("40"));
        }
        QCOMPARE(readFile(iniPath(p)), file);
    }

    void nothingIsValidatedOnLoad() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeFile(iniPath(p), "[optionset]\nsleep_time=letters\n[hotkeyset]\nkey_A_ascii=abc\n"));
        {
            Objects4 run;
            OptionDialog* d = run.dialog();
            // Shown whole, though only four characters can be typed.
            QCOMPARE(child<QLineEdit>(d, "bsSkinEdit1")->text(), QStringLiteral("letters"));
            QCOMPARE(child<QLabel>(d, "hot_key_ASCII1")->text(), QStringLiteral("abc"));
            QVERIFY(messages.shown.isEmpty());
            d->showSettings();
            child<QPushButton>(d, "closeButton")->click();
            QVERIFY(!d->isVisible());
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].text, QStringLiteral("你输入的时间非法！"));
            QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
            QCOMPARE(messages.shown[0].kind, msg::Kind::Warning);
            QCOMPARE(messages.shown[0].buttons, msg::Buttons::Ok);
        }
        const QByteArray saved = readFile(iniPath(p));
        QVERIFY(saved.contains("\nsleep_time=letters\n"));
        QVERIFY(saved.contains("\nkey_A_ascii=abc\n"));
    }

    void otherLinesSurviveASave() {
        FakePlatform p;
        QueuedPresenter messages;
        const QByteArray comment = "; " + gbk(QStringLiteral("青岚的设置")) + "\r\n";
        QVERIFY(writeFile(iniPath(p), comment + "[OptionSet]\r\n"
                                                "Voice = 0\r\n"
                                                "; keep me\r\n"
                                                "\r\n"
                                                "[other]\r\n"
                                                "x=1\r\n"
                                                "[hotkeyset]\r\n"
                                                "KEY_A=q\r\n"
                                                "Key_A_Ascii=81"));
        {
            Objects4 run;
            QCOMPARE(child<QLineEdit>(run.dialog(), "bsSkinEdit2")->text(), QStringLiteral("q"));
            QVERIFY(!child<QCheckBox>(run.dialog(), "bsSkinCheckRadioBox8")->isChecked());
        }
        QCOMPARE(readFile(iniPath(p)), comment + "[OptionSet]\r\n"
                                                 "Voice = 0\r\n"
                                                 "Auto_Next=1\r\n"
                                                 "Auto_Ans=1\r\n"
                                                 "Auto_Add_Err=0\r\n"
                                                 "D_Err_Count=0\r\n"
                                                 "Auto_Test_All_Err=0\r\n"
                                                 "Examine=1\r\n"
                                                 "Del_Err_Cue=1\r\n"
                                                 "Add_Err_Cue=1\r\n"
                                                 "sleep_time=1\r\n"
                                                 "; keep me\r\n"
                                                 "\r\n"
                                                 "[other]\r\n"
                                                 "x=1\r\n"
                                                 "[hotkeyset]\r\n"
                                                 "KEY_A=q\r\n"
                                                 "Key_A_Ascii=81\n"
                                                 "key_B=2\r\n"
                                                 "key_B_ascii=50\r\n"
                                                 "key_C=3\r\n"
                                                 "key_C_ascii=51\r\n"
                                                 "key_D=4\r\n"
                                                 "key_D_ascii=52\r\n"
                                                 "key_F=HOME\r\n"
                                                 "key_F_ascii=36\r\n"
                                                 "key_P=PgUp\r\n"
                                                 "key_P_ascii=33\r\n"
                                                 "key_N=PgDn\r\n"
                                                 "key_N_ascii=34\r\n"
                                                 "key_E=END\r\n"
                                                 "key_E_ascii=35\r\n");
    }

    void aReadOnlyFileIsReported() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeFile(iniPath(p), kDefaultFile));
        {
            Objects4 run;
            child<QCheckBox>(run.dialog(), "bsSkinCheckRadioBox8")->setChecked(false); // a change to save
            if (!chattr(QStringLiteral("+i"), iniPath(p)))
                QSKIP("chattr +i is not supported here");
            QVERIFY(!QFile(iniPath(p)).open(QIODevice::WriteOnly | QIODevice::Append));
        }
        chattr(QStringLiteral("-i"), iniPath(p));
        QCOMPARE(readFile(iniPath(p)), kDefaultFile); // the save really failed, and the file is whole
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QStringLiteral("Unable to write to %1").arg(iniPath(p)));
        QCOMPARE(messages.shown[0].kind, msg::Kind::Error);
        QCOMPARE(messages.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(messages.shown[0].buttons, msg::Buttons::Ok);
    }

    // ---- hotkey capture

    void captureNamesTheKey_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text"); // what the key types
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        const int none = 0;
        QTest::newRow("F5") << "bsSkinEdit2" << int(Qt::Key_F5) << none << ""
                            << "F5"
                            << "116";
        QTest::newRow("Left arrow") << "bsSkinEdit2" << int(Qt::Key_Left) << none << "" << QStringLiteral("←") << "37";
        QTest::newRow("Up arrow in the last row")
            << "bsSkinEdit9" << int(Qt::Key_Up) << none << "" << QStringLiteral("↑") << "38";
        QTest::newRow("keypad 1") << "bsSkinEdit2" << int(Qt::Key_1) << int(Qt::KeypadModifier) << "1"
                                  << "1"
                                  << "97";
        QTest::newRow("digit 1") << "bsSkinEdit3" << int(Qt::Key_1) << none << "1"
                                 << "1"
                                 << "49";
        QTest::newRow("letter a") << "bsSkinEdit5" << int(Qt::Key_A) << none << "a"
                                  << "a"
                                  << "65";
        QTest::newRow("capital A, Caps Lock on") << "bsSkinEdit5" << int(Qt::Key_A) << none << "A"
                                                 << "A"
                                                 << "65";
        QTest::newRow("Ctrl+A types no readable character")
            << "bsSkinEdit5" << int(Qt::Key_A) << int(Qt::ControlModifier) << QString(QChar(1)) << "4"
            << "65";
        QTest::newRow("Home") << "bsSkinEdit8" << int(Qt::Key_Home) << none << ""
                              << "HOME"
                              << "36";
        QTest::newRow("End") << "bsSkinEdit6" << int(Qt::Key_End) << none << ""
                             << "END"
                             << "35";
        QTest::newRow("PgDn") << "bsSkinEdit6" << int(Qt::Key_PageDown) << none << ""
                              << "PgDn"
                              << "34";
        QTest::newRow("semicolon") << "bsSkinEdit4" << int(Qt::Key_Semicolon) << none << ";"
                                   << ";"
                                   << "186";
        // A key that types nothing and has no name keeps the row's name; the code changes.
        QTest::newRow("volume up") << "bsSkinEdit7" << int(Qt::Key_VolumeUp) << none << ""
                                   << "PgUp"
                                   << "175";
    }
    void captureNamesTheKey() {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, code);
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        d->showSettings();
        auto* edit = child<QLineEdit>(d, qPrintable(box));
        const int row = box.mid(QStringLiteral("bsSkinEdit").size()).toInt() - 1;
        auto* label = child<QLabel>(d, qPrintable(QStringLiteral("hot_key_ASCII%1").arg(row)));
        press(edit, key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(edit->text(), name);
        QCOMPARE(label->text(), code);
        QVERIFY(messages.shown.isEmpty());
        // No other row changed.
        for (int i = 0; i < 8; ++i)
            if (i != row - 1)
                QCOMPARE(child<QLabel>(d, kCodes[i])->text(), settings::defaults().codes[i]);
    }

    void captureRefusesKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const int none = 0;
        QTest::newRow("space") << int(Qt::Key_Space) << none;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << none;
        QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << none;
        QTest::newRow("Meta key") << int(Qt::Key_Meta) << none;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl") << int(Qt::Key_Control) << int(Qt::ControlModifier);
        QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::AltModifier);
        QTest::newRow("F13") << int(Qt::Key_F13) << none;
        QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << none;
    }
    void captureRefusesKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        d->showSettings();
        auto* edit = child<QLineEdit>(d, "bsSkinEdit6");
        press(edit, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QStringLiteral("请使用有效的快捷键，目前不支持组合键！"));
        QCOMPARE(messages.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(messages.shown[0].kind, msg::Kind::None);
        QCOMPARE(messages.shown[0].buttons, msg::Buttons::Ok);
        QCOMPARE(edit->text(), QStringLiteral("HOME"));
        QCOMPARE(child<QLabel>(d, "hot_key_ASCII5")->text(), QStringLiteral("36"));
        QVERIFY(d->isVisible()); // Esc in a hotkey box is a refused key, not a close
    }

    void tabMovesOnWithoutCapturing() {
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        d->showSettings();
        QVERIFY(QTest::qWaitForWindowActive(d));
        auto* edit = child<QLineEdit>(d, "bsSkinEdit2");
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_VERIFY(!edit->hasFocus());
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(edit->text(), QStringLiteral("1"));
        QCOMPARE(child<QLabel>(d, "hot_key_ASCII1")->text(), QStringLiteral("49"));
    }

    void arrowNamesRoundTripAsGbk() {
        FakePlatform p;
        QueuedPresenter messages;
        {
            Objects4 run;
            OptionDialog* d = run.dialog();
            d->showSettings();
            QTest::keyClick(child<QLineEdit>(d, "bsSkinEdit2"), Qt::Key_Left);
            QTest::keyClick(child<QLineEdit>(d, "bsSkinEdit3"), Qt::Key_Up);
            QTest::keyClick(child<QLineEdit>(d, "bsSkinEdit4"), Qt::Key_Right);
            QTest::keyClick(child<QLineEdit>(d, "bsSkinEdit5"), Qt::Key_Down);
            child<QPushButton>(d, "closeButton")->click();
        }
        const QByteArray saved = readFile(iniPath(p));
        QVERIFY(saved.contains("\nkey_A=\xA1\xFB\nkey_A_ascii=37\n"));
        QVERIFY(saved.contains("\nkey_B=\xA1\xFC\nkey_B_ascii=38\n"));
        QVERIFY(saved.contains("\nkey_C=\xA1\xFA\nkey_C_ascii=39\n"));
        QVERIFY(saved.contains("\nkey_D=\xA1\xFD\nkey_D_ascii=40\n"));
        Objects4 next;
        QCOMPARE(child<QLineEdit>(next.dialog(), "bsSkinEdit2")->text(), QStringLiteral("←"));
        QCOMPARE(child<QLabel>(next.dialog(), "hot_key_ASCII1")->text(), QStringLiteral("37"));
        QCOMPARE(child<QLineEdit>(next.dialog(), "bsSkinEdit5")->text(), QStringLiteral("↓"));
    }

    // ---- the delay box

    void delayBoxTakesDigitsAndOnePoint_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("half a second") << "0.5"
                                       << "0.5";
        QTest::newRow("letters and minus dropped") << "a-2b"
                                                   << "2";
        QTest::newRow("at most four") << "123456"
                                      << "1234";
        QTest::newRow("two points can be typed") << "1.2."
                                                 << "1.2.";
        QTest::newRow("blank and comma dropped") << " 1,5"
                                                 << "15";
    }
    void delayBoxTakesDigitsAndOnePoint() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        d->showSettings();
        auto* edit = child<QLineEdit>(d, "bsSkinEdit1");
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    void delayBoxCannotBePastedInto() {
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        d->showSettings();
        auto* edit = child<QLineEdit>(d, "bsSkinEdit1");
        QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(edit->text(), QStringLiteral("1"));
        // Editing keys still work.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QString());
    }

    void closingChecksTheDelay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warned");
        QTest::newRow("0.5") << "0.5" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("lone point") << "." << true;
        QTest::newRow("two points") << "1.2." << true;
        QTest::newRow("empty") << "" << true;
    }
    void closingChecksTheDelay() {
        QFETCH(QString, text);
        QFETCH(bool, warned);
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        d->showSettings();
        auto* edit = child<QLineEdit>(d, "bsSkinEdit1");
        edit->clear();
        QTest::keyClicks(edit, text);
        QCOMPARE(edit->text(), text);
        d->close();
        QVERIFY(!d->isVisible());
        QCOMPARE(messages.shown.size(), warned ? 1 : 0);
        if (warned)
            QCOMPARE(messages.shown[0].text, QStringLiteral("你输入的时间非法！"));
        QCOMPARE(edit->text(), text); // kept as typed
    }

    // ---- showing and closing

    void openDisablesAndShadesTheMainWindow() {
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        OptionDialog* d = run.dialog();
        QWidget* main = objects().form1;
        QVERIFY(!d->isVisible());
        QVERIFY(main->isEnabled());
        for (int round = 0; round < 2; ++round) {
            d->showSettings();
            QVERIFY(d->isVisible());
            QVERIFY(!d->isModal());
            QCOMPARE(child<QTabWidget>(d, "bsSkinPageControl1")->currentWidget(), child<QWidget>(d, "bsSkinTabSheet2"));
            QVERIFY(!main->isEnabled());
            auto* shade = main->findChild<QWidget*>(QStringLiteral("OptionFormShade"));
            QVERIFY(shade);
            QVERIFY(shade->isVisibleTo(main));
            QCOMPARE(shade->geometry(), main->rect());
            child<QCheckBox>(d, "bsSkinCheckRadioBox8")->click();
            if (round == 0)
                child<QPushButton>(d, "closeButton")->click();
            else
                QTest::keyClick(child<QCheckBox>(d, "bsSkinCheckRadioBox8"), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
            QVERIFY(main->isEnabled());
            QVERIFY(!main->findChild<QWidget*>(QStringLiteral("OptionFormShade")));
        }
        // Reopening shows the controls as they were left.
        QVERIFY(child<QCheckBox>(d, "bsSkinCheckRadioBox8")->isChecked());
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(d->windowTitle(), QStringLiteral("设置"));
    }

    // ---- clearing the error book

    void clearAllErrors_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps every counter") << false;
        QTest::newRow("Yes clears them") << true;
    }
    void clearAllErrors() {
        QFETCH(bool, yes);
        FakePlatform p;
        QueuedPresenter messages;
        const QString bank = p.tempPath() + QStringLiteral("work.sqlite");
        QString why;
        QVERIFY2(bankfile::writeBank(bank, sampleQuestions(6), {{2, 3}, {5, 1}}, &why), qPrintable(why));
        Objects4 run;
        Connection* connection = objects().DataModule2->ADOConnection1;
        connection->setConnectionString(QStringLiteral("Data Source=") + bank);
        connection->open();
        messages.answers << (yes ? msg::Answer::Yes : msg::Answer::No);
        OptionDialog* d = run.dialog();
        d->showSettings();
        auto* link = child<QToolButton>(d, "bsSkinButtonLabel1");
        QCOMPARE(link->text(), QStringLiteral("  清空所有错题集"));
        link->click();
        QVERIFY(messages.shown.size() >= 1);
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("你确定要清空所有错题集吗？\r\n清空之后不可恢复！请问是否要继续？"));
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
        QCOMPARE(messages.shown[0].kind, msg::Kind::Warning);
        QCOMPARE(messages.shown[0].buttons, msg::Buttons::YesNo);
        connection->close();
        QHash<int, int> errors;
        QVERIFY(bankfile::readBank(bank, nullptr, &errors, &why));
        if (yes) {
            QCOMPARE(messages.shown.size(), 2);
            QCOMPARE(messages.shown[1].text, QStringLiteral("所有错题集已清空！"));
            QCOMPARE(messages.shown[1].title, QStringLiteral("提示"));
            QCOMPARE(messages.shown[1].kind, msg::Kind::None);
            for (int id = 1; id <= 6; ++id)
                QCOMPARE(errors.value(id), 0);
        } else {
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(errors.value(2), 3);
            QCOMPARE(errors.value(5), 1);
        }
    }

    void clearAllOnAClosedBankShowsTheError() {
        FakePlatform p;
        QueuedPresenter messages;
        Objects4 run;
        messages.answers << msg::Answer::Yes;
        child<QToolButton>(run.dialog(), "bsSkinButtonLabel1")->click();
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[1].kind, msg::Kind::Error);
        QVERIFY(!messages.shown[1].text.isEmpty());
        QVERIFY(messages.shown[1].text != QStringLiteral("所有错题集已清空！"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
