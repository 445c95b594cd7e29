#include "idinfo.h"

#include "platform/files.h"
#include "platform/pathtext.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace identification {

namespace {

// The header and the four labelled values.
constexpr qsizetype kLineCount = 5;

QString fieldLine(Field field, const QString& value)
{
    return paddedLabel(fieldLabel(field)) + value.trimmed();
}

QStringList idInfoLines(const IDRecord& record)
{
    return {u"===== IDInfo ====="_s, fieldLine(Field::ChildsName, record.childsName),
            fieldLine(Field::DateOfBirth, record.dateOfBirth),
            fieldLine(Field::ExaminersName, record.examinersName),
            fieldLine(Field::DateOfTest, record.dateOfTest)};
}

// The labels are not compared: whatever follows the first colon is the value, and a line
// without a colon is a value as a whole.
QString valueOf(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    return (colon < 0 ? line : line.mid(colon + 1)).trimmed();
}

IDInfoReadResult refused(const QString& text, const QString& path)
{
    return {std::nullopt, platform::withPath(text, path)};
}

} // namespace

QString fieldLabel(Field field)
{
    switch (field) {
    case Field::ChildsName:
        return u"Child's Name:"_s;
    case Field::DateOfBirth:
        return u"Date of Birth:"_s;
    case Field::ExaminersName:
        return u"Examiner's Name:"_s;
    case Field::DateOfTest:
        return u"Date of Test:"_s;
    }
    return {};
}

QString paddedLabel(const QString& label)
{
    return label.leftJustified(17);
}

QString idInfoPath(const QString& workingFolder)
{
    return workingFolder.trimmed() + u"idinfo.txt"_s;
}

std::optional<QString> missingFieldWarning(const IDRecord& record)
{
    if (record.childsName.trimmed().isEmpty())
        return u"Child's name is missing."_s;
    if (record.dateOfBirth.trimmed().isEmpty())
        return u"Date of Birth is missing."_s;
    if (record.examinersName.trimmed().isEmpty())
        return u"Examiner's name is missing."_s;
    if (record.dateOfTest.trimmed().isEmpty())
        return u"Date of Test is missing."_s;
    return std::nullopt;
}

std::optional<QString> saveIDInfoFile(const QString& path, const IDRecord& record)
{
    switch (platform::saveTextLines(path, idInfoLines(record))) {
    case platform::SaveError::None:
        return std::nullopt;
    case platform::SaveError::Create:
        return platform::withPath(u"Can't create IDinfo file: "_s, path);
    case platform::SaveError::Write:
        break;
    }
    return platform::withPath(u"Can't write to IDInfo file: "_s, path);
}

QString savedMessage(const QString& path)
{
    return platform::withPath(u"ID info has been saved to file: "_s, path);
}

IDInfoReadResult readIDInfoFile(const QString& path)
{
    // Only the five lines are read: whatever follows them, however large, is never looked at.
    platform::TextLineReader reader(path);
    if (!reader.open())
        return refused(u"Can't open IDInfo file: "_s, path);
    // A line too long to hold is a line that cannot be read.
    const auto nextLine = [&reader]() -> std::optional<QString> {
        std::optional<QString> line = reader.readLine();
        return reader.lineWasCut() ? std::nullopt : line;
    };
    const std::optional<QString> header = nextLine();
    if (!header)
        return refused(u"Can't read IDInfo file: "_s, path);
    if (!header->contains(u"IDInfo"_s, Qt::CaseSensitive))
        return refused(u"IFile not of IDInfo format: "_s, path);
    QStringList values;
    for (qsizetype i = 1; i < kLineCount; ++i) {
        const std::optional<QString> line = nextLine();
        // A file cut short would leave some fields from another child, so it is refused whole.
        if (!line)
            return refused(u"Can't read IDInfo file: "_s, path);
        values.append(valueOf(*line));
    }
    return {IDRecord{values[0], values[1], values[2], values[3]}, {}};
}

} // namespace identification
