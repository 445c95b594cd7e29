#pragma once

#include "panel/folderpanel.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/savefilepicker.h"

#include <QDialog>
#include <QWidget>

class QTableWidget;

namespace panel {

struct PanelServices
{
    platform::Messages& messages;
    platform::Printer& printer;
    platform::SaveFilePicker& saveFilePicker;
};

// The chart of the panel, painted the same way as on paper.
class PanelChartView : public QWidget
{
public:
    PanelChartView(const FolderPanel& panel, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const FolderPanel& m_panel;
};

// "PARL - Panel": an examiner's window on a folder's panel of raters. It shows target words
// and evaluations, so it is opened from the main window only, never during a rating run.
class PanelForm : public QDialog
{
public:
    PanelForm(FolderPanel panel, const PanelServices& services, QWidget* parent = nullptr);

    const FolderPanel& panel() const { return m_panel; }

    // The commands of the window's buttons.
    void printSummary();
    void saveAsPdf();
    void exportCsv();

private:
    QWidget* identificationBox();
    QWidget* figuresBox();
    QWidget* tables();
    QWidget* buttons();
    // A save dialog offering filters; the chosen path ends in suffix. Empty when cancelled.
    platform::SaveFileChoice chooseFile(const QString& title, const QString& suffix,
                                        const QStringList& filters);

    FolderPanel m_panel;
    PanelServices m_services;
};

// A read-only table of text cells with its column titles.
QTableWidget* textTable(const QStringList& columns, const QList<QStringList>& rows,
                        const QString& objectName);

} // namespace panel
