/*
 * Reads each input as a rating file, which must give either content or a refusal. Accepted content
 * must hold exactly kRatingRowCount rows and a percentage from 0 to 100. It is then turned back
 * into lines and parsed again in memory, without a file, and must equal what was read.
 */
#include "fuzzsupport.h"
#include "results/ratingfile.h"
#include "results/ratingreader.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = fuzz::scratchPath(u"rater.prl"_s);
    fuzz::writeScratch(path, data, size);
    const results::RatingReadResult read = results::readRatingFile(path);
    fuzz::require(read.content.has_value() == read.refusal.isEmpty(),
                  "a read gives a content or a refusal, never both");
    if (!read.content)
        return 0;
    const results::RatingFileContent& content = *read.content;
    fuzz::require(content.rows.size() == results::kRatingRowCount, "a rating holds 50 rows");
    fuzz::require(content.percent >= 0 && content.percent <= 100, "a percentage is 0 to 100");
    // The reader is the writer's inverse: what it accepts is written again and reads the same.
    const QStringList lines =
        results::ratingFileLines({content.child, content.ratersName, content.dateOfScoring,
                                  QString::number(content.percent)},
                                 content.folder, content.rows.gridRows());
    const results::RatingReadResult reread = results::parseRatingLines(lines);
    fuzz::require(reread.content == read.content, "a rating written again reads back the same");
    return 0;
}
