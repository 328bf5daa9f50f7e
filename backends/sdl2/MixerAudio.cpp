#include "backends/sdl2/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backends/sdl2/SoundSynth.h"
#include "platform/diagnostics/Log.h"

namespace Platform::Sdl2 {

namespace {

constexpr int kChannels = 32;
// The clips every run needs, made at opening so the first pickup does not stall.
constexpr const char* kPreloaded[] = {
    "sfx_win",    "sfx_lose",    "sfx_meanlaugh_1", "sfx_meanlaugh_2", "sfx_meanlaugh_3", "sfx_cry",
    "sfx_whistle", "sfx_wow_1",  "sfx_wow_2",       "sfx_wow_3",       "sfx_button",      "sfx_kiss",
    "sfx_wrong",  "sfx_splash",  "sfx_best",        "sfx_diamond",     "sfx_key",         "bgm_main"};

int MixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

MixerAudio::MixerAudio() = default;

MixerAudio::~MixerAudio() {
  if (!open) return;
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks) {
    std::free(chunk->abuf);
    chunk->abuf = nullptr;
    Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "): playing silently");
    return false;
  }
  if (Mix_OpenAudio(SoundSynth::kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning(std::string("audio: no sound device (") + Mix_GetError() + "): playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  open = true;
  Mix_AllocateChannels(kChannels);
  for (const char* name : kPreloaded) ChunkFor(name);
  Log::Info(std::string("audio: playing on \"") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
            "\"");
  return true;
}

Mix_Chunk* MixerAudio::ChunkFor(const std::string& clip) {
  if (auto it = chunks.find(clip); it != chunks.end()) return it->second;
  std::vector<float> mono = SoundSynth::Make(clip);
  // Signed 16-bit stereo at the synth's rate: the format the device was opened with.
  std::size_t bytes = mono.size() * 2 * sizeof(Sint16);
  auto* samples = static_cast<Sint16*>(std::malloc(std::max<std::size_t>(bytes, 4)));
  for (std::size_t i = 0; i < mono.size(); ++i) {
    auto value = static_cast<Sint16>(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f);
    samples[2 * i] = samples[2 * i + 1] = value;
  }
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples), static_cast<Uint32>(bytes));
  if (chunk == nullptr) {
    std::free(samples);
    Log::Error("audio: cannot make clip \"" + clip + "\": " + Mix_GetError());
    return nullptr;
  }
  chunks.emplace(clip, chunk);
  return chunk;
}

int MixerAudio::Start(Mix_Chunk* chunk, bool loop, float volume) {
  if (chunk == nullptr) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return -1;  // every channel busy: this one is not heard
  Mix_Volume(channel, MixerVolume(volume));
  if (paused) Mix_Pause(channel);
  return channel;
}

bool MixerAudio::StillOurs(const Voice& voice) {
  return voice.channel >= 0 && Mix_Playing(voice.channel) != 0 && Mix_GetChunk(voice.channel) == voice.chunk;
}

void MixerAudio::Halt(Voice& voice) {
  if (StillOurs(voice)) Mix_HaltChannel(voice.channel);
  voice = {};
}

void MixerAudio::Play(const std::string& source, const std::string& clip, bool loop, float volume) {
  if (!open) return;
  SourceVoices& voices = sources[source];
  voices.volume = volume;
  Halt(voices.main);
  Mix_Chunk* chunk = ChunkFor(clip);
  voices.main = {Start(chunk, loop, volume), chunk};
}

void MixerAudio::PlayOneShot(const std::string& source, const std::string& clip, float volume) {
  if (!open) return;
  SourceVoices& voices = sources[source];
  voices.volume = volume;
  std::erase_if(voices.shots, [](const Voice& voice) { return !StillOurs(voice); });
  Mix_Chunk* chunk = ChunkFor(clip);
  int channel = Start(chunk, false, volume);
  if (channel >= 0) voices.shots.push_back({channel, chunk});
}

void MixerAudio::Stop(const std::string& source) {
  if (!open) return;
  auto it = sources.find(source);
  if (it == sources.end()) return;
  Halt(it->second.main);
  for (Voice& shot : it->second.shots) Halt(shot);
  it->second.shots.clear();
}

void MixerAudio::SetVolume(const std::string& source, float volume) {
  if (!open) return;
  auto it = sources.find(source);
  if (it == sources.end() || it->second.volume == volume) return;
  it->second.volume = volume;
  if (StillOurs(it->second.main)) Mix_Volume(it->second.main.channel, MixerVolume(volume));
  for (const Voice& shot : it->second.shots) {
    if (StillOurs(shot)) Mix_Volume(shot.channel, MixerVolume(volume));
  }
}

std::vector<std::string> MixerAudio::SoundingSources() const {
  std::vector<std::string> sounding;
  if (!open) return sounding;
  for (const auto& [path, voices] : sources) {
    bool any = StillOurs(voices.main) ||
               std::any_of(voices.shots.begin(), voices.shots.end(), [](const Voice& shot) { return StillOurs(shot); });
    if (any) sounding.push_back(path);
  }
  return sounding;
}

void MixerAudio::SetPaused(bool value) {
  if (!open || paused == value) return;
  paused = value;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

}  // namespace Platform::Sdl2

namespace Platform::Sdl2 {

void MixerAudio::Reset() {
  sources.clear();
  if (!open) return;
  Mix_HaltChannel(-1);
  SetPaused(false);
}

}  // namespace Platform::Sdl2
