/*
 * Turns the export dialog's chosen filter into a CSV flavour, adds a missing suffix to the chosen
 * path and tells the user through the platform's messages how a save ended.
 */
#include "exportsave.h"

using namespace Qt::StringLiterals;

namespace panel {

namespace {

const QString kCsvFilter = u"CSV (*.csv)"_s;
const QString kExcelCsvFilter = u"CSV for Excel (*.csv)"_s;

} // namespace

QStringList csvFilters()
{
    return {kCsvFilter, kExcelCsvFilter};
}

CsvFlavour csvFlavourOf(const QString& chosenFilter)
{
    // Only the exact Excel filter text gives Excel; any other text, an empty one included, gives
    // plain CSV.
    return chosenFilter == kExcelCsvFilter ? CsvFlavour::Excel : CsvFlavour::Plain;
}

QString withSuffix(const QString& path, const QString& suffix)
{
    // "a.CSV" with ".csv" stays as it is, while "a" becomes "a.csv".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

void reportSave(platform::Messages& messages, platform::SaveError error, const QString& savedText,
                const QString& path)
{
    switch (error) {
    case platform::SaveError::None:
        messages.show(savedText + u"\r\n"_s + path, platform::Messages::Icon::None);
        return;
    case platform::SaveError::Create:
        messages.show(u"Can't create file: \r\n"_s + path, platform::Messages::Icon::Critical);
        return;
    case platform::SaveError::Write:
        break;
    }
    messages.show(u"Can't write to file: \r\n"_s + path, platform::Messages::Icon::Critical);
}

} // namespace panel
