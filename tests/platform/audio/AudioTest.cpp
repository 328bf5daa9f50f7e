/*
 * Plays AudioSource components on the headless backend and looks at them from two sides:
 * IsPlaying, which follows engine time, and the list of requests the backend recorded. Taking that
 * list empties it, so each look shows what came since the one before. Time moves in frames of 0.1
 * s, and a clip that does not loop ends in the first frame that passes its length. The log belongs
 * to the whole process, so set-up drops old lines and tear-down turns the echo back on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"

using namespace Platform;

namespace {

struct AudioTest : ::testing::Test {
  static constexpr float kFrame = 0.1f;

  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  AudioSource& MakeSource(float clipLength, bool loop = false) {
    auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = {"tune", clipLength};
    source->loop = loop;
    return *source;
  }
  std::vector<AudioRequestKind> Kinds() {
    std::vector<AudioRequestKind> kinds;
    // TakeSounds drains the backend, so a second call lists new requests alone. The
    // disabled-source test needs this for its empty second list.
    for (const AudioRequest& request : HeadlessBackend::Of(engine)->TakeSounds()) kinds.push_back(request.what);
    return kinds;
  }
  AudioSystem& Audio() { return AudioSystem::Of(engine); }

  Engine engine{EngineOptions{{}, 0, false, RegisterAudioTypes}};
};

}  // namespace

TEST_F(AudioTest, AClipPlaysForItsLengthAndALoopUntilStopped) {
  AudioSource& once = MakeSource(0.25f);
  once.Play();
  EXPECT_TRUE(once.IsPlaying());
  // Two frames make 0.2 s, still inside the 0.25 s clip; the third makes 0.3 s and ends it.
  engine.Advance(2, kFrame);
  EXPECT_TRUE(once.IsPlaying());
  engine.Advance(1, kFrame);
  EXPECT_FALSE(once.IsPlaying());

  AudioSource& looping = MakeSource(0.25f, true);
  looping.Play();
  engine.Advance(10, kFrame);
  EXPECT_TRUE(looping.IsPlaying());
  looping.Stop();
  EXPECT_FALSE(looping.IsPlaying());
}

TEST_F(AudioTest, RequestsAreRecordedWithSourceClipAndLoop) {
  AudioSource& source = MakeSource(1, true);
  source.Play();
  source.PlayOneShot({"ding", 0.5f});
  source.Stop();
  std::vector<AudioRequest> requests = HeadlessBackend::Of(engine)->TakeSounds();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].source, "Speaker");
  EXPECT_EQ(requests[0].what, AudioRequestKind::Play);
  EXPECT_EQ(requests[0].clip.name, "tune");
  EXPECT_TRUE(requests[0].loop);
  EXPECT_EQ(requests[1].what, AudioRequestKind::OneShot);
  EXPECT_EQ(requests[1].clip.name, "ding");
  EXPECT_EQ(requests[2].what, AudioRequestKind::Stop);
  EXPECT_STREQ(AudioRequestName(requests[1].what), "oneshot");
  EXPECT_TRUE(HeadlessBackend::Of(engine)->TakeSounds().empty()) << "taking drains";
}

TEST_F(AudioTest, OneShotsLayOverTheClipWithoutChangingIt) {
  AudioSource& source = MakeSource(0.1f);
  // The source's own clip is not started here, so IsPlaying speaks for the one-shots alone. After
  // five frames, 0.5 s, the 0.1 s sound is over and the 1 s sound is not. Stop ends one-shots as
  // well.
  source.PlayOneShot({"long", 1});
  source.PlayOneShot({"short", 0.1f});
  EXPECT_EQ(source.clip.name, "tune");
  EXPECT_FALSE(source.loop);
  engine.Advance(5, kFrame);
  EXPECT_TRUE(source.IsPlaying()) << "the longest one-shot still sounds";
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, ADisabledSourceRefusesAndDisablingStopsIt) {
  AudioSource& source = MakeSource(5, true);
  source.Play();
  source.SetEnabled(false);
  EXPECT_FALSE(source.IsPlaying());
  // Disabling sends a Stop request of its own; nobody called Stop here.
  EXPECT_EQ(Kinds(), (std::vector{AudioRequestKind::Play, AudioRequestKind::Stop}));
  source.Play();
  source.PlayOneShot({"ding", 1});
  EXPECT_TRUE(Kinds().empty());
  EXPECT_TRUE(Log::Contains("disabled source"));
  source.SetEnabled(true);
  EXPECT_FALSE(source.IsPlaying()) << "enabling again does not resume";
}

TEST_F(AudioTest, PlayOnAwakeStartsWithEveryEnable) {
  AudioSource& source = MakeSource(5, true);
  EXPECT_FALSE(source.IsPlaying());
  source.playOnAwake = true;
  // The source was enabled when it was made, with the flag still off, so it takes a disable and an
  // enable to bring the flag into play.
  source.SetEnabled(false);
  source.SetEnabled(true);
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioTest, ThePauseHoldsEverySourceInPlace) {
  AudioSource& source = MakeSource(0.25f);
  source.Play();
  Audio().SetPaused(true);
  // A whole second passes, four times the clip's length, and none of the clip is used up. After
  // the pause it still needs its three frames to end.
  engine.Advance(10, kFrame);
  EXPECT_TRUE(source.IsPlaying());
  Audio().SetPaused(false);
  engine.Advance(3, kFrame);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, ClipsAreReadFromNamesOrNameAndLength) {
  ContentLoader loader(engine);
  // A bare string gives a clip of length 0, an object gives name and length. The negative length
  // is refused: that clip stays null and adds the one loader error, while the other two objects
  // are built as usual.
  Json scene = Json::parse(R"([
    {"name": "A", "components": [{"type": "AudioSource", "fields": {"clip": "click"}}]},
    {"name": "B", "components": [{"type": "AudioSource", "fields": {"clip": {"name": "song", "length": 12.5}}}]},
    {"name": "C", "components": [{"type": "AudioSource", "fields": {"clip": {"name": "bad", "length": -1}}}]}
  ])");
  loader.Build(scene, nullptr, "test");
  EXPECT_EQ(engine.FindByPath("A")->GetComponent<AudioSource>()->clip, (AudioClip{"click", 0}));
  EXPECT_EQ(engine.FindByPath("B")->GetComponent<AudioSource>()->clip, (AudioClip{"song", 12.5f}));
  EXPECT_TRUE(engine.FindByPath("C")->GetComponent<AudioSource>()->clip.IsNull());
  EXPECT_EQ(loader.Errors().size(), 1u);
  const ClassInfo* info = engine.Types().Find("AudioSource");
  ASSERT_NE(info, nullptr);
  // Scene data reaches fields through these strings, so renaming one breaks the files that use it.
  for (const char* field : {"enabled", "clip", "loop", "volume", "isPlaying"}) {
    EXPECT_NE(info->FindField(field), nullptr) << field;
  }
}
