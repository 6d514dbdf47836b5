#pragma once
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "study/QuestionSearch.h"
#include "settings/StudySettings.h"
#include "study/StudyStore.h"

class MainForm;
class Dataset;
class QAction;
class QDialog;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// The learner's study aids beside the practice modes: a star per question and the starred
// list, going back to where practice stopped, and finding a question. Built into the main
// window after its own controls; it only adds controls and reacts to the window's moves.
class StudyTools : public QObject {
    Q_OBJECT
public:
    explicit StudyTools(MainForm* form);
    ~StudyTools() override;

    static QString favouritesCaption(); // 收藏夹

    void toggleFavourite();
    void enterFavourites();
    void resume();
    void openSearch();
    void openSearchHit(int questionId);
    // After a practice answer to the shown question. True when a right answer in error review
    // made the question leave the book (the view then shows the one after it).
    bool afterAnswer(bool right);
    // How many right answers in a row take a question out of the book; 0 while that is off.
    static int autoRemoveAfter();
    void readAloud();
    // The question and its options in the larger size when the settings ask for it, each
    // stepped down as far as needed to stay inside the panel.
    void applyTextSize();
    static bool bigText();
    // Document zoom in steps from the pages' own size (each step one point).
    int documentZoom() const { return m_zoom; }
    void setDocumentZoom(int steps);
    // Reports a change of zoom, so the window can keep it.
    std::function<void(int)> onZoomChanged;
    // Asks the speaker whether it can speak; without a voice the control says why and rests.
    void checkVoice();
    // Follows the settings dialog's study page once all the program's objects exist.
    void connectOptions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeZoomButtons();
    void zoomPage();
    void onViewChanged();
    void recordPosition();
    std::optional<study::Place> currentPlace() const;
    std::optional<study::StudyStore> store();
    // The star and the last place are kept here as well as in the bank, so that moving from
    // question to question reads nothing from it; places reach it a moment later, in order.
    bool isStarred(int questionId);
    std::optional<study::Position> lastPosition();
    void rememberPosition(study::Place place, int questionId);
    void writePositions();
    int shownQuestionId() const;
    void updateResumeState();
    void updateSearchResults();

    MainForm* m_form;
    QToolButton* m_star;
    QAction* m_resumeAction;
    QAction* m_favouritesAction;
    QAction* m_searchAction;
    QPushButton* m_resumeButton;
    QToolButton* m_readButton;
    QAction* m_readAction;
    QToolButton* m_zoomIn;
    QToolButton* m_zoomOut;
    // The watched view, kept here: while the window is torn down its children still send events,
    // and the window is no longer a MainForm by then.
    QObject* m_view = nullptr;
    QObject* m_viewport = nullptr;
    int m_zoom = 0;
    bool m_sizedBig = false;
    bool m_optionsConnected = false;
    Dataset* m_favourites;
    QDialog* m_searchDialog = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QListWidget* m_searchResults = nullptr;
    study::QuestionSearch m_search;
    QString m_tablesFor; // the work file the tables were made sure of, and the cache read from
    QSet<int> m_starred;
    std::optional<study::Position> m_last;
    QList<study::Position> m_unwritten; // oldest first, one per place
    QTimer m_positionWriter;
    bool m_closingWatched = false;
    // The place of the previous move: a move within the same place is the learner's own,
    // the first one in a new place is where that mode starts, and is not remembered.
    std::optional<study::Place> m_lastPlace;
    bool m_recordPending = false;
};
