/*
 * Plays the finish of a level: she crosses the end line with a chosen number of good items, walks
 * to the judge, and the characters there react to a win or a loss. CrossEndLine does the dressing,
 * the run and the contact in one call. The tests then advance 62 frames, just over the one-second
 * walk, before they look at positions and triggers. Judge and girls are created before the
 * crossing.
 */
#include "CharacterMovementTestScene.h"

#include "core/Const.h"

using namespace GlamDash;

namespace {

class EndOfLevelTest : public HeroineScene {
 protected:
  Platform::SceneObject* AddEndCharacter(const std::string& name, bool male, Platform::Vec3 at) {
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* object = engine.CreateObject(name, &level->GetNode());
    object->GetNode().SetPosition(at);
    object->AddComponent<Platform::Animator>();
    if (male) {
      object->AddComponent<EndMale>();
    } else {
      object->AddComponent<EndFemale>();
    }
    return object;
  }
  static Platform::Animator& AnimOf(Platform::SceneObject* object) {
    return *object->GetComponent<Platform::Animator>();
  }
  // Runs to the end line at lane position x wearing `good` good items.
  void CrossEndLine(int good, float x) {
    Wear(good);
    StartRun();
    const Platform::Vec3& at = heroine->GetNode().LocalPosition();
    // Height and distance are kept and just the lane changes. This comes before the end line is
    // placed, since Place uses her current position.
    heroine->GetNode().SetLocalPosition({x, at.y, at.z});
    Place("EndGame");
    Touch();
  }

  const Platform::Vec3 judgeAt{1, 0, 80};
};

}  // namespace

TEST_F(EndOfLevelTest, AWinSendsHerAloneToTheJudgeAndEveryoneCheers) {
  Platform::SceneObject* judge = AddEndCharacter("Judge", true, judgeAt);
  Platform::SceneObject* girl = AddEndCharacter("Girl", false, judgeAt + Platform::Vec3{2, 0, 0});
  // Taken before the crossing; the reference turns false once the object is destroyed, which a
  // plain pointer could not show.
  Platform::ObjectRef follower(&Follower().Object());
  BusRecorder bus;
  // 3 of 4 good items, a ratio of 0.75, win; the next test loses with 2 of 4, a ratio of 0.5.
  CrossEndLine(3, -4);
  EXPECT_FALSE(movement->isPlaying);
  EXPECT_TRUE(heroine->GetComponent<Platform::Body>()->isKinematic);
  EXPECT_FALSE(follower) << "followers vanish the moment the line is crossed";
  engine.Advance(62, kFrame);
  Platform::Vec3 spot = heroine->GetNode().Position();
  // A fixed offset from the judge, which gives (1.2614, -0.1634, 78.0097). Her lane position at
  // the crossing, -4 here, plays no part.
  Platform::Vec3 expected = judgeAt + Platform::Vec3{0.26141462f, -0.1634189f, -1.9903f};
  EXPECT_NEAR((spot - expected).Length(), 0, 1e-3f);
  EXPECT_TRUE(HeroineAnim().IsTriggerSet(Const::WIN_TRIG));
  EXPECT_TRUE(AnimOf(judge).IsTriggerSet(Const::WIN_TRIG));
  EXPECT_EQ(AnimOf(girl).CurrentState(), "Win");
  std::vector<SoundEffects> sounds = Sounds(bus);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundEffects::Kiss), 1);
}

TEST_F(EndOfLevelTest, ALossBringsNoKissAndTheSameSpotWhereverSheCrossed) {
  Platform::SceneObject* judge = AddEndCharacter("Judge", true, judgeAt);
  Platform::SceneObject* girl = AddEndCharacter("Girl", false, judgeAt + Platform::Vec3{-2, 0, 0});
  Platform::Vec3 expected = judgeAt + Platform::Vec3{0.26141462f, -0.1634189f, -1.9903f};
  for (float x : {-5.5f, 0.0f, 3.0f}) {
    SCOPED_TRACE(x);
    BusSystem::CallNewLevelLoad();
    // His trigger may still be set from the previous pass; the check below would then pass even if
    // he did not react this time.
    AnimOf(judge).ResetTrigger(Const::LOSE_TRIG);
    BusRecorder bus;
    CrossEndLine(2, x);
    engine.Advance(62, kFrame);
    EXPECT_NEAR((heroine->GetNode().Position() - expected).Length(), 0, 1e-3f);
    EXPECT_TRUE(HeroineAnim().IsTriggerSet(Const::LOSE_TRIG));
    EXPECT_TRUE(AnimOf(judge).IsTriggerSet(Const::LOSE_TRIG));
    EXPECT_EQ(AnimOf(girl).CurrentState(), "Lose");
    std::vector<SoundEffects> sounds = Sounds(bus);
    // The recorder belongs to this pass and covers the dressing, the run and the walk, so a kiss
    // at any of these points would show.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundEffects::Kiss), 0);
  }
}

TEST_F(EndOfLevelTest, WithoutGirlsOnlySheAndTheJudgeReact) {
  Platform::SceneObject* judge = AddEndCharacter("Judge", true, judgeAt);
  // All four items are good, and no girl exists, so the win has to work with nobody else to
  // notify.
  CrossEndLine(4, 0);
  engine.Advance(62, kFrame);
  EXPECT_TRUE(HeroineAnim().IsTriggerSet(Const::WIN_TRIG));
  EXPECT_TRUE(AnimOf(judge).IsTriggerSet(Const::WIN_TRIG));
}

TEST_F(EndOfLevelTest, ALevelLoadDuringTheWalkPutsHerBackAtTheStartForGood) {
  Platform::SceneObject* judge = AddEndCharacter("Judge", true, judgeAt);
  CrossEndLine(2, 0);
  engine.Advance(20, kFrame);  // a third of the way to the judge
  BusSystem::CallNewLevelLoad();
  // 20 + 62 frames exceed the 60 of the full walk, so a walk that went on would have moved her and
  // set the lose triggers by now.
  engine.Advance(62, kFrame);
  EXPECT_NEAR((heroine->GetNode().LocalPosition() - Platform::Vec3{0, 0.5f, 0}).Length(), 0, 1e-5f);
  EXPECT_FALSE(HeroineAnim().IsTriggerSet(Const::LOSE_TRIG)) << "the walk never finished";
  EXPECT_FALSE(AnimOf(judge).IsTriggerSet(Const::LOSE_TRIG));
}
