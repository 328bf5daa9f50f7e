/*
 * Checks that the synthesizer makes an audible, distinct sound for each clip the game scene names,
 * and a short one for a name it has no recipe for. Clip names are gathered from the scene's JSON,
 * so a clip added there is tested without a change here. Each sound is reduced to a small list of
 * numbers, and those lists are compared pair by pair.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "backends/sdl2/SoundSynth.h"
#include "platform/scene/ContentLoader.h"

using namespace Platform;
using namespace Platform::Sdl2;

namespace {

// The clip names the audio manager and the music source name in the game scene.
std::vector<std::string> SceneClips() {
  Json scene;
  std::string error;
  // The ASSERT macros need a void function, so a failed read is recorded here and the walk still
  // runs.
  EXPECT_TRUE(ContentLoader::ReadJson(ContentLoader::ContentDir() / "scenes" / "Game.json", scene, error)) << error;
  std::vector<std::string> names;
  std::function<void(const Json&)> walk = [&](const Json& value) {
    if (value.is_object()) {
      // A clip is known by its shape alone: an object with a string name and a length. The walk
      // goes on into its children either way.
      if (value.contains("name") && value["name"].is_string() && value.contains("length")) {
        names.push_back(value["name"].get<std::string>());
      }
      for (const auto& [key, child] : value.items()) walk(child);
    } else if (value.is_array()) {
      for (const Json& child : value) walk(child);
    }
  };
  walk(scene);
  return names;
}

float Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  // No samples count as silence, which also avoids dividing by zero.
  return samples.empty() ? 0 : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// A coarse spectrum-and-shape print: zero crossings and loudness per tenth.
std::vector<float> Fingerprint(const std::vector<float>& samples) {
  std::vector<float> print;
  // At least 1, or the loop would never advance on fewer than ten samples. Leftovers can add
  // windows: 25 samples give windows of 2, so twelve of them, and the last sample is dropped.
  std::size_t tenth = std::max<std::size_t>(samples.size() / 10, 1);
  for (std::size_t start = 0; start + tenth <= samples.size(); start += tenth) {
    int crossings = 0;
    double energy = 0;
    for (std::size_t i = start + 1; i < start + tenth; ++i) {
      crossings += (samples[i - 1] < 0) != (samples[i] < 0);
      energy += std::abs(samples[i]);
    }
    // Dividing by the window's length keeps long and short clips on one scale; duration is added
    // once, in seconds, at the end.
    print.push_back(static_cast<float>(crossings) / static_cast<float>(tenth));
    print.push_back(static_cast<float>(energy / static_cast<double>(tenth)));
  }
  print.push_back(static_cast<float>(samples.size()) / SoundSynth::kRate);
  return print;
}

}  // namespace

TEST(SoundSynthTest, EveryClipOfTheSceneHasItsOwnAudibleSoundWithinRange) {
  std::vector<std::string> clips = SceneClips();
  ASSERT_GE(clips.size(), 18u) << "17 effects and the music";
  std::vector<std::vector<float>> prints;
  for (const std::string& name : clips) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(SoundSynth::HasRecipe(name));
    std::vector<float> samples = SoundSynth::Make(name);
    // More than a twentieth of a second. This stops the test before an empty sound is measured.
    ASSERT_GT(samples.size(), static_cast<std::size_t>(SoundSynth::kRate / 20));
    EXPECT_GT(Rms(samples), 0.02f);
    for (float s : samples) ASSERT_LE(std::abs(s), 1.0f);
    prints.push_back(Fingerprint(samples));
  }
  for (std::size_t a = 0; a < prints.size(); ++a) {
    for (std::size_t b = a + 1; b < prints.size(); ++b) {
      float distance = 0;
      for (std::size_t i = 0; i < std::min(prints[a].size(), prints[b].size()); ++i) {
        distance += std::abs(prints[a][i] - prints[b][i]);
      }
      // Each value one print has beyond the other adds a full 1, so prints of unequal length pass
      // on that alone.
      distance += std::abs(static_cast<float>(prints[a].size()) - static_cast<float>(prints[b].size()));
      // A name listed twice in the scene fails here, provided it yields the same samples each
      // time: its distance is 0.
      EXPECT_GT(distance, 0.01f) << clips[a] << " sounds like " << clips[b];
    }
  }
}

TEST(SoundSynthTest, AnUnknownClipIsAShortBlipNotSilence) {
  EXPECT_FALSE(SoundSynth::HasRecipe("sfx_nobody_made"));
  std::vector<float> blip = SoundSynth::Make("sfx_nobody_made");
  EXPECT_GT(Rms(blip), 0.02f);
  EXPECT_LT(blip.size(), static_cast<std::size_t>(SoundSynth::kRate));
}
