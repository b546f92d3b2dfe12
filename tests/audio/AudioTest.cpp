#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/TempDir.h"
#include "support/World.h"

using namespace engine;
using skyfare::test::World;

namespace {

// Every case runs on the device-less mixer and on SDL's dummy driver: the mixer reports the
// same levels and counts whether or not a device takes its output.
class Audio : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ASSERT_TRUE(AudioSystem::Get().OpenDevice());
      ASSERT_EQ(AudioSystem::Get().driverName(), "dummy");
    }
  }
  AudioSource& Source(const char* name, std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    auto& go = w.Create(name);
    if (playOnAwake) return go.AddComponent<AudioSource>(std::move(clip));
    auto& s = go.AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = std::move(clip);
    return s;
  }
  World w;
  std::shared_ptr<AudioClip> tone = AudioClip::Tone("tone", 440.0f, 0.5f, 0.5f);
  std::shared_ptr<AudioClip> blip = AudioClip::Tone("blip", 880.0f, 0.1f, 0.5f);
};

TEST_P(Audio, PlayAdvancesTheClipUntilItEndsAndStopRewinds) {
  AudioSource& s = Source("S", tone);
  w.Step(4);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.level(), 0.0f);
  s.Play();
  w.Step(16);  // a quarter second
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.25f, 1e-3f);
  EXPECT_GT(s.level(), 0.2f);
  EXPECT_EQ(AudioSystem::Get().stats().soundingVoices, 1);
  s.Stop();
  EXPECT_EQ(s.time(), 0.0f);
  w.Step();
  EXPECT_EQ(s.level(), 0.0f);
  s.Play();
  w.Step(40);  // past the end of the half-second clip
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.level(), 0.0f);
}

TEST_P(Audio, PauseHoldsThePlacePlayResumes) {
  AudioSource& s = Source("S", tone);
  s.Play();
  w.Step(8);
  s.Pause();
  w.Step(8);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.125f, 1e-3f);
  s.Play();
  w.Step(8);
  EXPECT_NEAR(s.time(), 0.25f, 1e-3f);
}

TEST_P(Audio, LoopingWrapsAndTimeScaleDoesNotSlowSound) {
  AudioSource& s = Source("S", blip);
  s.loop = true;
  Time::SetTimeScale(0.0f);
  s.Play();
  w.Step(16);  // 2.5 loops of the 0.1 s clip
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.05f, 1e-3f);
}

TEST_P(Audio, PitchChangesHowFastTheClipPlaysWithinItsLimits) {
  const struct {
    float pitch;
    float afterQuarterSecond;
  } cases[] = {{1.0f, 0.25f}, {1.6f, 0.4f}, {0.5f, 0.125f}, {0.0f, 0.0625f}, {10.0f, 1.0f}};
  auto longTone = AudioClip::Tone("long", 220.0f, 2.0f, 0.5f);
  for (const auto& c : cases) {
    AudioSource& s = Source("S", longTone);
    s.pitch = c.pitch;
    s.Play();
    w.Step(16);
    EXPECT_NEAR(s.time(), c.afterQuarterSecond, 2e-3f) << "pitch " << c.pitch;
    GameObject::Destroy(s.gameObject());
    w.Step();
  }
}

TEST_P(Audio, OneShotsOverlapTheClipAndEachOther) {
  AudioSource& s = Source("S", tone);
  s.Play();
  s.PlayOneShot(blip);
  w.Step(2);
  s.PlayOneShot(blip, 0.5f);
  w.Step();
  EXPECT_EQ(s.oneShotsPlaying(), 2);
  EXPECT_EQ(AudioSystem::Get().stats().soundingVoices, 3);
  EXPECT_TRUE(s.isPlaying());  // the clip plays on beneath them
  w.Step(8);                   // both 0.1 s shots are over
  EXPECT_EQ(s.oneShotsPlaying(), 0);
  EXPECT_EQ(s.oneShotsStarted(), 2u);
  EXPECT_EQ(AudioSystem::Get().stats().oneShotsStarted, 2u);
  EXPECT_EQ(AudioSystem::Get().stats().soundingVoices, 1);
}

TEST_P(Audio, MuteSilencesOneSourceAndLeavesTheOthers) {
  AudioSource& music = Source("Music", tone);
  AudioSource& click = Source("Click", tone);
  music.Play();
  click.Play();
  click.mute = true;
  w.Step(4);
  EXPECT_GT(music.level(), 0.2f);
  EXPECT_EQ(click.level(), 0.0f);
  EXPECT_TRUE(click.isPlaying());  // muted sources play on silently
  EXPECT_NEAR(click.time(), music.time(), 1e-6f);
  music.mute = true;
  w.Step();
  EXPECT_EQ(AudioSystem::Get().stats().peak, 0.0f);
  EXPECT_EQ(AudioSystem::Get().stats().soundingVoices, 0);
}

// A muted voice skips the sample work but not the playhead: at every pitch, looping or not, it
// stays exactly where the same voice heard would be, and ends in the same frame.
TEST_P(Audio, AMutedVoiceKeepsTheHeardVoicesPlaceExactly) {
  struct Row {
    float pitch;
    bool loop;
  };
  for (const Row row : {Row{1.0f, true}, Row{1.0f, false}, Row{0.5f, true}, Row{1.37f, true},
                        Row{1.37f, false}, Row{3.9f, true}}) {
    AudioSource& heard = Source("Heard", tone);
    AudioSource& muted = Source("Muted", tone);
    for (AudioSource* s : {&heard, &muted}) {
      s->pitch = row.pitch;
      s->loop = row.loop;
      s->Play();
    }
    muted.mute = true;
    for (int frame = 0; frame < 90; ++frame) {  // past the end, and several wraps at the high pitch
      w.Step();
      ASSERT_EQ(muted.time(), heard.time())
          << "pitch " << row.pitch << " loop " << row.loop << " frame " << frame;
      ASSERT_EQ(muted.isPlaying(), heard.isPlaying()) << "pitch " << row.pitch << " frame " << frame;
    }
    EXPECT_EQ(heard.isPlaying(), row.loop);
    engine::Object::Destroy(heard.gameObject());
    engine::Object::Destroy(muted.gameObject());
    w.Step();
  }
}

TEST_P(Audio, TheRegistryFollowsActivationAndDeactivationStops) {
  AudioSource& a = Source("A", tone, true);
  AudioSource& b = Source("B", tone);
  EXPECT_TRUE(a.isPlaying());  // play on awake
  EXPECT_EQ(AudioSystem::Get().Sources(), (std::vector<AudioSource*>{&a, &b}));
  a.gameObject().SetActive(false);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(AudioSystem::Get().Sources(), (std::vector<AudioSource*>{&b}));
  a.gameObject().SetActive(true);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_EQ(AudioSystem::Get().Sources().back(), &a);
  Object::DestroyImmediate(b.gameObject());
  EXPECT_EQ(AudioSystem::Get().Sources(), (std::vector<AudioSource*>{&a}));
}

INSTANTIATE_TEST_SUITE_P(Backends, Audio, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? std::string("DummyDevice") : std::string("NoDevice");
});

// The window run opens the sound card on a thread of its own; frames go on meanwhile.
TEST(AudioDeviceInBackground, FramesRunWhileItOpensAndAFrameTakesItOnceOpen) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  World w;
  auto& source = w.Create("S").AddComponent<AudioSource>(AudioClip::Tone("tone", 440.0f, 2.0f, 0.5f));
  source.loop = true;
  AudioSystem& audio = AudioSystem::Get();
  audio.OpenDeviceInBackground();
  EXPECT_TRUE(audio.deviceOpening());
  EXPECT_FALSE(audio.hasDevice());
  // Played before the device is there: the clip moves on unheard, nothing waits for it.
  w.Step(8);
  EXPECT_NEAR(source.time(), 0.125f, 1e-3f);
  // Each frame looks once whether the open ended; the first after it takes the device.
  for (int i = 0; i < 1000000 && audio.deviceOpening(); ++i) w.Step();
  ASSERT_FALSE(audio.deviceOpening());
  ASSERT_TRUE(audio.hasDevice());
  EXPECT_EQ(audio.driverName(), "dummy");
  audio.OpenDeviceInBackground();  // open already: no second device
  EXPECT_FALSE(audio.deviceOpening());
  const std::uint64_t mixed = audio.stats().samplesMixed;
  w.Step(4);
  EXPECT_GT(audio.stats().samplesMixed, mixed);
  EXPECT_GT(audio.stats().peak, 0.2f);  // the tone reaches the device's mix
}

TEST(AudioDeviceInBackground, ClosingOrEndingTheEngineWhileItOpensWaitsForIt) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    World w;
    AudioSystem::Get().OpenDeviceInBackground();
    AudioSystem::Get().CloseDevice();
    EXPECT_FALSE(AudioSystem::Get().deviceOpening());
    EXPECT_FALSE(AudioSystem::Get().hasDevice());
    // Open again, and wait for it where a caller needs the device now.
    AudioSystem::Get().OpenDeviceInBackground();
    EXPECT_TRUE(AudioSystem::Get().WaitForDevice());
    EXPECT_EQ(AudioSystem::Get().driverName(), "dummy");
  }
  World w;
  AudioSystem::Get().OpenDeviceInBackground();
  // The engine ends with the open under way: its thread is joined, its device closed.
}

TEST(AudioClips, ProceduralClipsHaveTheirLengthAndStayInRange) {
  struct Row {
    const char* what;
    std::shared_ptr<AudioClip> clip;
    float seconds;
  };
  const Row rows[] = {
      {"tone", AudioClip::Tone("t", 440, 0.25f, 1.0f, AudioClip::Waveform::Square), 0.25f},
      {"noise", AudioClip::Noise("n", 0.1f), 0.1f},
      {"sequence with a rest", AudioClip::Sequence("s", {{440, 1}, {0, 1}, {660, 2}}, 120), 2.0f},
      {"music loop", AudioClip::MusicLoop(), 4.0f},
      {"nonsense values give silence, not NaN", AudioClip::Tone("x", NAN, 0.1f, INFINITY), 0.1f},
      {"a negative length is empty", AudioClip::Tone("e", 440, -1.0f), 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_NEAR(row.clip->length(), row.seconds, 1e-3f);
    for (float s : row.clip->samples()) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.0f);
  }
  // The loop starts and ends in silence, so it repeats without a click.
  auto loop = AudioClip::MusicLoop();
  EXPECT_EQ(loop->samples().front(), 0.0f);
  EXPECT_NEAR(loop->samples().back(), 0.0f, 1e-3f);
}

void WriteWav(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& frames) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  auto u32 = [f](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [f](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(frames.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  std::fwrite(frames.data(), 2, frames.size(), f);
  std::fclose(f);
}

TEST(AudioClips, WavFilesLoadAsMonoAndBadOnesAreRefused) {
  skyfare::test::TempDir dir;
  World w;
  // Stereo, 22050 Hz: left full scale, right silent, so the mono mix is half.
  std::vector<std::int16_t> frames;
  for (int i = 0; i < 2205; ++i) {
    frames.push_back(32767);
    frames.push_back(0);
  }
  WriteWav(dir.File("a.wav"), 22050, 2, frames);
  auto clip = AudioClip::LoadWav(dir.File("a.wav"));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->name(), "a.wav");
  EXPECT_NEAR(clip->length(), 0.1f, 1e-3f);
  EXPECT_NEAR(clip->samples()[100], 0.5f, 0.01f);

  std::FILE* f = std::fopen(dir.File("bad.wav").c_str(), "wb");
  std::fputs("RIFF....WAVEjunk", f);
  std::fclose(f);
  EXPECT_EQ(AudioClip::LoadWav(dir.File("bad.wav")), nullptr);
  EXPECT_EQ(AudioClip::LoadWav(dir.File("missing.wav")), nullptr);
  EXPECT_EQ(w.CountLogs("Cannot load the sound"), 2);

  // Played through a source, its own rate is honoured: 0.1 s of clip in 0.1 s.
  auto& go = w.Create("S");
  auto& s = go.AddComponent<AudioSource>(clip);
  w.Step(4);
  EXPECT_NEAR(s.time(), 4.0f / 64.0f, 1e-3f);
}

}  // namespace
