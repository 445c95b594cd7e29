#pragma once

#include "panel/study.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace panel {

// What the study window shows.
struct StudyResult
{
    QString root;
    QList<StudyChild> children;
    StudyFigures figures;
    // Folders that could not be read and files set aside, each with its reason.
    QStringList problems;
};

// After this long a walk shows its progress window.
inline constexpr int kProgressDelayMs = 500;

// Runs the study of root on a worker thread while the windows keep painting; a walk that takes
// longer than kProgressDelayMs shows a progress window with Cancel. Nothing when cancelled or
// when root cannot be read (reason then says why).
std::optional<StudyResult> runStudyInBackground(const QString& root, QWidget* owner,
                                                QString* reason);

} // namespace panel
