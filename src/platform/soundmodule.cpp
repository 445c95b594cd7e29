#include "lazysound.h"
#include "sdlsound.h"

// The entry point LazySound looks up when it loads the player.
extern "C" Q_DECL_EXPORT platform::Sound* parl_make_sound()
{
    return new platform::SdlSound;
}
