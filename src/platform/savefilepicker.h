#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

struct SaveFileChoice
{
    // Empty when the user cancelled.
    QString path;
    // The filter the user chose, one of those offered.
    QString filter;
};

// The save dialog: where to write a new file, and in which of the offered kinds.
class SaveFilePicker
{
public:
    virtual ~SaveFilePicker() = default;
    virtual SaveFileChoice pickSaveFile(QWidget* owner, const QString& title,
                                        const QString& suggestedPath,
                                        const QStringList& filters) = 0;
};

} // namespace platform
