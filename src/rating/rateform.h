#pragma once

#include "grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/sound.h"
#include "rating/ratelayout.h"
#include "rating/ratingrun.h"
#include "rating/waves.h"
#include "session/session.h"
#include "wordlists/wordlists.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace grid {
class TableControl;
}

namespace rating {

// The rating window: the grid of recordings on the left, the Play panel with the word list, the
// Score button and the rated count on the right. The grid is a view of the rating run, whose
// rows it shows; the current cell, the selection and the top row are the window's own. Closing
// it with its close box destroys it; the run and the recordings in Waves stay held.
class RateForm : public QDialog
{
    Q_OBJECT

public:
    RateForm(const wordlists::WordLists& wordLists, Waves& waves, RatingRun& run,
             platform::Messages& messages, platform::Sound& sound, const session::Session& session,
             QWidget* parent = nullptr);

    // How loading the recordings of the working folder ended.
    enum class Loading
    {
        // The run is new: its rows in the grid, its recordings in Waves.
        Loaded,
        // The folder was refused with its message: the run and the grid keep what they had.
        Refused,
        // The user cancelled the reading: nothing is held, the run and the grid are as they were.
        Cancelled
    };
    // Lists, checks and loads the recordings of the working folder into a new run, the grid and
    // Waves; progress shows the reading when it takes a while.
    Loading LoadFileList(ReadingProgress* progress = nullptr);
    // Shows the run's responses as they now stand, the rated count and Score, and highlights row.
    void showRunAt(int row);
    void UnloadWaves();
    void HideColumns();
    void HighlightCurrentRow();
    void fillWordlistList(int listno);

    grid::GridModel& gridModel() { return m_grid; }
    const RateLayout& layoutTwips() const { return m_layout; }

    // Called by Score with the intelligibility percentage as text.
    void setScoreHandler(std::function<void(const QString& intelText)> handler);
    // Offers Score again, for a results window that could not finish.
    void enableScore();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void orderTabs();
    void load();
    void writeHeadings();
    void placeControls();
    void fillGrid();
    void showAnswer(int row);
    void showRatedCount(int count);

    void moveToRow(int row);
    void followScrollBar(int value);
    void play();
    void playWithoutInput(const QByteArray& image);
    void offerWordList();
    void closeWordList();
    void pick(QListWidgetItem* item);
    void score();

    const wordlists::WordLists& m_wordLists;
    Waves& m_waves;
    RatingRun& m_run;
    platform::Messages& m_messages;
    platform::Sound& m_sound;
    const session::Session& m_session;

    grid::GridModel m_grid;
    RateLayout m_layout;
    std::function<void(const QString&)> m_scoreHandler;

    grid::TableControl* m_gridView = nullptr;
    QScrollBar* m_gridScroll = nullptr;
    QFrame* m_playPanel = nullptr;
    QPushButton* m_playButton = nullptr;
    QToolButton* m_upButton = nullptr;
    QToolButton* m_downButton = nullptr;
    QListWidget* m_wordList = nullptr;
    QPushButton* m_scoreButton = nullptr;
    QLabel* m_ratedLabel = nullptr;
    QLabel* m_label2 = nullptr;
};

} // namespace rating
