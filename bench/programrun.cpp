// One rating run made like the program itself: it links no sound library, and its player module
// is loaded as the program loads it. Prints one figure.
//
// Usage: parl_bench_program MODE WORDLISTS FOLDER
//   first-play  the first Play's latency, in milliseconds (FOLDER of one-frame recordings)
//   peak        the peak resident memory of start-up, Rate and one Play, in MiB

#include "measures.h"
#include "platform/lazysound.h"
#include "recordings.h"
#include "session.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

int firstPlay(bench::Session& session, platform::LazySound& player)
{
    if (!session.open())
        return 1;
    // As the program does once its window is up. A rater's first Play comes seconds later;
    // a fifth of one stands for that here.
    player.preload();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!session.rate())
        return 1;
    std::printf("%f\n", session.clickPlay() - bench::playTailMs(bench::kRate));
    return 0;
}

int peak(bench::Session& session, platform::LazySound& player)
{
    if (!session.open())
        return 1;
    player.preload();
    if (!session.rate())
        return 1;
    session.clickPlay();
    std::printf("%f\n", bench::peakResidentMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    }
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    platform::LazySound player(QApplication::applicationDirPath() + u'/' +
                               QLatin1StringView(platform::kSoundModuleName));
    bench::Session session(arguments[2], arguments[3], player);
    const int failed = arguments[1] == u"first-play" ? firstPlay(session, player)
                       : arguments[1] == u"peak"     ? peak(session, player)
                                                     : 2;
    return failed != 0 || session.messagesShown() != 0 ? 1 : 0;
}
