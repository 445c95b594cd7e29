#pragma once

#include "wavedecoder.h"

#include <QString>
#include <memory>
#include <mutex>

namespace platform {

// The decoder from the player's module, loaded by its first use, so that the program itself
// still links no sound library. A module that cannot be loaded decodes nothing.
class LazyWaveDecoder : public WaveDecoder
{
public:
    explicit LazyWaveDecoder(QString modulePath);
    ~LazyWaveDecoder() override;

    std::optional<DecodedWave> decode(const QByteArray& image) const override;

private:
    const WaveDecoder* decoder() const;

    QString m_modulePath;
    mutable std::once_flag m_loaded;
    mutable std::unique_ptr<WaveDecoder> m_decoder;
};

// The function the player module exports beside its player: a new decoder, owned by the caller.
inline constexpr char kMakeWaveDecoderSymbol[] = "parl_make_wave_decoder";
using MakeWaveDecoder = WaveDecoder* (*)();

} // namespace platform
