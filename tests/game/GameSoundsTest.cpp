/*
 * Checks the game's sound clips as raw samples, then the audio sources a scene gets from them. The
 * first test measures each clip's length and peak, and the music's tempo and loop ends. The second
 * sets the music and sound switches in the store, builds the scene audio and steps the world
 * before reading which sources are muted.
 */
#include "game/audio/GameSounds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Store.h"
#include "framework/AudioController.h"
#include "support/World.h"

namespace Sounds = Vesk::Sounds;
using engine::AudioClip;

namespace {

TEST(GameSounds, EveryClipIsAudibleUnclippedAndTheMusicLoopsOnTheBeat) {
  // Both length limits are in seconds and inclusive.
  struct Row {
    std::shared_ptr<AudioClip> clip;
    float minSeconds, maxSeconds;
  };
  const Row rows[] = {
      {Sounds::Click(), 0.01f, 0.1f},       {Sounds::PickUpChime(), 0.2f, 1.5f},
      {Sounds::DropOffChime(), 0.2f, 1.5f}, {Sounds::CompleteSting(), 0.5f, 3.0f},
      {Sounds::FailedSting(), 0.5f, 3.0f},  {Sounds::MusicLoop(), 10.0f, 30.0f},
  };
  for (const Row& r : rows) {
    ASSERT_NE(r.clip, nullptr);
    EXPECT_GE(r.clip->length(), r.minSeconds) << r.clip->name();
    EXPECT_LE(r.clip->length(), r.maxSeconds) << r.clip->name();
    // The peak is the largest sample by size, whatever its sign. It must pass 0.05 to count as
    // audible and may reach but not exceed 1.0, full scale.
    float peak = 0.0f;
    for (float s : r.clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << r.clip->name();
    EXPECT_LE(peak, 1.0f) << r.clip->name();
  }
  // Built once and shared: a scene load costs no synthesis.
  EXPECT_EQ(Sounds::Click(), Sounds::Click());
  // Thirty-two beats at 112 a minute, every voice the same length, silent at the seam.
  const auto music = Sounds::MusicLoop();
  // 32 beats at 60/112 of a second each come to about 17.14 seconds.
  EXPECT_NEAR(music->length(), 32.0f * 60.0f / 112.0f, 0.01f);
  // Both ends sit near zero because a jump between the last and first samples would click at every
  // repeat.
  EXPECT_LT(std::abs(music->samples().front()), 0.02f);
  EXPECT_LT(std::abs(music->samples().back()), 0.02f);
}

TEST(GameSounds, SceneAudioFollowsTheTwoSwitches) {
  struct Row {
    int music, sound;
  };
  // Each pair of switches gets its own world. With music 0 and sound 1, the music is muted while
  // the click and cue sources stay audible.
  for (const Row r : {Row{1, 1}, Row{0, 1}, Row{1, 0}, Row{0, 0}}) {
    skyfare::test::World w;
    engine::Store::SetInt(Vesk::AudioController::kMusicKey, r.music);
    engine::Store::SetInt(Vesk::AudioController::kSoundKey, r.sound);
    Vesk::AudioController& audio = Sounds::AddSceneAudio(true);
    engine::AudioSource& cues = Sounds::AddCueSource(audio);
    w.Step(2);
    ASSERT_TRUE(audio.BackGroundMusic);
    EXPECT_TRUE(audio.BackGroundMusic->loop);
    // The music plays even when switched off: the switch mutes the source and does not stop it.
    EXPECT_TRUE(audio.BackGroundMusic->isPlaying());
    EXPECT_EQ(audio.BackGroundMusic->mute, r.music != 1) << r.music << r.sound;
    EXPECT_EQ(audio.clickAudio->mute, r.sound != 1) << r.music << r.sound;
    EXPECT_EQ(cues.mute, r.sound != 1) << r.music << r.sound;
  }
  // Without music requested, the scene audio has no background source at all, rather than a muted
  // one.
  skyfare::test::World w;
  EXPECT_FALSE(Sounds::AddSceneAudio(false).BackGroundMusic);
}

}  // namespace
