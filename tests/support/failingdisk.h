#pragma once

#include <QStringList>
#include <functional>

// Saving on storage that fails, through a library preloaded into the test program that makes
// chosen steps of file operations fail with EIO under one folder.
namespace failingdisk {

// Starts the test program again with the library preloaded, unless it already is; the first
// thing a suite's main calls.
void preloadShim(char** argv);

// Runs what in a forked child in which steps fail under folder, and returns the lines it
// reported. steps, separated by commas: create, write, fdatasync, close, rename, link, dirsync;
// noswap for a file system that cannot swap names, slowwrite for writes cut short or
// interrupted, killedatrename for a crash between a save's last steps. The test program itself
// is not touched.
QStringList inChildFailing(const QString& folder, const QString& steps,
                           const std::function<QStringList()>& what);

// Lets the file system work again, in the child.
void heal();

} // namespace failingdisk
