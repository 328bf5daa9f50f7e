#pragma once

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace Platform::Sdl2 {

// What the game asks to hear, played through SDL_mixer with sounds made by
// SoundSynth. Each audio source (by its object's path) has one main voice
// (Play: once or looping) and any number of one-shots laid over it. With no
// sound device it logs one line and plays silently; nothing fails.
class MixerAudio {
 public:
  MixerAudio();
  ~MixerAudio();
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Opens the device and makes the known sounds; false (logged) when there
  // is no device, after which every call does nothing.
  bool Open();
  bool IsOpen() const { return open; }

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

  Mix_Chunk* ChunkFor(const std::string& clip);
  int Start(Mix_Chunk* chunk, bool loop, float volume);
  static bool StillOurs(const Voice& voice);
  static void Halt(Voice& voice);

  bool open = false;
  bool paused = false;
  std::map<std::string, Mix_Chunk*> chunks;
  std::map<std::string, SourceVoices> sources;
};

}  // namespace Platform::Sdl2
