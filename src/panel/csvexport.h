#pragma once

#include "panel/folderpanel.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The long-format CSV of rating files: one row per rating file and recording, RFC 4180, UTF-8.
namespace panel {

// The header line, ended by CR LF.
QByteArray csvHeaderLine();

// One line of fields in UTF-8, separated by commas and ended by CR LF; a field is quoted when it
// holds a comma, a quote, a CR or a LF, its inner quotes doubled.
QByteArray csvLine(const QStringList& fields);

// Whole months from date of birth to date of test when both read as mm/dd/yyyy and the test is
// not before the birth.
std::optional<int> ageInMonths(const QString& dateOfBirth, const QString& dateOfTest);

// What a run's record kept of one row, as written; empty when it was not there.
struct RunRow
{
    QString file;
    QString plays;
    QString responseMs;
    QString pickedAt;
};

// Run records by the lower-case hex SHA-256 of the rating file they closed with, each its rows by
// row number. Records that cannot be read are left out.
using RunRecords = QHash<QString, QHash<int, RunRow>>;

// The records in the folder's ".parl/runs/*.jsonl".
RunRecords readRunRecords(const QString& folder);

// The rows of the folder's panel, each ended by CR LF, without the header: a study appends
// folder after folder under one header.
QByteArray folderCsvRows(const FolderPanel& panel);

enum class CsvFlavour
{
    Plain,
    // With a UTF-8 byte order mark, which spreadsheet programs need to read UTF-8.
    Excel
};

// The whole file of one folder.
QByteArray folderCsv(const FolderPanel& panel, CsvFlavour flavour);

} // namespace panel
