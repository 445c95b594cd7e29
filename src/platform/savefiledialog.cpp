/*
 * Asks where to save a new file through Qt's standard save dialog, and returns the chosen path
 * with the chosen filter.
 */
#include "savefiledialog.h"

#include <QFileDialog>

namespace platform {

SaveFileChoice SaveFileDialog::pickSaveFile(QWidget* owner, const QString& title,
                                            const QString& suggestedPath,
                                            const QStringList& filters)
{
    // The first offered filter starts selected, or none when the list is empty; the dialog then
    // writes the user's pick back into it.
    QString filter = filters.value(0);
    const QString path = QFileDialog::getSaveFileName(owner, title, suggestedPath,
                                                      filters.join(QStringLiteral(";;")), &filter);
    return {path, filter};
}

} // namespace platform
