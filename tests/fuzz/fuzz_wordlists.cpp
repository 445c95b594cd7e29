/*
 * Loads each input as a word-list file; a failed load must show exactly one message and a good one
 * none. The table is checked after every load, failed or not: each list shows at most MAXITEMNUM
 * items, and each cell is a trimmed single line.
 */
#include "fuzzsupport.h"
#include "wordlists/wordlists.h"

using namespace Qt::StringLiterals;

namespace {

// A cell holds a trimmed line of the file or nothing.
bool isStoredLine(const QString& word)
{
    // An empty cell passes too, as it equals its trimmed self.
    return word == word.trimmed() && !word.contains(u'\n');
}

void checkTable(const wordlists::WordLists& table)
{
    // Lists and items are numbered from 1, up to MAXLISTNUM and MAXITEMNUM.
    for (int list = 1; list <= wordlists::MAXLISTNUM; ++list) {
        fuzz::require(table.shownItems(list).size() <= wordlists::MAXITEMNUM,
                      "a list shows at most MAXITEMNUM items");
        for (int item = 1; item <= wordlists::MAXITEMNUM; ++item)
            fuzz::require(isStoredLine(table.word(list, item)), "a cell holds a trimmed line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = fuzz::scratchPath(u"wordlists.txt"_s);
    fuzz::writeScratch(path, data, size);
    wordlists::WordLists table;
    fuzz::CountingMessages messages;
    const wordlists::LoadResult result = wordlists::LoadWordLists(path, table, messages);
    fuzz::require(messages.shown == (result.ok ? 0 : 1),
                  "a failed load shows one message, a good one none");
    // The table is checked even after a failed load, so a failure may not leave untrimmed or
    // multi-line cells.
    checkTable(table);
    return 0;
}
