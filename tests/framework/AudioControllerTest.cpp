/*
 * Checks that the saved music and sound settings drive the mute flags of a scene's audio sources,
 * and that clips restart from zero. A test writes the settings through Store, wires a small scene,
 * then steps the World so that the controller can act on them. The settings live in Store and not
 * in the scene, so a test that depends on one writes it before the first step.
 */
#include "framework/AudioController.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Store.h"
#include "support/World.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Store;
using skyfare::test::World;
using Vesk::AudioController;

namespace {

// The scene's wiring: music, click and one more effect source.
struct AudioScene {
  AudioSource& music;
  AudioSource& click;
  AudioSource& effect;
  AudioController& controller;

  // The sources are assigned to the controller after AddComponent returns, so the scene has to be
  // complete before the first step, when the controller's Start runs.
  explicit AudioScene(World& w)
      : music(w.Create("Music").AddComponent<AudioSource>(AudioClip::MusicLoop())),
        click(w.Create("Click").AddComponent<AudioSource>(AudioClip::Tone("click", 880, 0.5f))),
        effect(w.Create("Engine").AddComponent<AudioSource>(AudioClip::Tone("engine", 110, 2.0f))),
        controller(w.Create("Audio").AddComponent<AudioController>()) {
    music.loop = true;
    controller.BackGroundMusic = &music;
    controller.clickAudio = &click;
  }
};

// An empty optional deletes the key, so the controller meets a missing setting and not a stored 0.
void Put(std::string_view key, std::optional<int> value) {
  if (value) {
    Store::SetInt(key, *value);
  } else {
    Store::DeleteKey(key);
  }
}

TEST(AudioController, SavedSettingsMuteMusicAndSoundOnlyWhenNotExactlyOne) {
  struct Row {
    std::optional<int> music, sound;
    bool musicMuted, soundMuted;
  };
  const Row rows[] = {
      {std::nullopt, std::nullopt, true, true},  // first launch, before the menu wrote them
      {1, 1, false, false},
      {1, 2, false, true},  // only 1 means on
      {0, 1, true, false},  // muted music leaves the click audible
      {1, 0, false, true},  // muted sound leaves the music playing
      {-1, 1, true, false},
  };
  for (const Row& row : rows) {
    World w;
    Put(AudioController::kMusicKey, row.music);
    Put(AudioController::kSoundKey, row.sound);
    AudioScene scene(w);
    w.Step();  // Start checks before the first frame's Update
    EXPECT_EQ(scene.music.mute, row.musicMuted);
    EXPECT_EQ(scene.click.mute, row.soundMuted);
    EXPECT_EQ(scene.effect.mute, row.soundMuted);
    // Muting sets a flag and does not stop the source, so the music plays on even in the muted
    // rows.
    EXPECT_TRUE(scene.music.isPlaying());
    EXPECT_EQ(scene.controller.Audios.size(), 3u);
  }
}

TEST(AudioController, FollowsAToggleAndNewSourcesOnTheNextFrame) {
  World w;
  Store::SetInt(AudioController::kMusicKey, 1);
  Store::SetInt(AudioController::kSoundKey, 1);
  AudioScene scene(w);
  w.Step();
  EXPECT_FALSE(scene.effect.mute);

  Store::SetInt(AudioController::kSoundKey, 0);
  auto& later = w.Create("Horn").AddComponent<AudioSource>(AudioClip::Tone("horn", 440, 1.0f));
  EXPECT_FALSE(later.mute);
  w.Step();
  EXPECT_TRUE(scene.effect.mute);
  EXPECT_TRUE(later.mute);
  EXPECT_FALSE(scene.music.mute);
  EXPECT_FLOAT_EQ(scene.effect.volume, 1.0f);  // only the flag changes

  engine::Object::Destroy(later.gameObject());
  // Destruction is carried out at the end of the first frame; the second lets the controller run
  // with the horn gone.
  w.Step(2);
  EXPECT_EQ(scene.controller.Audios.size(), 3u);
}

TEST(AudioController, ClickAndBackgroundRestartFromTheBeginning) {
  World w;
  AudioScene scene(w);
  scene.click.playOnAwake = false;
  scene.click.Stop();
  AudioController::Instance().Click();
  // Eight frames of 1/64 s move the clip on by about 0.125 s, so the restart below shows as a drop
  // back to 0.
  w.Step(8);
  const float clickTime = scene.click.time();
  EXPECT_GT(clickTime, 0.0f);
  AudioController::Instance().Click();  // still sounding: starts again
  EXPECT_FLOAT_EQ(scene.click.time(), 0.0f);
  EXPECT_TRUE(scene.click.isPlaying());

  w.Step(16);
  ASSERT_GT(scene.music.time(), 0.0f);
  scene.controller.PlayBackGround(scene.music.clip);  // the clip already playing
  EXPECT_FLOAT_EQ(scene.music.time(), 0.0f);
  EXPECT_TRUE(scene.music.isPlaying());

  auto other = AudioClip::Tone("theme", 220, 3.0f);
  // Paused first, so the check for playing proves that PlayBackGround starts the source and does
  // not merely swap its clip.
  scene.music.Pause();
  scene.controller.PlayBackGround(other);
  EXPECT_EQ(scene.music.clip, other);
  EXPECT_TRUE(scene.music.isPlaying());
  EXPECT_FLOAT_EQ(scene.music.time(), 0.0f);
}

TEST(AudioController, AccessorMadeControllerWithoutWiringStillAppliesTheSoundSetting) {
  World w;
  Store::SetInt(AudioController::kSoundKey, 0);
  auto& effect = w.Create("Engine").AddComponent<AudioSource>(AudioClip::Tone("engine", 110, 2.0f));
  AudioController& made = AudioController::Instance();
  EXPECT_EQ(made.gameObject().name, "AudioController");
  // The accessor leaves both source fields unassigned, and these two calls have to return without
  // logging anything.
  made.Click();
  made.PlayBackGround(AudioClip::MusicLoop());
  w.Step();
  EXPECT_TRUE(effect.mute);
  EXPECT_TRUE(w.logs().empty());
}

}  // namespace
