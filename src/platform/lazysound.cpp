/*
 * Loads the player once, in the background after preload or on the first play, and keeps the
 * result. A module without the make function gives a null player, and play then does nothing.
 */
#include "lazysound.h"

#include <QLibrary>
#include <QtDebug>

namespace platform {

namespace {

// The module stays loaded to the end of the program, so a player outlives no code of its own.
std::unique_ptr<Sound> loadPlayer(const QString& modulePath)
{
    QLibrary module(modulePath);
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto make = reinterpret_cast<MakeSound>(module.resolve(kMakeSoundSymbol));
    if (!make) {
        qWarning("Sound is off: %s", qUtf8Printable(module.errorString()));
        return nullptr;
    }
    return std::unique_ptr<Sound>(make());
}

} // namespace

LazySound::LazySound(QString modulePath) : m_modulePath(std::move(modulePath)) {}

LazySound::~LazySound()
{
    if (m_loading.valid())
        m_loading.wait();
}

void LazySound::preload()
{
    if (!m_loaded && !m_loading.valid())
        m_loading = std::async(std::launch::async, loadPlayer, m_modulePath);
}

void LazySound::play(const QByteArray& image)
{
    if (Sound* sound = player())
        sound->play(image);
}

Sound* LazySound::player()
{
    if (!m_loaded) {
        // get waits for a background load still running; a null player is kept as well, so a
        // failed load is not tried again.
        m_player = m_loading.valid() ? m_loading.get() : loadPlayer(m_modulePath);
        m_loaded = true;
    }
    return m_player.get();
}

} // namespace platform
