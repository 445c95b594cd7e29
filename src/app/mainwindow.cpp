/*
 * Builds the main window: menus of QActions whose triggered signals are re-emitted as MainWindow's
 * own signals, and a status bar of four labels reached by panel numbers from 1. Commands that need
 * a working folder start disabled until enableFolderCommands. Place and size come from designed
 * twips converted to pixels, and closing the window quits the application.
 */
#include "mainwindow.h"

#include "platform/twips.h"
#include "programicon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace app {

namespace {

// The designed place and size in twips; ParlApp::start may later change the height through
// setOuterHeightTwips.
constexpr int kLeftTwips = 2310;
constexpr int kTopTwips = 1530;
constexpr int kWidthTwips = 7335;
constexpr int kHeightTwips = 975;

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("PARL - Parlometer"));
    setWindowIcon(programIcon());
    buildMenus();
    buildStatusLine();
    setGeometry(platform::twipsToPixels(kLeftTwips, kTopTwips, kWidthTwips, kHeightTwips));
}

void MainWindow::buildMenus()
{
    QMenu* browse = menuBar()->addMenu(QStringLiteral("&Browse"));
    browse->setObjectName(QStringLiteral("BrowseMenu"));
    // Each menu command is forwarded as a signal, leaving the work to whoever connects it.
    connect(addCommand(browse, "BrowseBrowseMenu", QStringLiteral("&Browse")), &QAction::triggered,
            this, &MainWindow::browseRequested);
    connect(addCommand(browse, "BrowseSampleMenu", QStringLiteral("&Sample")), &QAction::triggered,
            this, &MainWindow::sampleRequested);
    m_checkRecordings = addCommand(browse, "BrowseCheckMenu", QStringLiteral("&Check recordings"));
    connect(m_checkRecordings, &QAction::triggered, this, &MainWindow::checkRecordingsRequested);
    // Disabled until enableFolderCommands, which ParlApp calls once a working folder is chosen.
    m_checkRecordings->setEnabled(false);
    browse->addSeparator();
    // Exit quits the application directly, with no signal for ParlApp.
    connect(addCommand(browse, "BrowseExitMenu", QStringLiteral("E&xit")), &QAction::triggered,
            qApp, &QApplication::quit);

    m_identify = addCommand(menuBar(), "IdentifyMenu", QStringLiteral("&Identify"));
    connect(m_identify, &QAction::triggered, this, &MainWindow::identifyRequested);
    m_rate = addCommand(menuBar(), "RateMenu", QStringLiteral("&Rate"));
    connect(m_rate, &QAction::triggered, this, &MainWindow::rateRequested);
    // Identify and Rate sit on the menu bar itself and also wait for a working folder.
    m_identify->setEnabled(false);
    m_rate->setEnabled(false);

    m_panel = menuBar()->addMenu(QStringLiteral("&Panel"));
    m_panel->setObjectName(QStringLiteral("PanelMenu"));
    m_panel->menuAction()->setObjectName(QStringLiteral("PanelMenuAction"));
    connect(addCommand(m_panel, "PanelFolderMenu", QStringLiteral("&Folder")),
            &QAction::triggered, this, &MainWindow::panelFolderRequested);
    connect(addCommand(m_panel, "PanelStudyMenu", QStringLiteral("&Study...")),
            &QAction::triggered, this, &MainWindow::studyRequested);
    // Disabling the Panel menu disables both its commands until a folder is chosen.
    m_panel->setEnabled(false);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    connect(addCommand(help, "HelpHelpMenu", QStringLiteral("&Help")), &QAction::triggered, this,
            &MainWindow::helpRequested);
    connect(addCommand(help, "HelpAboutMenu", QStringLiteral("&About")), &QAction::triggered, this,
            &MainWindow::aboutRequested);
}

// Taking a QWidget lets the same helper add to the menu bar and to menus; each action is parented
// to the window, not the menu.
QAction* MainWindow::addCommand(QWidget* menu, const char* objectName, const QString& caption)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(objectName));
    menu->addAction(action);
    return action;
}

void MainWindow::buildStatusLine()
{
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("PARLStatus"));
    status->setSizeGripEnabled(false);
    // One label per slot of m_panels, named PARLStatusPanel1 to PARLStatusPanel4.
    for (int i = 0; i < int(m_panels.size()); ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("PARLStatusPanel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(8);
        panel->setTextFormat(Qt::PlainText);
        status->addWidget(panel);
        m_panels[i] = panel;
    }
}

QString MainWindow::panelText(int panel) const
{
    // Panels are numbered from 1; 0 or anything above 4 gives an empty string, and setPanelText
    // ignores such numbers.
    return panel >= 1 && panel <= int(m_panels.size()) ? m_panels[panel - 1]->text() : QString();
}

void MainWindow::setPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= int(m_panels.size()))
        m_panels[panel - 1]->setText(text);
}

// The given height is the outer one: the frame is subtracted so that the frame plus the client
// fits it. Example: with a frame of 30 pixels and twips converting to 80 pixels, the client is
// resized to 50.
void MainWindow::setOuterHeightTwips(int twips)
{
    const int frame = frameGeometry().height() - height();
    resize(width(), platform::twipsToPixels(twips) - frame);
}

void MainWindow::enableFolderCommands()
{
    m_checkRecordings->setEnabled(true);
    m_identify->setEnabled(true);
    m_rate->setEnabled(true);
    m_panel->setEnabled(true);
}

int MainWindow::clientHeightTwips() const
{
    // height() excludes the frame, so this is the client height, which AboutBox uses to centre
    // itself.
    return platform::pixelsToTwips(height());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program at once, whatever other windows are open.
    event->accept();
    QApplication::quit();
}

} // namespace app
