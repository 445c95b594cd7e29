/*
 * The save-file picker that shows Qt's standard save dialog to the user.
 */
#pragma once

#include "savefilepicker.h"

namespace platform {

class SaveFileDialog : public SaveFilePicker
{
public:
    SaveFileChoice pickSaveFile(QWidget* owner, const QString& title, const QString& suggestedPath,
                                const QStringList& filters) override;
};

} // namespace platform
