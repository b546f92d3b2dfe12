/*
 * Checks the timed particle effects and the sound manager used by the menus. Effects are shown
 * either by activating the prepared object, which is hidden again later, or by placing a copy that
 * is destroyed after its lifetime; both are followed by stepping the world's clock. The sound
 * tests use three audio sources, one for background loops, one for a toggled loop and one for
 * overlapping one-shots, and check that they keep their roles.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "MenuFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "menus/SoundManager.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Vector3;

namespace skyfare::test {
namespace {

using MenuServices = MenuFixture;

TEST_F(MenuServices, PreparedEffectIsHiddenByTheFirstSequenceInScaledTime) {
  ParticleManager& p = Particles();
  GameObject& effect = *p.LevelCompleted;
  p.ShowParticle(&effect, 5.0f, {1.0f, 2.0f, 3.0f}, false);
  EXPECT_TRUE(effect.activeSelf());
  EXPECT_EQ(effect.transform().position(), (Vector3{1.0f, 2.0f, 3.0f}));
  w.StepSeconds(1.0f);
  // Does not extend the first call: the deadlines fall at 5 s and 11 s of game time, and the
  // earlier one hides the effect. The frozen 10 s do not count, so the later steps reach 4.9, 5.1
  // and 11.1 s.
  p.ShowParticle(&effect, 10.0f, {0.0f, 0.0f, 0.0f}, false);

  engine::Time::SetTimeScale(0.0f);  // game time stands still
  w.StepSeconds(10.0f);
  EXPECT_TRUE(effect.activeSelf());
  engine::Time::SetTimeScale(1.0f);
  w.StepSeconds(3.9f);
  EXPECT_TRUE(effect.activeSelf());
  w.StepSeconds(0.2f);  // 5 s after the first call
  EXPECT_FALSE(effect.activeSelf());
  w.StepSeconds(6.0f);  // the second one deactivates it again, harmlessly
  EXPECT_FALSE(effect.activeSelf());
}

TEST_F(MenuServices, CopiedEffectLeavesTheTemplateAndIsDestroyedAfterItsLifetime) {
  ParticleManager& p = Particles();
  GameObject& original = *p.Appreciation;
  // Moved away from the requested position, so the later check can tell whether the template
  // itself was moved.
  original.transform().SetPosition({9.0f, 9.0f, 9.0f});
  p.ShowParticle(&original, 2.0f, {1.0f, 0.0f, -1.0f}, true);
  // The copy has the template's name, but the template is inactive, so the search finds the copy.
  GameObject* copy = GameObject::Find("Appreciation");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &original);
  // The reference turns false when the object is destroyed, whereas the plain pointer would dangle
  // and could not be tested.
  engine::Ref<GameObject> alive(copy);
  EXPECT_EQ(copy->transform().position(), (Vector3{1.0f, 0.0f, -1.0f}));
  EXPECT_FALSE(original.activeSelf());
  EXPECT_EQ(original.transform().position(), (Vector3{9.0f, 9.0f, 9.0f}));
  w.StepSeconds(2.1f);
  EXPECT_FALSE(alive);
}

TEST_F(MenuServices, ASequenceEndsWithItsManagerAndLeavesTheEffectShown) {
  ParticleManager& p = Particles();
  GameObject& effect = *p.LevelCompleted;
  p.ShowParticle(&effect, 1.0f, {}, false);
  // Deactivating the manager ends its waiting sequence, so nothing is left to hide the effect when
  // its one second is over.
  p.gameObject().SetActive(false);
  w.StepSeconds(2.0f);
  EXPECT_TRUE(effect.activeSelf());
}

// The base fixture creates the world first, so the constructor can already create objects in it.
// The source pointers do not own anything; the sources belong to their game objects.
struct SoundFixture : MenuFixture {
  SoundManager* sound = nullptr;
  AudioSource* looper = nullptr;
  AudioSource* toggled = nullptr;
  AudioSource* own = nullptr;
  std::shared_ptr<AudioClip> a = AudioClip::Tone("a", 440.0f, 1.0f);
  std::shared_ptr<AudioClip> b = AudioClip::Tone("b", 660.0f, 1.0f);

  SoundFixture() {
    GameObject& go = GameObject::Create("Sound");
    own = &go.AddComponent<AudioSource>();
    sound = &go.AddComponent<SoundManager>();
    looper = &GameObject::Create("Looper").AddComponent<AudioSource>();
    toggled = &GameObject::Create("OneShotLooper").AddComponent<AudioSource>();
    sound->Looper = looper;
    sound->OneShotLooper = toggled;
    sound->BGz = {a, b};
  }
};

using MenuSound = SoundFixture;

TEST_F(MenuSound, BackgroundRestartsWithTheChosenLoop) {
  sound->PlayBackGround(0);
  w.StepSeconds(0.5f);
  sound->PlayBackGround(1);
  EXPECT_EQ(looper->clip, b);
  EXPECT_TRUE(looper->isPlaying());
  // The first loop had played for half a second, so a time near zero shows that the new one starts
  // from its beginning.
  EXPECT_LT(looper->time(), 0.1f);
  // The list holds two loops, so 0 and 1 are the valid indices, and both neighbours must throw.
  EXPECT_THROW(sound->PlayBackGround(2), std::out_of_range);
  EXPECT_THROW(sound->PlayBackGround(-1), std::out_of_range);
}

TEST_F(MenuSound, ToggleStartsAndStopsAndNeverSwitchesClips) {
  sound->PlayToggleForOneShotSloop(a);
  EXPECT_TRUE(toggled->isPlaying());
  sound->PlayToggleForOneShotSloop(a);
  EXPECT_FALSE(toggled->isPlaying());

  sound->PlayToggleForOneShotSloop(a);
  sound->PlayToggleForOneShotSloop(b);  // stops a, does not start b
  EXPECT_FALSE(toggled->isPlaying());
  EXPECT_EQ(toggled->clip, a);
  // The source is already stopped here, so a null clip must not start it.
  sound->PlayToggleForOneShotSloop(nullptr);
  EXPECT_FALSE(toggled->isPlaying());
}

TEST_F(MenuSound, OneShotsOverlapOnTheOwnSourceWithoutChangingItsClip) {
  own->clip = b;
  own->Play();
  sound->PlayOneShots(a);
  sound->PlayOneShots(a);
  // Both one-shots are counted as started while the source goes on playing its own clip.
  EXPECT_EQ(own->oneShotsStarted(), 2u);
  EXPECT_EQ(own->clip, b);
  EXPECT_TRUE(own->isPlaying());
}

}  // namespace
}  // namespace skyfare::test
