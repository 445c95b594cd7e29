#pragma once

#include "sound.h"

#include <QString>
#include <future>
#include <memory>

namespace platform {

// The player from its module, loaded apart from the program. The decoder and audio libraries it
// needs are many; loading them on a thread of their own once the main window is up keeps the
// program's start quick and the first Play prompt. A module that cannot be loaded leaves every
// play silent, like a machine without sound.
class LazySound : public Sound
{
public:
    explicit LazySound(QString modulePath);
    // Waits for a load still under way.
    ~LazySound() override;

    // Starts loading the module in the background; without it the first play loads it.
    void preload();

    void play(const QByteArray& image) override;

private:
    Sound* player();

    QString m_modulePath;
    std::future<std::unique_ptr<Sound>> m_loading;
    bool m_loaded = false;
    std::unique_ptr<Sound> m_player;
};

// The file name of the player module, which lies beside the program.
inline constexpr char kSoundModuleName[] = "libparl-sound.so";

// The function the module exports: a new player, owned by the caller.
inline constexpr char kMakeSoundSymbol[] = "parl_make_sound";
using MakeSound = Sound* (*)();

} // namespace platform
