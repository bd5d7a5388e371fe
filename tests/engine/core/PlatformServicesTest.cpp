// The small services around the frame: the view's show-all mapping, files and folders, the random
// generator, the default platform and the recording audio backend.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/NullPlatform.h"
#include "support/Subprocess.h"

namespace {

// A window of a chosen size, as a desktop backend would report it.
class SizedView : public eng::View {
public:
    SizedView(float w, float h) : eng::View("sized"), frame_{w, h} {}
    // The mapping under test starts from this size, so overriding it lets a case pick a frame
    // shape without opening a window.
    eng::Size frameSize() const override { return frame_; }

private:
    eng::Size frame_;
};

struct ShowAllCase {
    const char* name;
    float frameW, frameH;
    // Frame pixels per design unit, the same on both axes.
    float scale;
    // Thickness of one bar: how far the design area sits in from the frame's top-left corner.
    eng::Vec2 offset;
};

// The smaller of the two axis ratios wins and the space left over is split evenly. For the 1000 x
// 1104 frame the ratios are 1000/1242 = 0.805 and 1104/2208 = 0.5, so the scale is 0.5, the design
// takes 621 pixels of width and each side bar is (1000 - 621) / 2 = 189.5. For 621 x 1304 the
// height left over is 1304 - 1104 = 200, hence 100 above and below.
TEST(ViewTest, ShowAllScalesUniformlyAndLetterBoxes) {
    const ShowAllCase cases[] = {
        {"same shape, half size", 621, 1104, 0.5f, {0, 0}},
        {"wider: bars left and right", 1000, 1104, 0.5f, {189.5f, 0}},
        {"taller: bars top and bottom", 621, 1304, 0.5f, {0, 100}},
    };
    for (const auto& c : cases) {
        SizedView v(c.frameW, c.frameH);
        v.setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
        EXPECT_NEAR(v.viewScale(), c.scale, 1e-6f) << c.name;
        EXPECT_NEAR(v.viewOffset().x, c.offset.x, 1e-3f) << c.name;
        EXPECT_NEAR(v.viewOffset().y, c.offset.y, 1e-3f) << c.name;
        // The frame's top-left corner of the design area is the design's top-left (0, 2208).
        const eng::Vec2 d = v.frameToDesign({c.offset.x, c.offset.y});
        EXPECT_NEAR(d.x, 0, 1e-3f) << c.name;
        EXPECT_NEAR(d.y, 2208, 1e-3f) << c.name;
        // Equal bars keep the centre in place: in the wide case (500 - 189.5) / 0.5 = 621, half
        // the design width. A mapping that forgot the offset would give 1000 here.
        const eng::Vec2 centre = v.frameToDesign({c.frameW / 2, c.frameH / 2});
        EXPECT_NEAR(centre.x, 621, 1e-3f) << c.name;
        EXPECT_NEAR(centre.y, 1104, 1e-3f) << c.name;
    }
}

TEST(ViewTest, KeepsItsSettings) {
    eng::View v("t");
    v.setKeepScreenOn(true);
    EXPECT_TRUE(v.keepScreenOn());
    // The attributes are static, shared by all views of the process, so the old ones are put back
    // at the end for the tests that follow.
    const eng::GLAttributes old = eng::View::glAttributes();
    eng::View::setGLAttributes({8, 8, 8, 8, 24, 0});
    EXPECT_EQ(eng::View::glAttributes().stencil, 0);
    eng::View::setGLAttributes(old);
}

TEST(FilesTest, FoldersEndWithASlashAndTheWritableOneIsCreated) {
    const auto base = std::filesystem::temp_directory_path() / "talvex-files-test";
    // Leftovers of an aborted run would let the directory check below pass without anything having
    // been created.
    std::filesystem::remove_all(base);
    const std::string oldAssets = eng::Files::assetDir();
    // Two missing levels at once, a and b, so the call has to create parents as well.
    ASSERT_TRUE(eng::Files::setWritableDir((base / "a/b").string()));
    EXPECT_TRUE(std::filesystem::is_directory(base / "a/b"));
    EXPECT_EQ(eng::Files::writableDir(), (base / "a/b").string() + "/");
    eng::Files::setAssetDir(base.string());
    // The asset folder was given without a slash at its end; the joined path shows that one was
    // added. A path that is already absolute is returned as it is.
    EXPECT_EQ(eng::Files::assetPath("x/y.png"), base.string() + "/x/y.png");
    EXPECT_EQ(eng::Files::assetPath("/abs/z.png"), "/abs/z.png");
    EXPECT_FALSE(eng::Files::assetExists("missing.txt"));
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next line looks for it.
    std::ofstream((base / "there.txt").string()) << "x";
    EXPECT_TRUE(eng::Files::assetExists("there.txt"));
    // A regular file where a parent folder is needed makes creation fail whatever the user's
    // permissions are.
    std::ofstream((base / "file").string()) << "x";
    EXPECT_FALSE(eng::Files::setWritableDir((base / "file/sub").string()));
    eng::Files::setAssetDir(oldAssets);
    std::filesystem::remove_all(base);
}

// A run log starts a replay on the gameplay stream's state as the run had it: restored, the draws
// go on as they did; the cosmetic stream plays no part; text that is not a state changes nothing.
TEST(RandomTest, TheGameplayStreamsStateRestoresItsDrawsAndNothingElse) {
    eng::Random::seed(7);
    // One draw first, so the saved state lies inside the stream and differs from what seeding
    // alone gives.
    eng::Random::intIn(0, 100);
    const std::string state = eng::Random::gameplayState();
    std::vector<int> next;
    for (int i = 0; i < 20; ++i) next.push_back(eng::Random::intIn(0, 1000));
    // Moves both streams elsewhere, so the draws can match again only through the restore.
    eng::Random::seed(8);
    eng::Random::cosmeticIntIn(0, 9);
    ASSERT_TRUE(eng::Random::restoreGameplay(state));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(eng::Random::intIn(0, 1000), next[static_cast<size_t>(i)]) << i;

    eng::Random::seedGameplay(9);
    // The state computed for a seed equals the one that seeding leaves behind.
    EXPECT_EQ(eng::Random::gameplayStateFor(9), eng::Random::gameplayState());
    const std::string before = eng::Random::gameplayState();
    // Too few numbers, one too many, and a state cut short. The state with an extra number begins
    // with a complete valid one taken from seed 7, while the stream now stands at seed 9, so a
    // restore that applied what it had read before rejecting the rest would show in the last
    // check.
    for (const std::string& bad : {std::string(), std::string("1 2 3"), state + " 5", state.substr(0, 100)})
        EXPECT_FALSE(eng::Random::restoreGameplay(bad)) << bad.substr(0, 40);
    EXPECT_EQ(eng::Random::gameplayState(), before);
}

TEST(RandomTest, SeededRunsRepeatAndRangesAreKept) {
    auto draw = [] {
        std::vector<float> out;
        // Small whole numbers are exact as floats, so both kinds of draw can share one vector and
        // be compared for equality.
        for (int i = 0; i < 50; ++i) out.push_back(static_cast<float>(eng::Random::intIn(1, 6)));
        for (int i = 0; i < 50; ++i) out.push_back(eng::Random::floatIn(-2, 3));
        return out;
    };
    eng::Random::seed(42);
    const auto a = draw();
    eng::Random::seed(42);
    EXPECT_EQ(draw(), a);
    std::set<int> faces;
    // With 600 fair draws the chance of missing a face is negligible, and the seed set above makes
    // the outcome the same on each run.
    for (int i = 0; i < 600; ++i) {
        const int v = eng::Random::intIn(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        faces.insert(v);
        const float f = eng::Random::floatIn(-2, 3);
        ASSERT_GE(f, -2);
        // The float range is half open, unlike the integer one: -2 may come up, 3 may not.
        ASSERT_LT(f, 3);
    }
    EXPECT_EQ(faces.size(), 6u) << "both ends of the closed range come up";
    EXPECT_EQ(eng::Random::intIn(4, 4), 4);
}

TEST(RandomTest, CosmeticDrawsNeverShiftTheGameplayStreamAndOneSeedRepeatsBoth) {
    // Returns 200 gameplay draws with the given number of cosmetic draws ahead of each one, so 17
    // puts 3400 of them in between.
    auto gameplay = [](int cosmeticEvery) {
        std::vector<int> out;
        for (int i = 0; i < 200; ++i) {
            // However many cosmetic draws a frame rate makes between them.
            for (int k = 0; k < cosmeticEvery; ++k) eng::Random::cosmeticFloatIn(0, 360);
            out.push_back(eng::Random::intIn(0, 1000000));
        }
        return out;
    };
    eng::Random::seed(7);
    const auto alone = gameplay(0);
    for (int every : {1, 3, 17}) {
        eng::Random::seed(7);
        EXPECT_EQ(gameplay(every), alone) << every << " cosmetic draws between gameplay draws";
    }
    auto cosmetic = [] {
        std::vector<int> out;
        for (int i = 0; i < 200; ++i) out.push_back(eng::Random::cosmeticIntIn(0, 1000000));
        return out;
    };
    eng::Random::seed(7);
    const auto shown = cosmetic();
    eng::Random::seed(7);
    EXPECT_EQ(cosmetic(), shown) << "the seed fixes the cosmetic stream too";
    // Same seed, range and count as the gameplay draws, so equal lists would mean that both
    // streams run through one sequence.
    EXPECT_NE(shown, alone) << "the two streams start apart";
    eng::Random::seed(8);
    EXPECT_NE(cosmetic(), shown);
}

TEST(PlatformTest, TheBuiltInPlatformLaunchesAppsAndCapturesInSoftware) {
    struct TestApp : eng::App {
        bool answer = true;
        int launches = 0;
        bool launch() override {
            ++launches;
            return answer;
        }
    } app;
    // Constructing an app is enough to register it as the instance.
    EXPECT_EQ(eng::App::instance(), &app);
    eng::NullPlatform platform;
    auto view = platform.createView("plain");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), "plain");
    EXPECT_EQ(view->frameSize(), view->designSize());
    // The exit code follows what launch returns: 0 for true, 1 for false. A refused launch still
    // counts as one, hence two launches below.
    EXPECT_EQ(platform.run(app), 0);
    app.answer = false;
    EXPECT_EQ(platform.run(app), 1);
    EXPECT_EQ(app.launches, 2);

    // A window of its own, since tests before this one in the process set the design size of theirs.
    eng::Director::get().setView(view);
    TempDir dir;
    const std::filesystem::path file = dir.file("capture.png");
    eng::DrawList empty;
    // The engine has no design size of its own: until the game sets one there is no frame.
    EXPECT_FALSE(platform.captureFrame(empty, file.string()));
    EXPECT_FALSE(std::filesystem::exists(file));
    eng::Director::get().view()->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
    // An empty draw list still makes a full frame, sized by the design resolution.
    ASSERT_TRUE(platform.captureFrame(empty, file.string()));
    // Makes the read below decode the file just written instead of finding an earlier image under
    // that path.
    eng::Images::clearCache();
    auto img = eng::Images::pixels(file.string());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 1242);
    EXPECT_EQ(img->rgba[3], 255) << "an opaque frame";
    eng::Images::clearCache();
}

TEST(AudioTest, TheNullBackendRecordsCallsAndStartedSounds) {
    // The start times checked below count from the director's clock, so it has to begin at zero:
    // after one step of 0.2 the music starts at 0.2.
    eng::Director::get().reset();
    auto backend = std::make_unique<eng::NullAudio>();
    // Installing hands over ownership; this pointer serves the checks and must not be used once
    // another backend is installed at the end.
    eng::NullAudio* audio = backend.get();
    eng::Audio::install(std::move(backend));
    ASSERT_EQ(&eng::Audio::get(), audio);
    eng::Director::get().mainLoop(0.2f);
    audio->playMusic("sound/a.mp3", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    const unsigned id1 = audio->playEffect("sound/b.mp3", false, 1.5f, 0, 0.5f);
    const unsigned id2 = audio->playEffect("sound/b.mp3", true, 1, 0, 1);
    // A started effect gets a nonzero id, and two plays of the same file get different ones.
    EXPECT_NE(id1, 0u);
    EXPECT_NE(id1, id2);
    audio->preloadEffect("sound/c.mp3");
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_FALSE(audio->isMusicPlaying()) << "stopped music does not resume";
    ASSERT_EQ(audio->started().size(), 3u) << "preloading starts nothing";
    EXPECT_EQ(audio->started()[0].channel, "music");
    EXPECT_EQ(audio->started()[1].channel, "effect");
    EXPECT_EQ(audio->started()[1].path, "sound/b.mp3");
    EXPECT_NEAR(audio->started()[0].t, 0.2, 1e-6);
    // The call log holds pauses, resumes and preloads too, so its indices differ from those of the
    // started sounds: 0 play, 1 pause, 2 resume, 3 and 4 the effects, 5 the preload. The first
    // effect is therefore call 3 but started sound 1.
    EXPECT_FLOAT_EQ(audio->calls()[3].pitch, 1.5f);
    EXPECT_FLOAT_EQ(audio->calls()[3].gain, 0.5f);
    EXPECT_EQ(audio->calls()[5].op, "preloadEffect");
    eng::Audio::install(std::make_unique<eng::NullAudio>());
    eng::Director::get().reset();
}

}  // namespace
