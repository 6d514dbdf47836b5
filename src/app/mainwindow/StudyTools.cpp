/*
 * Adds study aids to the main form: a favourite star, resume-from-last-place, question search,
 * read-aloud, document zoom and larger answer text. Every move of `DataSource1` reaches
 * `onViewChanged`, which refreshes the star and text size and schedules at most one
 * `recordPosition` per event-loop turn. `recordPosition` works out the current place and, if it
 * matches the previous one, queues the shown question through `rememberPosition`. A single-shot
 * timer, or the connection's `closing` signal, writes that queue to the bank. `store()` gives
 * access to the bank's study tables and reloads the cached favourites and last place whenever the
 * connection's data source changes. Settings hooks are attached late, through `connectOptions`,
 * because the options dialog may not exist when this object is built.
 */
#include "app/mainwindow/StudyTools.h"
#include "skin/Skin.h"

#include "app/Objects.h"
#include "app/Speech.h"
#include "app/mainwindow/MainForm.h"
#include "app/dialogs/OptionForm.h"
#include "app/dialogs/StudyOptions.h"
#include "bank/DataModule.h"
#include "practice/ErrorBook.h"
#include "study/ReadAloud.h"
#include "skin/ErrorDisplay.h"
#include "skin/MessageDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QScrollBar>
#include <QApplication>
#include <QSpinBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// Field name used both to read the shown question's id and to `locate` a record by id.
const QString kQuestionId = QStringLiteral("QuestionID");
// The star's text always changes together with its checked state, so the glyph alone shows whether
// the question is a favourite.
const QString kStarOff = QStringLiteral("☆");
const QString kStarOn = QStringLiteral("★");

// The study page of the settings dialog, read live as the rest of the settings are.
const StudyOptions* studyPage() {
    // Null until the options dialog and its study page exist; callers then fall back to defaults:
    // no big text and no automatic removal.
    const OptionDialog* options = objects().OptionForm;
    return options ? options->studyOptions.get() : nullptr;
}

// A place is written this long after the move to it: not while the learner waits for the next question.
constexpr int kPositionDelayMs = 800;

// Null when there is no data module or the connection is closed; every method that touches the
// bank returns early on null.
Connection* bankConnection() {
    DataModule* dm = objects().DataModule2;
    return dm && dm->ADOConnection1->isOpen() ? dm->ADOConnection1 : nullptr;
}
} // namespace

// Besides labelling the menu entry, this caption marks favourites mode: `currentPlace` recognises
// it only when the group box title equals it and `m_favourites` is bound.
QString StudyTools::favouritesCaption() {
    return QStringLiteral("收藏夹");
}

// Owned by the form through the `QObject` parent, so it is destroyed with the form.
StudyTools::StudyTools(MainForm* form) : QObject(form), m_form(form) {
    setObjectName(QStringLiteral("studyTools"));

    m_star = new QToolButton(form->bsSkinGroupBox1);
    m_star->setObjectName(QStringLiteral("favouriteStar"));
    m_star->setCheckable(true);
    m_star->setText(kStarOff);
    m_star->setToolTip(QStringLiteral("收藏本题"));
    m_star->setGeometry(14, 46, 26, 26);
    m_star->setFocusPolicy(Qt::TabFocus);
    connect(m_star, &QToolButton::clicked, this, [this] { guarded([this] { toggleFavourite(); }); });

    // Makes one menu action, inserted into `N1` ahead of `N5`, that calls the given member
    // function pointer on this object.
    auto entry = [this](const char* name, const QString& text, const char* icon, auto handler) {
        auto* a = new QAction(skinIcon(QLatin1String(icon)), text, m_form->MainMenu1);
        a->setObjectName(QLatin1String(name));
        m_form->N1->insertAction(m_form->N5, a);
        connect(a, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return a;
    };
    m_resumeAction = entry("resumeAction", QStringLiteral("继续上次练习"), "menu-resume", &StudyTools::resume);
    m_favouritesAction = entry("favouritesAction", favouritesCaption(), "menu-favourites", &StudyTools::enterFavourites);
    m_searchAction = entry("searchAction", QStringLiteral("查找题目..."), "menu-search", &StudyTools::openSearch);
    m_searchAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_searchAction->setShortcutContext(Qt::WindowShortcut);
    // On the window too, so the shortcut works while the menu bar is not looked at.
    m_form->addAction(m_searchAction);

    m_resumeButton = new QPushButton(QStringLiteral("继续上次"), form->bsSkinGroupBox1);
    m_resumeButton->setObjectName(QStringLiteral("resumeButton"));
    m_resumeButton->setToolTip(QStringLiteral("继续上次练习"));
    m_resumeButton->setGeometry(466, 271, 64, 25);
    m_resumeButton->setFocusPolicy(Qt::TabFocus);
    // The button follows the action's enabled state; both start disabled until `updateResumeState`
    // finds a saved place.
    connect(m_resumeButton, &QPushButton::clicked, m_resumeAction, &QAction::trigger);
    connect(m_resumeAction, &QAction::enabledChanged, m_resumeButton, &QPushButton::setEnabled);
    m_resumeAction->setEnabled(false);
    m_resumeButton->setEnabled(false);

    // Its connection is set afresh in `enterFavourites`, just before each `open`.
    m_favourites = new Dataset(QStringLiteral("favouritesQuery"), Dataset::Kind::Query, this);
    m_favourites->setSql(QStringLiteral("select * from Question where QuestionID in (select QuestionID from Favourite)"));

    m_readAction = new QAction(QStringLiteral("朗读本题"), this);
    m_readAction->setObjectName(QStringLiteral("readAloudAction"));
    m_readAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_readAction->setShortcutContext(Qt::WindowShortcut);
    m_form->addAction(m_readAction);
    connect(m_readAction, &QAction::triggered, this, [this] { guarded([this] { readAloud(); }); });
    m_readButton = new QToolButton(form->bsSkinGroupBox1);
    m_readButton->setObjectName(QStringLiteral("readAloudButton"));
    m_readButton->setText(QStringLiteral("读"));
    m_readButton->setGeometry(44, 46, 26, 26);
    m_readButton->setFocusPolicy(Qt::TabFocus);
    m_readButton->setToolTip(QStringLiteral("朗读本题（Ctrl+R）"));
    connect(m_readButton, &QToolButton::clicked, m_readAction, &QAction::trigger);
    // The delta is +1 or -1. `setDocumentZoom` clamps the result, so clicks or keys at either
    // bound change nothing.
    auto zoomButton = [this](const char* name, const QString& text, const QString& tip, int delta,
                             const QList<QKeySequence>& keys) {
        auto* b = new QToolButton(m_form->wb1);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        b->resize(24, 22);
        connect(b, &QToolButton::clicked, this, [this, delta] { setDocumentZoom(m_zoom + delta); });
        // Keys act while the document view is shown; the page keeps its own guarded keys.
        auto* a = new QAction(tip, m_form->bskngrpbx1);
        a->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_form->bskngrpbx1->addAction(a);
        connect(a, &QAction::triggered, this, [this, delta] { setDocumentZoom(m_zoom + delta); });
        return b;
    };
    m_zoomIn = zoomButton("docZoomIn", QStringLiteral("A+"), QStringLiteral("放大（Ctrl+=）"), 1,
                          {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    m_zoomOut = zoomButton("docZoomOut", QStringLiteral("A-"), QStringLiteral("缩小（Ctrl+-）"), -1,
                           {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    // A newly loaded page arrives with its own pixel sizes, so any zoom other than 0 must be
    // applied again; at 0 the sizes stay as the page set them.
    connect(m_form->wb1, &QTextBrowser::sourceChanged, this, [this] {
        if (m_zoom != 0)
            zoomPage();
    });
    // The view itself reports resizes and layout changes; wheel events go to the viewport, so both
    // are watched.
    m_view = m_form->wb1;
    m_viewport = m_form->wb1->viewport();
    m_view->installEventFilter(this);
    m_viewport->installEventFilter(this);
    placeZoomButtons();

    // The voice is looked for once the window is up, not while it is being built.
    QTimer::singleShot(0, this, [this] {
        checkVoice();
        connectOptions();
    });

    // Fires on every move and rebind of the bound dataset, often several times for one command.
    connect(form->DataSource1, &DataSource::dataChanged, this, [this] { guarded([this] { onViewChanged(); }); });
    // Each `rememberPosition` restarts this timer, so a quick run of moves produces a single write
    // 800 ms after the last one.
    m_positionWriter.setSingleShot(true);
    m_positionWriter.setInterval(kPositionDelayMs);
    connect(&m_positionWriter, &QTimer::timeout, this, [this] { guarded([this] { writePositions(); }); });
}

// Returns at once when the clamped value equals the current one. This ends the loop in which
// `onZoomChanged` sets the spin box and the box's `valueChanged` calls back here with the same
// value.
void StudyTools::setDocumentZoom(int steps) {
    steps = std::clamp(steps, settings::StudyValues::kMinZoom, settings::StudyValues::kMaxZoom);
    if (steps == m_zoom)
        return;
    m_zoom = steps;
    zoomPage();
    m_zoomIn->setEnabled(m_zoom < settings::StudyValues::kMaxZoom);
    m_zoomOut->setEnabled(m_zoom > settings::StudyValues::kMinZoom);
    if (onZoomChanged)
        onZoomChanged(m_zoom);
}

// The pages set their sizes in pixels, so each piece of text is scaled from the size the page
// gave it, which it keeps beside the shown one: zooming again or back is exact.
void StudyTools::zoomPage() {
    // Custom property that holds the size the page gave the fragment. Example: own size 14 at zoom
    // 2 gives factor 1.2 and 16.8, shown as 17; zooming back to 0 returns 14 from the stored
    // value, not from 17.
    constexpr int kOwnSize = QTextFormat::UserProperty + 1;
    QTextDocument* doc = m_form->wb1->document();
    const qreal factor = 1.0 + 0.1 * m_zoom;
    // Used for fragments that carry no pixel size of their own.
    const int fallback = QFontInfo(m_form->wb1->font()).pixelSize();
    QTextCursor cursor(doc);
    // All the merges go into one edit block, so the document changes as a single edit.
    cursor.beginEditBlock();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            int own = format.intProperty(kOwnSize);
            // `intProperty` gives 0 when the property is absent, so 0 means this fragment has not
            // been zoomed yet.
            if (own <= 0)
                own = format.hasProperty(QTextFormat::FontPixelSize) ? format.intProperty(QTextFormat::FontPixelSize)
                                                                     : fallback;
            QTextCharFormat change;
            change.setProperty(kOwnSize, own);
            // Kept at 1 pixel or more so a fragment never gets a zero or negative size.
            change.setProperty(QTextFormat::FontPixelSize, std::max(1, qRound(own * factor)));
            // Selects exactly this fragment; merging changes only the two size properties and
            // keeps the rest of its format.
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(change);
        }
    }
    cursor.endEditBlock();
}

void StudyTools::placeZoomButtons() {
    QTextBrowser* view = m_form->wb1;
    // The right edge sits left of the vertical scroll bar while the bar is visible.
    const int right = view->width() - (view->verticalScrollBar()->isVisible() ? view->verticalScrollBar()->width() : 0);
    // Example: view width 400, no scroll bar, 24-pixel buttons. Zoom-out goes to x = 400 - 48 - 6
    // = 346 and zoom-in to x = 400 - 24 - 4 = 372, leaving a 2-pixel gap.
    m_zoomOut->move(right - 2 * m_zoomOut->width() - 6, 4);
    m_zoomIn->move(right - m_zoomIn->width() - 4, 4);
    m_zoomOut->raise();
    m_zoomIn->raise();
}

bool StudyTools::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeZoomButtons();
    if (watched == m_viewport && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Whole steps, counted here, so the kept zoom is exactly what is shown.
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                setDocumentZoom(m_zoom + (delta > 0 ? 1 : -1));
            // Consuming the event stops the text browser from also handling Ctrl+wheel itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool StudyTools::bigText() {
    const StudyOptions* page = studyPage();
    return page && page->bigTextBox->isChecked();
}

void StudyTools::applyTextSize() {
    const bool big = bigText();
    // `m_sizedBig` remembers whether style sheets were set, so switching big text off clears them
    // once and otherwise leaves the labels alone.
    if (!big && !m_sizedBig)
        return; // the panel's own sizes, untouched
    m_sizedBig = big;
    // The style sheet sets the panel's sizes, so a larger one goes in the control's own sheet.
    constexpr int kNormal = 13, kLargest = 18;
    // Tries sizes from 18 down to 14 and keeps the first one that `fits` accepts. If none fits,
    // the loop ends at 13 without testing it.
    auto fit = [&](QLabel* label, auto fits) {
        if (!big) {
            label->setStyleSheet(QString());
            return;
        }
        QFont f = label->font();
        int size = kLargest;
        for (; size > kNormal; --size) {
            f.setPixelSize(size);
            if (fits(QFontMetrics(f)))
                break;
        }
        label->setStyleSheet(QStringLiteral("font-size: %1px;").arg(size));
    };
    // The stem wraps inside its box; each option keeps to one line up to the panel's edge.
    QLabel* stem = m_form->bsSkinDBText1;
    fit(stem, [&](const QFontMetrics& m) {
        return m.boundingRect(QRect(0, 0, stem->width(), 10000), Qt::TextWordWrap, stem->text()).height() <=
               stem->height();
    });
    const int panelWidth = m_form->bsSkinGroupBox1->width();
    for (QLabel* option : {static_cast<QLabel*>(m_form->bsSkinDBText2), static_cast<QLabel*>(m_form->bsSkinDBText3),
                           static_cast<QLabel*>(m_form->bsSkinDBText4), static_cast<QLabel*>(m_form->bsSkinDBText5)}) {
        // The room runs from the label's left edge to 12 pixels short of the panel's width.
        // `adjustSize` then fits the label to its resized text.
        const int room = panelWidth - option->x() - 12;
        fit(option, [&](const QFontMetrics& m) { return m.horizontalAdvance(option->text()) <= room; });
        option->adjustSize();
    }
}

// Can be called many times: it connects once, and only after the dialog and its study page exist.
void StudyTools::connectOptions() {
    OptionDialog* options = objects().OptionForm;
    if (m_optionsConnected || !options || !options->studyOptions)
        return;
    m_optionsConnected = true;
    StudyOptions* study = options->studyOptions.get();
    connect(study->bigTextBox, &QCheckBox::toggled, this, [this] { applyTextSize(); });
    // The zoom box keeps the view's zoom for the next start, and a change there shows at once.
    setDocumentZoom(study->documentZoomBox->value());
    onZoomChanged = [study](int steps) { study->documentZoomBox->setValue(steps); };
    connect(study->documentZoomBox, &QSpinBox::valueChanged, this, [this](int steps) { setDocumentZoom(steps); });
    applyTextSize();
}

// When no voice is available, the reason becomes the button's tooltip and both the shortcut and
// the button are disabled.
void StudyTools::checkVoice() {
    QString why;
    const bool ok = speaker().available(&why);
    m_readAction->setEnabled(ok);
    m_readButton->setEnabled(ok);
    m_readButton->setToolTip(ok ? QStringLiteral("朗读本题（Ctrl+R）") : why);
}

// Does nothing when `checkVoice` found no voice, and speaks nothing when the built text is empty.
void StudyTools::readAloud() {
    if (!m_readAction->isEnabled())
        return;
    const DataSource* d = m_form->DataSource1;
    const QString text = study::readAloudText(
        d->fieldText(QStringLiteral("Question")),
        {d->fieldText(QStringLiteral("Ans1")), d->fieldText(QStringLiteral("Ans2")),
         d->fieldText(QStringLiteral("Ans3")), d->fieldText(QStringLiteral("Ans4"))});
    if (!text.isEmpty())
        speaker().say(text);
}

StudyTools::~StudyTools() = default;

// Returns nothing while the bank is closed. On the first call for a data source, it creates the
// tables and reloads the favourites and last place into memory. It also drops queued places that
// belonged to the previous data source.
std::optional<study::StudyStore> StudyTools::store() {
    Connection* conn = bankConnection();
    if (!conn)
        return std::nullopt;
    study::StudyStore s(conn->database());
    if (m_tablesFor != conn->dataSource()) {
        s.ensureTables();
        m_tablesFor = conn->dataSource();
        const QList<int> starred = s.favourites();
        m_starred = QSet<int>(starred.begin(), starred.end());
        m_last = s.lastPosition();
        m_unwritten.clear();
        // Places still waiting go in before the bank closes.
        if (!m_closingWatched) {
            m_closingWatched = true;
            connect(conn, &Connection::closing, this, [this] { guarded([this] { writePositions(); }); });
        }
    }
    return s;
}

// Answered from the in-memory set; `store()` is called only so that the cache matches the open
// bank.
bool StudyTools::isStarred(int questionId) {
    return store() && m_starred.contains(questionId);
}

std::optional<study::Position> StudyTools::lastPosition() {
    return store() ? m_last : std::nullopt;
}

// The queue keeps one entry per place. Example: Sequential 5, then Sequential 6, then Random 3
// leaves the queue as [Sequential 6, Random 3], with `m_last` set to Random 3.
void StudyTools::rememberPosition(study::Place place, int questionId) {
    if (!store())
        return;
    m_last = study::Position{place, questionId};
    m_unwritten.removeIf([place](const study::Position& p) { return p.place == place; });
    m_unwritten.push_back(*m_last);
    m_positionWriter.start();
}

// Stops the timer so an early write, such as one on closing, is not repeated. Each entry is
// removed only after it is written. With the bank closed, the queue is kept.
void StudyTools::writePositions() {
    m_positionWriter.stop();
    if (m_unwritten.isEmpty())
        return;
    Connection* conn = bankConnection();
    if (!conn)
        return;
    study::StudyStore s(conn->database());
    while (!m_unwritten.isEmpty()) {
        const study::Position p = m_unwritten.first();
        s.setPosition(p.place, p.questionId);
        m_unwritten.removeFirst();
    }
}

// `toInt` gives 0 for an empty or non-numeric field; callers treat any id that is not positive as
// no question.
int StudyTools::shownQuestionId() const {
    return m_form->DataSource1->fieldText(kQuestionId).toInt();
}

// Favourites are checked first, by dataset and caption. Otherwise the tab, the bound dataset and
// the mode read from the caption must all agree. Any mismatch, such as the exam tab or a tab whose
// mode is not yet set, gives no place, so nothing is recorded.
std::optional<study::Place> StudyTools::currentPlace() const {
    using practice::Tab;
    const Dataset* d = m_form->boundDataSet();
    const QString title = m_form->bsSkinGroupBox1->title();
    if (d == m_favourites && title == favouritesCaption())
        return study::Place::Favourites;
    DataModule* dm = objects().DataModule2;
    const auto tab = practice::tabAt(m_form->bsSkinTabControl1->tabIndex());
    if (!dm || !tab)
        return std::nullopt;
    const auto mode = practice::modeOfCaption(title);
    switch (*tab) {
    case Tab::Sequential:
        return d == dm->ADOQuery1 && mode == practice::Mode::Sequential ? std::optional(study::Place::Sequential)
                                                                        : std::nullopt;
    case Tab::Chapter:
        return d == dm->ADOQuery1 && mode == practice::Mode::Chapter ? std::optional(study::Place::Chapter)
                                                                     : std::nullopt;
    case Tab::Random:
        return d == dm->ADOQuery1 && mode == practice::Mode::Random ? std::optional(study::Place::Random)
                                                                    : std::nullopt;
    case Tab::ErrorReview:
        return d == dm->ADOQuery2 && mode == practice::Mode::ErrorReview ? std::optional(study::Place::ErrorReview)
                                                                         : std::nullopt;
    default:
        return std::nullopt;
    }
}

void StudyTools::onViewChanged() {
    const int id = shownQuestionId();
    const bool open = store().has_value();
    // The star is enabled only with an open bank and a real question. It shows filled only when
    // the question is in the cached favourites.
    const bool starred = open && id > 0 && isStarred(id);
    m_star->setEnabled(open && id > 0);
    m_star->setChecked(starred);
    m_star->setText(starred ? kStarOn : kStarOff);
    applyTextSize();
    // A mode command binds, moves and names its mode in several steps: judge the move once
    // they are all done.
    if (!m_recordPending) {
        m_recordPending = true;
        QTimer::singleShot(0, this, [this] { guarded([this] { recordPosition(); }); });
    }
}

// The first question seen after the place changes only updates `m_lastPlace`; later moves within
// the same place are remembered. Example: entering Random records nothing, then moving to question
// 42 queues (Random, 42).
void StudyTools::recordPosition() {
    m_recordPending = false;
    connectOptions(); // the settings dialog may come after the window
    // The exam tab hides the resume button and the star.
    const bool exam = m_form->bsSkinTabControl1->tabIndex() == int(practice::Tab::Exam);
    m_resumeButton->setVisible(!exam);
    m_star->setVisible(!exam);
    const auto place = currentPlace();
    if (place != m_lastPlace) {
        m_lastPlace = place;
    } else if (place) {
        if (const int id = shownQuestionId(); id > 0)
            rememberPosition(*place, id);
    }
    updateResumeState();
}

void StudyTools::updateResumeState() {
    m_resumeAction->setEnabled(lastPosition().has_value());
}

// The favourite is written to the bank first, then the cache and the star are brought into line
// with the new state.
void StudyTools::toggleFavourite() {
    const int id = shownQuestionId();
    auto s = store();
    if (!s || id <= 0)
        return;
    const bool on = !isStarred(id);
    s->setFavourite(id, on);
    if (on)
        m_starred.insert(id);
    else
        m_starred.remove(id);
    m_star->setChecked(on);
    m_star->setText(on ? kStarOn : kStarOff);
}

// `N2Click` sets up ordered practice first. The dataset is rebound and the caption is set after
// it, so this caption is the one `currentPlace` finds.
void StudyTools::enterFavourites() {
    auto s = store();
    if (!s)
        return;
    if (m_starred.isEmpty()) {
        msg::warning(QStringLiteral("收藏夹中还没有题目！点题号下的☆可收藏题目。"));
        return;
    }
    // The layout and the keys of ordered practice, on the starred questions.
    m_form->N2Click();
    // Closed and reopened on each entry so the list reflects the current favourites on the current
    // connection.
    m_favourites->close();
    m_favourites->setConnection(bankConnection());
    m_favourites->open();
    m_form->DataSource1->setDataSet(m_favourites);
    m_favourites->first();
    m_form->bsSkinGroupBox1->setTitle(favouritesCaption());
    m_form->GET_Test_ID();
}

// Runs the stored place's mode command, then locates the stored question. Setting `m_lastPlace`
// lets the `recordPosition` already scheduled by these moves count the located question as a move
// within the same place.
void StudyTools::resume() {
    const auto last = lastPosition();
    if (!last)
        return;
    switch (last->place) {
    case study::Place::Sequential:
        m_form->N2Click();
        break;
    case study::Place::Chapter:
        m_form->N3Click();
        break;
    case study::Place::Random:
        m_form->N4Click();
        break;
    case study::Place::ErrorReview:
        m_form->N7Click();
        break;
    case study::Place::Favourites:
        enterFavourites();
        break;
    }
    // The error book or the starred list may have lost the question, or be empty now.
    if (currentPlace() != last->place)
        return;
    Dataset* d = m_form->boundDataSet();
    if (!d->locate(kQuestionId, QString::number(last->questionId)))
        return;
    m_form->GET_Test_ID();
    if (last->place == study::Place::ErrorReview)
        m_form->bsSkinStdLabel6->setText(QString::number(d->recNo() + 1));
    m_lastPlace = last->place;
}

void StudyTools::openSearch() {
    // Inside a document page Ctrl+F belongs to the page guard; an exam is not left by a search.
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == m_form->wb1 || m_form->wb1->isAncestorOf(focus)))
        return;
    if (m_form->bsSkinTabControl1->tabIndex() == int(practice::Tab::Exam))
        return;
    Connection* conn = bankConnection();
    if (!conn)
        return;
    // The search index is loaded from the bank on the first search only.
    if (!m_search.isLoaded())
        m_search.load(conn->database());
    // The dialog is built once and reused; later calls only show it, focus the box and select its
    // text.
    if (!m_searchDialog) {
        m_searchDialog = new QDialog(m_form);
        m_searchDialog->setObjectName(QStringLiteral("searchDialog"));
        m_searchDialog->setWindowTitle(QStringLiteral("查找题目"));
        m_searchDialog->resize(520, 380);
        auto* layout = new QVBoxLayout(m_searchDialog);
        m_searchBox = new QLineEdit(m_searchDialog);
        m_searchBox->setObjectName(QStringLiteral("searchBox"));
        m_searchBox->setPlaceholderText(QStringLiteral("输入题号，或题目、选项、解析中的词"));
        m_searchBox->setClearButtonEnabled(true);
        m_searchResults = new QListWidget(m_searchDialog);
        m_searchResults->setObjectName(QStringLiteral("searchResults"));
        m_searchResults->setWordWrap(true);
        layout->addWidget(m_searchBox);
        layout->addWidget(m_searchResults);
        connect(m_searchBox, &QLineEdit::textChanged, this, [this] { guarded([this] { updateSearchResults(); }); });
        // Return activates the current result, or the first one if none is current, through the
        // same handler as a click.
        connect(m_searchBox, &QLineEdit::returnPressed, this, [this] {
            QListWidgetItem* item = m_searchResults->currentItem();
            if (!item && m_searchResults->count() > 0)
                item = m_searchResults->item(0);
            if (item)
                m_searchResults->itemActivated(item);
        });
        connect(m_searchResults, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
            const int id = item->data(Qt::UserRole).toInt();
            guarded([this, id] { openSearchHit(id); });
        });
    }
    m_searchDialog->show();
    m_searchDialog->raise();
    m_searchDialog->activateWindow();
    m_searchBox->setFocus();
    m_searchBox->selectAll();
}

// Each hit shows its id and question, with the chapter on a second line when it has one. The id is
// kept under `Qt::UserRole` for `openSearchHit`.
void StudyTools::updateSearchResults() {
    m_searchResults->clear();
    for (const study::SearchHit& hit : m_search.find(m_searchBox->text())) {
        QString text = QStringLiteral("第%1题  %2").arg(hit.questionId).arg(hit.question);
        if (!hit.chapter.isEmpty())
            text += QStringLiteral("\n        【%1】").arg(hit.chapter);
        auto* item = new QListWidgetItem(text, m_searchResults);
        item->setData(Qt::UserRole, hit.questionId);
    }
}

// Search hits open in sequential practice. If the id is not found, the dataset stays where
// `N2Click` left it.
void StudyTools::openSearchHit(int questionId) {
    if (m_searchDialog)
        m_searchDialog->hide();
    m_form->N2Click();
    if (m_form->boundDataSet()->locate(kQuestionId, QString::number(questionId)))
        m_form->GET_Test_ID();
}

// 0 means automatic removal is off, either because the option is unchecked or because there is no
// settings page.
int StudyTools::autoRemoveAfter() {
    const StudyOptions* page = studyPage();
    return page && page->autoRemoveBox->isChecked() ? page->autoRemoveCount->value() : 0;
}

// Returns true only when the question was removed from the error book. Example: with 3 needed, the
// third right answer in a row in error review reaches run 3, and the question is removed.
bool StudyTools::afterAnswer(bool right) {
    const int id = shownQuestionId();
    auto s = store();
    if (!s || id <= 0)
        return false;
    const bool review = currentPlace() == study::Place::ErrorReview;
    // Only error review builds a run; a wrong answer anywhere ends it.
    if (right && !review)
        return false;
    const int run = s->recordAnswer(id, right);
    const int needed = autoRemoveAfter();
    if (!right || needed == 0 || run < needed)
        return false;

    // As the remove button does, without asking: the next question takes the place.
    s->recordAnswer(id, false);
    DataModule* dm = objects().DataModule2;
    // The removed question's 1-based position. Example: removing the 3rd of 5 leaves 4 questions,
    // and stepping to position 3 shows the former 4th. Removing the 5th of 5 gives position 5 > 4,
    // so the list stays on the first question and the label shows 1.
    const int position = dm->ADOQuery2->recNo() + 1;
    ErrorBook(*dm).clear(id);
    m_form->Err_count();
    // When the book is now empty, there is nothing to move to, so the method returns without
    // navigating.
    if (m_form->Error_Total == 0)
        return true;
    Dataset* list = dm->ADOQuery2;
    list->first();
    if (position <= list->recordCount()) {
        for (int i = 1; i < position; ++i)
            list->next();
    } else {
        m_form->bsSkinStdLabel6->setText(QStringLiteral("1"));
    }
    m_form->GET_Test_ID();
    return true;
}
