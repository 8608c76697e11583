/*
 * Ties a voice to its component's enabling; OnEnable starts it directly, without Play's check.
 */
#include "platform/audio/AudioSource.h"

namespace platform {

void AudioSource::Play() {
    if (isActiveAndEnabled()) voice_.Play();
}

void AudioSource::OnEnable() {
    if (playOnAwake_) voice_.Play();
}

void AudioSource::OnDisable() { voice_.Stop(); }

}  // namespace platform
