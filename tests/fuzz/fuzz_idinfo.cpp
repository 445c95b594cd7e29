/*
 * Writes each fuzz input to a scratch file and reads it as an identification file, which must
 * yield exactly one of a record or a failure. An accepted record is saved to a second scratch file
 * and read again, and the two records must compare equal.
 */
#include "fuzzsupport.h"
#include "identification/idinfo.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The static paths are made once per process; each input overwrites the same file.
    static const QString path = fuzz::scratchPath(u"idinfo.txt"_s);
    static const QString copyPath = fuzz::scratchPath(u"copy.txt"_s);
    fuzz::writeScratch(path, data, size);
    const identification::IDInfoReadResult read = identification::readIDInfoFile(path);
    fuzz::require(read.record.has_value() == read.failure.isEmpty(),
                  "a read gives a record or a failure, never both");
    if (!read.record)
        return 0;
    // Fields are single trimmed lines, so what was read is saved and read back unchanged.
    fuzz::require(!identification::saveIDInfoFile(copyPath, *read.record), "the record saves");
    const identification::IDInfoReadResult reread = identification::readIDInfoFile(copyPath);
    fuzz::require(reread.record == read.record, "a saved record reads back the same");
    return 0;
}
