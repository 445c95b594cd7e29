#pragma once

#include "platform/messages.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>

namespace wordlists {

constexpr int MAXLISTNUM = 50;
constexpr int MAXITEMNUM = 12;

// The word list table: lists 1..MAXLISTNUM by items 1..MAXITEMNUM, read once at start-up.
class WordLists
{
public:
    // The word of a cell; empty for an empty cell and for any index outside the table.
    QString word(int list, int item) const;
    void setWord(int list, int item, const QString& word);

    // The number of items shown per list; readers must still stop at MAXITEMNUM.
    int itemsPerList() const { return m_itemsPerList; }
    void setItemsPerList(int count) { m_itemsPerList = count; }

    // Items 1..min(itemsPerList, MAXITEMNUM) of a list, empty words included.
    QStringList shownItems(int list) const;

    // Whether any cell, lower-cased, equals loweredWord. Every recording name of a folder is
    // looked up here, so the cells' lower-cased words are counted once, when they are set.
    bool holdsLowered(const QString& loweredWord) const;

private:
    using Cells = std::array<std::array<QString, MAXITEMNUM>, MAXLISTNUM>;
    Cells m_cells;
    // How many cells hold each lower-cased word, the empty word of the empty cells included.
    QHash<QString, int> m_loweredCounts{{QString(), MAXLISTNUM* MAXITEMNUM}};
    int m_itemsPerList = 0;
};

struct LoadResult
{
    bool ok = false;
    // The main window's new outer height in twips, when the load decides it.
    std::optional<int> windowHeightTwips;
};

// Reads the word list file at path into table, showing the failure message itself.
LoadResult LoadWordLists(const QString& path, WordLists& table, platform::Messages& messages);

} // namespace wordlists
