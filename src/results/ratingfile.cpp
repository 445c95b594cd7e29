/*
 * Builds the text of a rating file and the names it is saved under. The header holds six labelled
 * values, the intelligibility percentage and the folder, then a column heading and a 44-dash rule;
 * after it comes one fixed-column line per grid row. The trimmed folder and rater's name give the
 * file's path and, with the time of replacement, where a replaced file is kept. isPlainFileName
 * vets a rater's name before either is used.
 */
#include "ratingfile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace results {

namespace {

constexpr qsizetype kFileWidth = 21;
const QString kExtension = u".prl"_s;
const QString kReplacedTimeFormat = u"yyyy-MM-dd'T'HH-mm-ss"_s;
// A blank, then the time of replacement in kReplacedTimeFormat.
constexpr qsizetype kReplacedTimeBytes = 20;
constexpr qsizetype kResponseWidth = 10;

// Pads to the column width; a longer text stays whole and keeps one blank before the next column.
QString column(const QString& text, qsizetype width)
{
    // For example, "ab" at width 10 becomes "ab" and eight blanks, while a 12-character name at
    // width 10 becomes the name and one blank, so later columns shift right.
    return text.size() > width ? text + u' ' : text.leftJustified(width);
}

QString rowLine(const GridRow& row)
{
    // The word number is not padded; the blank after it separates it from the response, and the
    // evaluation ends the line.
    return column(row[0], kFileWidth) + row[1] + u' ' + column(row[2], kResponseWidth) + row[3];
}

QString headerLine(const QString& label, const QString& value)
{
    return u"# "_s + identification::paddedLabel(label) + value;
}

bool isForbiddenInFileName(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return forbidden.contains(c) || c.category() == QChar::Other_Control;
}

} // namespace

QStringList ratingFileLines(const RatingHeader& header, const QString& folder,
                            const QList<GridRow>& rows)
{
    using identification::Field;
    using identification::fieldLabel;
    QStringList lines = {
        headerLine(fieldLabel(Field::ChildsName), header.child.childsName.trimmed()),
        headerLine(fieldLabel(Field::DateOfBirth), header.child.dateOfBirth.trimmed()),
        headerLine(fieldLabel(Field::ExaminersName), header.child.examinersName.trimmed()),
        headerLine(fieldLabel(Field::DateOfTest), header.child.dateOfTest.trimmed()),
        headerLine(u"Rater's Name:"_s, header.ratersName.trimmed()),
        headerLine(u"Date of Scoring:"_s, header.dateOfScoring),
        u"* Intelligibility: "_s + header.intelText.trimmed() + u'%',
        u"Directory: "_s + folder.trimmed(),
        u"File               Word Rating    Evaluation"_s,
        QString(44, u'-'),
    };
    for (const GridRow& row : rows)
        lines.append(rowLine(row));
    return lines;
}

QString ratingFilePath(const QString& folder, const QString& ratersName)
{
    return folder.trimmed() + ratersName.trimmed() + kExtension;
}

platform::ReplacedCopy replacedRatingFile(const QString& folder, const QString& ratersName,
                                          const QDateTime& when)
{
    // The history folder is joined to the folder with no separator, as the path in ratingFilePath
    // is, so folder must already end in one.
    return {folder.trimmed() + u".parl/replaced"_s,
            ratersName.trimmed() + u' ' + when.toString(kReplacedTimeFormat), kExtension};
}

bool isPlainFileName(const QString& name)
{
    // "." and ".." start with a dot too.
    if (name.isEmpty() || name.startsWith(u'.'))
        return false;
    // Room is kept for whichever addition is longer: the temporary file's, or the kept copy's
    // blank, time and suffix. The name is counted in UTF-8 bytes, since the limit is in bytes.
    const qsizetype added = std::max(platform::kTemporaryNameExtraBytes,
                                     kReplacedTimeBytes + platform::kReplacedCopySuffixBytes);
    return (name + kExtension).toUtf8().size() + added <= platform::kMaxFileNameBytes &&
           std::none_of(name.cbegin(), name.cend(), isForbiddenInFileName);
}

} // namespace results
