/*
 * Plays sounds through SDL's dummy audio driver, so voices can be counted, paused and stopped
 * without a sound card. The fixture registers two sounds that have no file, and the tests play
 * them by the index add_sound returned, then check return values and voice counts. The last two
 * tests work without the fixture: one loads the generated tones back through SDL, the other asks
 * for a driver that does not exist and expects silence instead of errors.
 */
#include "engine/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "sdl_fixture.hpp"

namespace eng::test {
namespace {

// The dummy drivers are chosen in SetUp, before a test creates its SdlAudio. The tests hand over a
// pointer to assets, which as a fixture member outlives the local SdlAudio.
struct AudioTest : ::testing::Test {
    void SetUp() override {
        use_dummy_drivers();
        // The folder is named after the running test, so tests do not share files.
        dir = temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        click = add("snd_click", 0, "");
        music = add("snd_game", 9, "", true);
    }
    void TearDown() override {
        // This form of remove_all reports through ec and does not throw on a file error, so a
        // failed cleanup does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    int add(const std::string& name, int number, const std::string& file, bool is_music = false) {
        SoundInfo s;
        s.name = name;
        s.number = number;
        s.file = file;
        s.music = is_music;
        return assets.add_sound(s);
    }
    std::string dir;
    Assets assets;
    int click = -1, music = -1;
};

TEST_F(AudioTest, EveryPlayIsANewVoiceEvenPastTheFirstChannels) {
    SdlAudio audio(AssetFiles({dir}));
    ASSERT_FALSE(audio.silent()) << "the dummy audio driver should open";
    audio.set_assets(&assets);
    // Ten more voices are played than there are channels at the start, so the count has to grow. A
    // voice number given out twice would leave the set smaller than start + 10.
    int start = audio.channel_count();
    std::set<int> voices;
    for (int i = 0; i < start + 10; ++i) {
        int v = audio.play(music, true, 0.1);
        ASSERT_GE(v, 0) << "voice " << i;
        voices.insert(v);
    }
    EXPECT_EQ(int(voices.size()), start + 10);
    EXPECT_GT(audio.channel_count(), start);
    EXPECT_EQ(audio.voices(music), start + 10);
}

TEST_F(AudioTest, StopPauseAndResumeActOnEveryVoiceOfOneSound) {
    SdlAudio audio(AssetFiles({dir}));
    audio.set_assets(&assets);
    audio.play(music, true, 0.1);
    audio.play(music, true, 0.1);
    audio.play(click, true, 0.2);
    EXPECT_EQ(audio.voices(music), 2);

    audio.pause(music);
    EXPECT_TRUE(audio.playing(music)) << "a paused voice still stands";
    // Paused voices keep their channels: new voices go elsewhere.
    int v = audio.play(click, true, 0.2);
    EXPECT_GE(v, 0);
    EXPECT_EQ(audio.voices(music), 2);
    audio.resume(music);

    audio.stop(music);
    EXPECT_FALSE(audio.playing(music));
    // One click voice began before the pause and one during it; stopping the music must leave both
    // standing.
    EXPECT_EQ(audio.voices(click), 2);
    audio.stop_all();
    EXPECT_FALSE(audio.playing(click));
}

TEST_F(AudioTest, SoundFilesAndPlaceholderTones) {
    // A real file under assets/, a file that is missing, and no file at all: all three play.
    auto wav = SdlAudio::make_tone_wav(3, false);
    FILE* f = std::fopen((dir + "/blip.wav").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
    int from_file = add("snd_file", 1, "blip.wav");
    // gone.ogg is never written, so this sound has a file name but nothing to load.
    int missing = add("snd_missing", 2, "gone.ogg");
    SdlAudio audio(AssetFiles({dir}));
    audio.set_assets(&assets);
    EXPECT_GE(audio.play(from_file, true, 1), 0);
    EXPECT_GE(audio.play(missing, true, 1), 0);
    EXPECT_GE(audio.play(click, true, 1), 0);
    // A play that cannot start returns -1, for a negative index as well as for one past the
    // registered sounds.
    EXPECT_EQ(audio.play(-1, false, 1), -1);
    EXPECT_EQ(audio.play(99, false, 1), -1) << "an unknown sound";
}

TEST(ToneWav, IsAWavFileSdlReads) {
    use_dummy_drivers();
    for (bool is_music : {false, true}) {
        auto wav = SdlAudio::make_tone_wav(5, is_music);
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        // SDL_RWFromConstMem does not copy, so wav has to live until the load is done. The 1 makes
        // SDL close the stream itself; the decoded samples in buf are released with SDL_FreeWAV.
        ASSERT_TRUE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1, &spec, &buf, &len))
            << SDL_GetError();
        EXPECT_EQ(spec.freq, 22050);
        EXPECT_EQ(spec.channels, 1);
        // Two bytes per sample and one channel: 88200 bytes / 2 / 22050 gives 2.0 seconds.
        double seconds = double(len) / 2 / spec.freq;
        if (is_music)
            EXPECT_NEAR(seconds, 2.0, 0.01);
        else
            EXPECT_LT(seconds, 0.5);
        SDL_FreeWAV(buf);
    }
}

TEST(NoAudioDevice, EverythingIsSilentAndNothingFails) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may make the pointer from getenv invalid.
    std::string keep = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        // The inner block destroys the audio object before the driver variable is put back.
        SdlAudio audio(AssetFiles({"."}));
        EXPECT_TRUE(audio.silent());
        EXPECT_EQ(audio.play(0, true, 1), -1);
        audio.pause(0);
        audio.resume(0);
        audio.stop(0);
        audio.stop_all();
        EXPECT_FALSE(audio.playing(0));
    }
    if (old)
        setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace eng::test
