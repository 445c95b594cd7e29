#pragma once

#include "identification/idinfo.h"
#include "results/ratingfile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstring>
#include <optional>

namespace results {

// The four cells of a grid row as views: file name, word number, response, evaluation.
using GridRowView = std::array<QStringView, 4>;

// Plain comparisons, inline, for the few short texts of each of a study's many rows: Qt's own
// costs a call for each, and so does memcmp, which is worth it for longer texts only.
inline bool sameText(QStringView a, QStringView b)
{
    constexpr qsizetype kShort = 8;
    if (a.size() != b.size())
        return false;
    if (a.size() > kShort)
        return std::memcmp(a.data(), b.data(), std::size_t(a.size()) * sizeof(QChar)) == 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

inline bool isMarkedCorrect(const GridRowView& row)
{
    return row[3].size() == 1 && row[3][0] == u'C';
}

// The rows of a rating file as read: one text, and each cell a view into it. A panel reads
// thousands of cells, and copying each into a string of its own cost several times the reading.
// The text is never changed, so every copy of the rows shares it and its views stay valid.
class RatingRows
{
public:
    RatingRows() = default;
    // Rows whose cells are views into text.
    RatingRows(QString text, QList<GridRowView> rows);
    // The texts of rows, copied into one text of their own.
    RatingRows(const QList<GridRow>& rows);

    qsizetype size() const { return m_rows.size(); }
    const GridRowView& operator[](qsizetype i) const { return m_rows[i]; }
    using const_iterator = QList<GridRowView>::const_iterator;
    const_iterator begin() const { return m_rows.cbegin(); }
    const_iterator end() const { return m_rows.cend(); }

    QList<GridRow> gridRows() const;

    friend bool operator==(const RatingRows& a, const RatingRows& b)
    {
        return a.m_rows == b.m_rows;
    }

private:
    QString m_text;
    QList<GridRowView> m_rows;
};

// What a rating file holds, read back: the writer's header and its 50 rows.
struct RatingFileContent
{
    identification::IDRecord child;
    QString ratersName;
    QString dateOfScoring;
    int percent = 0;
    // The Directory line as written, a Windows path included.
    QString folder;
    RatingRows rows;

    bool operator==(const RatingFileContent&) const = default;
};

// The content, or why the file is not a rating file: the line and what was expected there.
struct RatingReadResult
{
    std::optional<RatingFileContent> content;
    QString refusal;
};

// The number of row lines a rating file holds: one per recording of a folder.
inline constexpr int kRatingRowCount = 50;

// A file larger than this is no rating file, whatever it holds: 50 rows of long names fit many
// times over, and nothing unbounded is ever read.
inline constexpr qint64 kMaxRatingFileBytes = 256 * 1024;

// Reads the lines of a rating file as the writer made them; refuses anything else.
RatingReadResult parseRatingLines(const QStringList& lines);

// Reads a regular file of at most kMaxRatingFileBytes, UTF-8 or Windows-1252, CR LF or LF, as
// the program's text file reader reads it. Header values that read the same as those of
// earlier, a rating of the same folder, are shared with it, not copied.
RatingReadResult readRatingFile(const QString& path, const RatingFileContent* earlier = nullptr);

// The target word of a recording's file name: between its second "_" and its first ".".
QString targetWordOf(const QString& fileName);
// The same as a view into fileName, for writers that only copy it.
QStringView targetWordIn(QStringView fileName);

} // namespace results
