#pragma once

#include "csvexport.h"
#include "platform/files.h"
#include "platform/messages.h"

#include <QString>
#include <QStringList>

// What the panel and the study windows share when they save an examiner's file.
namespace panel {

// The file types an export offers: plain CSV, and CSV with a byte order mark for spreadsheets.
QStringList csvFilters();
CsvFlavour csvFlavourOf(const QString& chosenFilter);

// path with suffix added unless it already ends in it, whatever the case.
QString withSuffix(const QString& path, const QString& suffix);

// Tells how a save ended: savedText and the path, or the step that failed with the path.
void reportSave(platform::Messages& messages, platform::SaveError error, const QString& savedText,
                const QString& path);

} // namespace panel
