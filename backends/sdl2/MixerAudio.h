#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace Platform::Sdl2 {

// What the game asks to hear, played through SDL_mixer with sounds made by
// SoundSynth. Each audio source (by its object's path) has one main voice
// (Play: once or looping) and any number of one-shots laid over it. With no
// sound device it logs one line and plays silently; nothing fails. The
// device is opened and the sounds are made on threads of their own while
// the game starts (a device that is not there can take a tenth of a second
// to say so): what is asked for before the device is open or its sound is
// made starts once it is (a one-shot only while it is still timely).
class MixerAudio {
 public:
  MixerAudio();
  ~MixerAudio();
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Starts opening the device and making the known sounds. With no device
  // (logged once it is known) every call does nothing.
  void Open();
  // Blocks until the device is open (true) or known to be missing.
  bool WaitForDevice();

  void Play(const std::string& source, const std::string& clip, bool loop, float volume);
  void PlayOneShot(const std::string& source, const std::string& clip, float volume);
  // Ends the source's main voice and its one-shots.
  void Stop(const std::string& source);
  void SetVolume(const std::string& source, float volume);
  // Sources with a voice still sounding, for their volume to be followed.
  std::vector<std::string> SoundingSources() const;
  void SetPaused(bool paused);
  // Silences everything and forgets every source.
  void Reset();
  // Once a frame: starts what waited for its sound to be made.
  void Update();
  // Blocks until the device is settled and every sound of the start-up is
  // made (tests, benchmarks).
  void WaitUntilMade();

 private:
  struct Voice {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
  };
  struct SourceVoices {
    Voice main;
    std::vector<Voice> shots;
    float volume = 1;
  };

  struct Made {
    std::string clip;
    void* samples = nullptr;  // signed 16-bit stereo, malloc'd
    unsigned bytes = 0;
  };
  struct Waiting {
    std::string source;
    std::string clip;
    bool oneShot = false;
    bool loop = false;
    float volume = 1;
    double askedAt = 0;
  };

  enum class Device { Closed, Opening, Open, Missing };

  // On the opener's thread: empty, or why there is no device.
  static std::string OpenDevice();
  // Takes the opener's outcome once it is in; true while the device may
  // still come (what is asked for waits) or is open.
  bool Settle();
  void FinishOpening();
  bool Playing() const { return device == Device::Open; }
  void StartMaking();
  void TakeMade();
  bool BeingMade(const std::string& clip) const { return making.count(clip) != 0; }
  Mix_Chunk* Wrap(Made made);
  Mix_Chunk* ChunkFor(const std::string& clip);
  void StartMain(const std::string& source, Mix_Chunk* chunk, bool loop, float volume);
  void StartShot(const std::string& source, Mix_Chunk* chunk, float volume);
  int Start(Mix_Chunk* chunk, bool loop, float volume);
  static bool StillOurs(const Voice& voice);
  static void Halt(Voice& voice);

  Device device = Device::Closed;
  std::thread opener;
  std::atomic<bool> openerDone{false};
  std::string openError;  // the opener's, read once it is done
  bool paused = false;
  std::map<std::string, Mix_Chunk*> chunks;
  std::map<std::string, SourceVoices> sources;
  std::set<std::string> making;  // asked of the makers, not yet taken
  std::vector<Waiting> waiting;
  std::mutex madeMutex;
  std::vector<Made> made;  // finished by the makers, under madeMutex
  std::vector<std::thread> makers;
};

}  // namespace Platform::Sdl2
