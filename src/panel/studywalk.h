#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace panel {

// What the walk tells while it goes: a folder that could not be read (and is skipped), and how
// many folders it has walked so far, which may stop it by returning false.
struct WalkListener
{
    std::function<void(const QString& folder, const QString& reason)> unreadable;
    std::function<bool(qint64 foldersWalked)> walked;
};

// The child folders of a study, in the order of their paths by the program's collation.
struct StudyFolders
{
    // Absolute paths without a final "/".
    QStringList children;
    qint64 foldersWalked = 0;
    bool cancelled = false;
};

// Walks root and every folder below it: a folder holding at least one "*.prl" (a regular,
// non-hidden file; any case) is a child. Hidden folders are skipped and links to folders are not
// followed, so a link back up the tree makes no loop. Only the children's paths are kept, a few
// dozen bytes per child, because ordering them needs them all. Nothing when root itself cannot
// be read; reason then says why.
std::optional<StudyFolders> findChildFolders(const QString& root, const WalkListener& listener,
                                             QString* reason = nullptr);

} // namespace panel
