/*
 * Sets up the Qt application, builds the concrete platform services and hands them, with the
 * word-list file, the program folder and the per-user data folder, to app::ParlApp. The message
 * boxes get the main window as owner only once ParlApp exists. If start fails the program returns
 * 1 before the event loop.
 */
#include "app/parlapp.h"
#include "platform/desktop.h"
#include "platform/lazydecoder.h"
#include "platform/lazysound.h"
#include "platform/qtprinter.h"
#include "platform/savefiledialog.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("parl"));
    QApplication::setDesktopFileName(QStringLiteral("parl"));

    platform::MessageBoxes messages;
    platform::FolderDialog folderPicker;
    platform::HelpWindow helpViewer;
    platform::SystemClock clock;
    platform::ExecModal modal;
    // The sound player and the wave decoder are both given the same module path beside the
    // executable.
    platform::LazySound sound(QApplication::applicationDirPath() + u'/' +
                              QLatin1StringView(platform::kSoundModuleName));
    platform::QtPrinter printer;
    platform::LazyWaveDecoder decoder(QApplication::applicationDirPath() + u'/' +
                                      QLatin1StringView(platform::kSoundModuleName));

    platform::SaveFileDialog saveFileDialog;

    app::ParlApp parl({messages, folderPicker, helpViewer, clock, modal, sound, printer, decoder,
                       saveFileDialog},
                      {QStringLiteral(PARL_WORDLISTS_FILE), QApplication::applicationDirPath(),
                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)});
    messages.setOwner(&parl.mainWindow());
    if (!parl.start())
        return 1;
    // Preloading waits until start has succeeded, so a failed start never touches the sound
    // module.
    sound.preload();
    return QApplication::exec();
}
