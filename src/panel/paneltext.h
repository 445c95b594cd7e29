#pragma once

#include "panel/folderpanel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The texts the panel window and its printout show: one source, so both say the same.
namespace panel {

// One decimal; "-" for a figure that cannot be computed.
QString percentText(std::optional<double> value);
// Two decimals; "-" for a figure that cannot be computed.
QString coefficientText(std::optional<double> value);

struct FigureLine
{
    QString label;
    QString value;
};

QList<FigureLine> figureLines(const PanelFigures& figures);

// Column titles and cells of the raters' table.
QStringList raterColumns();
QStringList raterCells(const PanelRater& rater);

// Column titles and cells of the recordings' table, row from 1.
QStringList recordingColumns();
QStringList recordingCells(int row, const RecordingSummary& recording, int raterCount);

QStringList setAsideColumns();
QStringList setAsideCells(const SetAside& file);

// The four identification fields with their labels, and where they come from.
QList<FigureLine> identificationLines(const FolderPanel& panel);
QString identificationSource(const FolderPanel& panel);

} // namespace panel
