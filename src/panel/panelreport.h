#pragma once

#include "panel/folderpanel.h"

#include <QByteArray>

class QPagedPaintDevice;

namespace panel {

// Paints the panel summary on the device's pages: identification, chart, figures, raters,
// the files left out and the recordings. False when the device cannot be painted on.
bool paintPanelReport(QPagedPaintDevice& device, const FolderPanel& panel);

// The summary as a PDF document of A4 pages; empty when it cannot be made.
QByteArray panelReportPdf(const FolderPanel& panel);

} // namespace panel
