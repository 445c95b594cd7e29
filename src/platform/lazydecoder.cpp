#include "lazydecoder.h"

#include <QLibrary>
#include <QtDebug>

namespace platform {

LazyWaveDecoder::LazyWaveDecoder(QString modulePath) : m_modulePath(std::move(modulePath)) {}

LazyWaveDecoder::~LazyWaveDecoder() = default;

std::optional<DecodedWave> LazyWaveDecoder::decode(const QByteArray& image) const
{
    if (const WaveDecoder* loaded = decoder())
        return loaded->decode(image);
    return std::nullopt;
}

// The module stays loaded to the end of the program, so the decoder outlives no code of its own.
const WaveDecoder* LazyWaveDecoder::decoder() const
{
    std::call_once(m_loaded, [this] {
        QLibrary module(m_modulePath);
        module.setLoadHints(QLibrary::PreventUnloadHint);
        const auto make = reinterpret_cast<MakeWaveDecoder>(module.resolve(kMakeWaveDecoderSymbol));
        if (!make) {
            qWarning("Recordings cannot be decoded: %s", qUtf8Printable(module.errorString()));
            return;
        }
        m_decoder.reset(make());
    });
    return m_decoder.get();
}

} // namespace platform
