/*
 * Plays named clips through SDL_mixer without holding up the caller while the device opens and the
 * clips are synthesized. Open starts one thread for the device and two that make clips; these hand
 * over results through `openError` with `openerDone`, and through `made` under its mutex, while
 * the other state belongs to the calling thread. Requests that come too early go into `waiting`,
 * and Update, which has to be called regularly, starts them once device and clip are ready. A
 * source has one main voice, replaced by each Play, and a list of overlapping shots.
 */
#include "backends/sdl2/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#endif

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

// The added half rounds to the nearest step: 0.7 of 128 is 89.6, which becomes 90 rather than 89.
int MixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

// A one-shot that could not sound within this long after it was asked for
// would no longer belong to what caused it.
constexpr double kTimelyShot = 0.4;

double Now() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Signed 16-bit stereo at the synth's rate: the format the device was opened with.
void* Samples(const std::string& clip, unsigned& bytes) {
  std::vector<float> mono = SoundSynth::Make(clip);
  // Each mono sample is written to both channels, so 1000 samples take 1000 * 2 * 2 = 4000 bytes.
  std::size_t size = mono.size() * 2 * sizeof(Sint16);
  // At least 4 bytes are asked for, so that an empty clip does not depend on what malloc(0)
  // returns; `bytes` still says 0.
  auto* samples = static_cast<Sint16*>(std::malloc(std::max<std::size_t>(size, 4)));
  for (std::size_t i = 0; i < mono.size(); ++i) {
    auto value = static_cast<Sint16>(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f);
    samples[2 * i] = samples[2 * i + 1] = value;
  }
  bytes = static_cast<unsigned>(size);
  return samples;
}

// The sounds are made while the first screens load and draw, on the same
// cores as software GL: they take what those leave over (a thread's own
// niceness, Linux's).
void YieldToTheFirstFrames() {
#ifdef __linux__
  // A niceness of -1 is a valid answer from getpriority, so only errno, cleared beforehand, can
  // tell a failure.
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, 0);
  if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), std::min(19, nice + 5));
#endif
}

}  // namespace

MixerAudio::MixerAudio() = default;

MixerAudio::~MixerAudio() {
  // The opener is joined first: its result decides whether there is a mixer to shut down, and
  // destroying a joinable thread would end the program.
  if (device == Device::Opening) FinishOpening();
  for (std::thread& maker : makers) maker.join();
  for (Made& each : made) std::free(each.samples);
  if (!Playing()) return;
  // Channels stop before the samples are freed, as the mixer could still be reading them. A chunk
  // made from raw memory does not own it, hence the separate free.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks) {
    std::free(chunk->abuf);
    chunk->abuf = nullptr;
    Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerAudio::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
  if (Mix_OpenAudio(SoundSynth::kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    // The text is copied before the subsystem quits, since later SDL calls may overwrite it.
    std::string error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return error;
  }
  Mix_AllocateChannels(kChannels);
  return {};
}

void MixerAudio::Open() {
  if (device != Device::Closed) return;
  device = Device::Opening;
  StartMaking();
  opener = std::thread([this] {
    openError = OpenDevice();
    openerDone.store(true, std::memory_order_release);
  });
}

// Joins the opener only once it has reported being done, so a frame does not stall here. True also
// covers a device still opening, so callers must check Playing() before using the mixer.
bool MixerAudio::Settle() {
  if (device == Device::Opening && openerDone.load(std::memory_order_acquire)) FinishOpening();
  return device == Device::Opening || device == Device::Open;
}

// Blocks until the opener ends if it is called before `openerDone` is set. With no device the
// waiting requests are dropped, as nothing could start them.
void MixerAudio::FinishOpening() {
  opener.join();
  if (!openError.empty()) {
    device = Device::Missing;
    waiting.clear();
    Log::Warning("audio: no sound device (" + openError + "): playing silently");
    return;
  }
  device = Device::Open;
  Log::Info(std::string("audio: playing on \"") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
            "\"");
}

bool MixerAudio::WaitForDevice() {
  if (device == Device::Opening) FinishOpening();
  return Playing();
}

// The music is the long one: it gets a maker of its own, the effects the
// other, so the first pickup is not held up behind the music.
void MixerAudio::StartMaking() {
  std::vector<std::string> effects;
  for (const char* name : kPreloaded) {
    // Names are entered before the threads start, so a Play right after Open finds its clip being
    // made instead of making it a second time.
    making.insert(name);
    if (std::string(name) != "bgm_main") effects.emplace_back(name);
  }
  auto make = [this](std::vector<std::string> clips) {
    YieldToTheFirstFrames();
    for (const std::string& clip : clips) {
      Made one{clip, nullptr, 0};
      // The slow synthesis runs outside the lock, which is held just for the push.
      one.samples = Samples(clip, one.bytes);
      std::lock_guard lock(madeMutex);
      made.push_back(std::move(one));
    }
  };
  makers.emplace_back(make, effects);
  makers.emplace_back(make, std::vector<std::string>{"bgm_main"});
}

// Sounds are handed to the mixer once the device is open; with none they
// are let go.
void MixerAudio::TakeMade() {
  // While the device is opening, finished clips stay in `made`, because it is not yet known
  // whether to wrap or free them.
  if (making.empty() || device == Device::Opening) return;
  std::vector<Made> taken;
  {
    std::lock_guard lock(madeMutex);
    taken.swap(made);
  }
  for (Made& each : taken) {
    making.erase(each.clip);
    if (Playing()) {
      Wrap(std::move(each));
    } else {
      std::free(each.samples);
    }
  }
}

void MixerAudio::WaitUntilMade() {
  if (device == Device::Opening) FinishOpening();
  for (std::thread& maker : makers) maker.join();
  // Joined threads must leave the list, or the destructor would join them again.
  makers.clear();
  TakeMade();
  Update();
}

// Takes over the samples: they are freed here on failure, and otherwise live with the chunk until
// the destructor.
Mix_Chunk* MixerAudio::Wrap(Made one) {
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(static_cast<Uint8*>(one.samples), one.bytes);
  if (chunk == nullptr) {
    std::free(one.samples);
    Log::Error("audio: cannot make clip \"" + one.clip + "\": " + Mix_GetError());
    return nullptr;
  }
  chunks.emplace(one.clip, chunk);
  return chunk;
}

// Null while the clip is still being made.
Mix_Chunk* MixerAudio::ChunkFor(const std::string& clip) {
  TakeMade();
  if (auto it = chunks.find(clip); it != chunks.end()) return it->second;
  if (BeingMade(clip)) return nullptr;
  // A clip nobody foresaw is made here and now; it is short.
  Made one{clip, nullptr, 0};
  one.samples = Samples(clip, one.bytes);
  return Wrap(std::move(one));
}

int MixerAudio::Start(Mix_Chunk* chunk, bool loop, float volume) {
  if (chunk == nullptr) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return -1;  // every channel busy: this one is not heard
  // Volume belongs to the channel and would otherwise carry over from its previous sound.
  Mix_Volume(channel, MixerVolume(volume));
  // Pausing all channels affects just those playing at that moment, so a sound started later is
  // paused by itself.
  if (paused) Mix_Pause(channel);
  return channel;
}

// The mixer gives a finished channel to the next sound, so the number alone proves nothing and the
// chunk is compared too. A paused channel still counts as playing.
bool MixerAudio::StillOurs(const Voice& voice) {
  return voice.channel >= 0 && Mix_Playing(voice.channel) != 0 && Mix_GetChunk(voice.channel) == voice.chunk;
}

void MixerAudio::Halt(Voice& voice) {
  if (StillOurs(voice)) Mix_HaltChannel(voice.channel);
  voice = {};
}

void MixerAudio::StartMain(const std::string& source, Mix_Chunk* chunk, bool loop, float volume) {
  SourceVoices& voices = sources[source];
  voices.volume = volume;
  // The old voice halts first, which also frees its channel for the new one.
  Halt(voices.main);
  voices.main = {Start(chunk, loop, volume), chunk};
}

void MixerAudio::StartShot(const std::string& source, Mix_Chunk* chunk, float volume) {
  SourceVoices& voices = sources[source];
  voices.volume = volume;
  // Finished shots are dropped here, so the list does not grow with every effect played.
  std::erase_if(voices.shots, [](const Voice& voice) { return !StillOurs(voice); });
  int channel = Start(chunk, false, volume);
  if (channel >= 0) voices.shots.push_back({channel, chunk});
}

void MixerAudio::Play(const std::string& source, const std::string& clip, bool loop, float volume) {
  if (!Settle()) return;
  // A newer main clip replaces one still waiting for the same source; waiting one-shots are kept.
  std::erase_if(waiting, [&](const Waiting& each) { return each.source == source && !each.oneShot; });
  Mix_Chunk* chunk = Playing() ? ChunkFor(clip) : nullptr;
  if (!Playing() || (chunk == nullptr && BeingMade(clip))) {
    // The previous clip falls silent at once instead of playing on until the new one is made.
    Halt(sources[source].main);
    waiting.push_back({source, clip, false, loop, volume, Now()});
    return;
  }
  StartMain(source, chunk, loop, volume);
}

void MixerAudio::PlayOneShot(const std::string& source, const std::string& clip, float volume) {
  if (!Settle()) return;
  Mix_Chunk* chunk = Playing() ? ChunkFor(clip) : nullptr;
  if (!Playing() || (chunk == nullptr && BeingMade(clip))) {
    waiting.push_back({source, clip, true, false, volume, Now()});
    return;
  }
  StartShot(source, chunk, volume);
}

void MixerAudio::Update() {
  if (!Settle() || waiting.empty()) return;
  double now = Now();
  if (!Playing()) {
    // A shot asked for at 10.0 s is dropped at 10.5 s, as 0.5 exceeds 0.4; main clips wait as long
    // as it takes.
    std::erase_if(waiting, [&](const Waiting& each) { return each.oneShot && now - each.askedAt > kTimelyShot; });
    return;
  }
  TakeMade();
  std::vector<Waiting> ready;
  std::erase_if(waiting, [&](const Waiting& each) {
    if (each.oneShot && now - each.askedAt > kTimelyShot) return true;
    if (BeingMade(each.clip)) return false;
    ready.push_back(each);
    return true;
  });
  // Requests start in the order they were asked for, so a later one-shot does not overtake an
  // earlier one that became ready with it.
  for (const Waiting& each : ready) {
    Mix_Chunk* chunk = ChunkFor(each.clip);
    if (each.oneShot) {
      StartShot(each.source, chunk, each.volume);
    } else {
      StartMain(each.source, chunk, each.loop, each.volume);
    }
  }
}

void MixerAudio::Stop(const std::string& source) {
  if (!Settle()) return;
  // Waiting requests go as well, or a stopped source would start sounding once its clip was made.
  std::erase_if(waiting, [&](const Waiting& each) { return each.source == source; });
  auto it = sources.find(source);
  if (it == sources.end()) return;
  Halt(it->second.main);
  for (Voice& shot : it->second.shots) Halt(shot);
  it->second.shots.clear();
}

void MixerAudio::SetVolume(const std::string& source, float volume) {
  if (!Playing()) return;
  auto it = sources.find(source);
  // An unchanged volume returns early, so setting it every frame costs little more than a lookup.
  if (it == sources.end() || it->second.volume == volume) return;
  it->second.volume = volume;
  if (StillOurs(it->second.main)) Mix_Volume(it->second.main.channel, MixerVolume(volume));
  for (const Voice& shot : it->second.shots) {
    if (StillOurs(shot)) Mix_Volume(shot.channel, MixerVolume(volume));
  }
}

std::vector<std::string> MixerAudio::SoundingSources() const {
  std::vector<std::string> sounding;
  if (!Playing()) return sounding;
  for (const auto& [path, voices] : sources) {
    bool any = StillOurs(voices.main) ||
               std::any_of(voices.shots.begin(), voices.shots.end(), [](const Voice& shot) { return StillOurs(shot); });
    if (any) sounding.push_back(path);
  }
  return sounding;
}

// Remembered while the device opens: what starts then starts paused.
void MixerAudio::SetPaused(bool value) {
  if (paused == value) return;
  paused = value;
  if (!Playing()) return;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

}  // namespace Platform::Sdl2

namespace Platform::Sdl2 {

// Forgets sources and requests and ends unpaused, but keeps the device and the finished chunks, so
// clips need not be made again.
void MixerAudio::Reset() {
  sources.clear();
  waiting.clear();
  if (!Playing()) {
    paused = false;
    return;
  }
  Mix_HaltChannel(-1);
  SetPaused(false);
}

}  // namespace Platform::Sdl2
