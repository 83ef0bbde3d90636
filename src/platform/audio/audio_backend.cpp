#include "platform/audio/audio_backend.h"

#include "platform/audio/null_audio_backend.h"

namespace {
// Never freed, so sources torn down during static destruction may still reach it.
std::unique_ptr<AudioBackend>& Slot() {
    static auto* slot = new std::unique_ptr<AudioBackend>(std::make_unique<NullAudioBackend>());
    return *slot;
}
}  // namespace

AudioBackend& AudioBackend::Current() { return *Slot(); }

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
    Slot() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}
