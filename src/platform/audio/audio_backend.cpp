/*
 * Both static calls share one ServiceSlot, so sources reach whichever backend was installed
 * without knowing its type.
 */
#include "platform/audio/audio_backend.h"

#include "platform/audio/null_audio_backend.h"
#include "platform/engine/service_slot.h"

namespace {
using Slot = ServiceSlot<AudioBackend, NullAudioBackend>;
}

AudioBackend& AudioBackend::Get() { return Slot::Get(); }
void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) { Slot::Install(std::move(backend)); }
