#include "lazydecoder.h"
#include "lazysound.h"
#include "sdlsound.h"

// The entry point LazySound looks up when it loads the player.
extern "C" Q_DECL_EXPORT platform::Sound* parl_make_sound()
{
    return new platform::SdlSound;
}

// The entry point LazyWaveDecoder looks up: the player's own decoder, for the recording check.
extern "C" Q_DECL_EXPORT platform::WaveDecoder* parl_make_wave_decoder()
{
    return new platform::SndfileWaveDecoder;
}
