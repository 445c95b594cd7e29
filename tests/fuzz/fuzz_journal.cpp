/*
 * Parses each input as a journal twice, once from memory and once from a file, and requires both
 * to give the same verdict. An accepted journal must name only rows within its recordings; it is
 * then written again, header line and pick lines, and parsed a second time.
 */
#include "fuzzsupport.h"
#include "rating/journal.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = fuzz::scratchPath(u"journal.jsonl"_s);
    // A non-owning view over the fuzzer's buffer, used before the same bytes are written to disk.
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<rating::Journal> parsed = rating::parseJournal(bytes);
    fuzz::writeScratch(path, data, size);
    const std::optional<rating::Journal> read = rating::readJournal(path);
    fuzz::require(parsed.has_value() == read.has_value(), "the file reads as its bytes parse");
    if (!parsed)
        return 0;
    for (const rating::RecordedPick& pick : parsed->picks)
        fuzz::require(pick.row >= 1 && pick.row <= parsed->header.recordings.size(),
                      "every pick names a row of the run");
    // What was read is written again as the journal of a run and reads back the same.
    QByteArray again = rating::journalHeaderLine(parsed->header);
    for (const rating::RecordedPick& pick : parsed->picks)
        again += rating::journalPickLine(pick, u"C"_s);
    const std::optional<rating::Journal> reread = rating::parseJournal(again);
    fuzz::require(reread.has_value(), "a journal that was read can be written and read again");
    fuzz::require(reread->header.ratesTheSameAs(parsed->header), "the recordings read back");
    fuzz::require(reread->picks.size() == parsed->picks.size(), "every pick reads back");
    return 0;
}
