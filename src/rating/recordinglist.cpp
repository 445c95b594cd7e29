/*
 * Turns a working folder into the ordered list of recordings to rate, or refuses it. The folder
 * must hold exactly kRecordingCount "*.wav" files; the names are then sorted and checked one by
 * one, and the first failing name ends the listing. Each refusal except a blank folder shows a
 * message.
 */
#include "recordinglist.h"

#include "platform/collation.h"
#include "platform/files.h"
#include "wavfilename.h"

using namespace Qt::StringLiterals;

namespace rating {

std::optional<QString> recordingCountProblem(qsizetype count)
{
    // Zero is tested first, so an empty folder gets its own message rather than "too few".
    if (count == 0)
        return u"No .wav files in directory"_s;
    if (count < kRecordingCount)
        return u"Too few .wav files in directory"_s;
    if (count > kRecordingCount)
        return u"Too many .wav files in directory"_s;
    return std::nullopt;
}

std::optional<RecordingList> listRecordings(const QString& workingFolder,
                                            const wordlists::WordLists& wordLists,
                                            platform::Messages& messages)
{
    RecordingList list{workingFolder.trimmed(), {}};
    // A folder that is blank or only whitespace is refused without a message.
    if (list.folder.isEmpty())
        return std::nullopt;

    list.names = platform::listMatchingFiles(list.folder, u"*.wav"_s);
    if (const std::optional<QString> refusal = recordingCountProblem(list.names.size())) {
        messages.show(*refusal, platform::Messages::Icon::Critical);
        return std::nullopt;
    }

    // Sorting comes before the checks, so names are checked, and a bad one found, in rating order.
    platform::sortLikeListBox(list.names);
    for (const QString& name : std::as_const(list.names)) {
        if (!IsValidWavFilename(name, wordLists, messages))
            return std::nullopt;
    }
    return list;
}

} // namespace rating
