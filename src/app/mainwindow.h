/*
 * Declares the main window, which is also the platform::StatusLine whose panels are numbered from
 * 1. Its menu commands reach the rest of the program only through its signals, which ParlApp
 * connects.
 */
#pragma once

#include "platform/statusline.h"

#include <QMainWindow>
#include <array>

class QAction;
class QLabel;
class QMenu;

namespace app {

// The program's only permanent window: the menus and the four status panels.
class MainWindow : public QMainWindow, public platform::StatusLine
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    QString panelText(int panel) const override;
    void setPanelText(int panel, const QString& text) override;

    void setOuterHeightTwips(int twips);
    void enableFolderCommands();
    int clientHeightTwips() const;

signals:
    void browseRequested();
    void sampleRequested();
    void checkRecordingsRequested();
    void identifyRequested();
    void rateRequested();
    void panelFolderRequested();
    void studyRequested();
    void helpRequested();
    void aboutRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildStatusLine();
    QAction* addCommand(QWidget* menu, const char* objectName, const QString& caption);

    // Kept so enableFolderCommands can turn them on later; null until buildMenus runs.
    QAction* m_checkRecordings = nullptr;
    QAction* m_identify = nullptr;
    QAction* m_rate = nullptr;
    QMenu* m_panel = nullptr;
    // The four status labels, null until buildStatusLine fills them.
    std::array<QLabel*, 4> m_panels{};
};

} // namespace app
