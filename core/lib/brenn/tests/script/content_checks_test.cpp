// The content checks as scripts meet them: what each accepted form draws or plays, and the
// kind, detail and position of every refusal.
#include "engine/quen_var_color.h"
#include "engine/quen_var_transform.h"
#include "script/engine_script_fixture.h"
#include "script/quen_var_asset.h"

namespace Ivra::test {
namespace {

using tLines = std::vector<std::string>;

// Supplies the script variables used as content: a transform t, a colour c, a loaded texture
// walls, and the texture missing and sound chime, whose ids have no file behind them.
class cContentCheckTest : public cEngineScriptTest {
protected:
    void SetUp() override {
        cEngineScriptTest::SetUp();
        add("t", cQuenVarTransform2D::init_from_value(*context, cTransform2DScaled({0, 0}, 0.0, {1, 1})));
        add("c", cQuenVarColor::init_from_value(*context, cColor(1, 0, 0, 1)));
        // The asset id follows from the path: gfx/wall.png is asked for as gfx.wall.
        project->add_file(hobbin, write_png("gfx/wall.png", cBitmap(2, 2, cColor(0, 1, 0, 1))));
        assets().request_asset("gfx.wall", 1024, 2);
        // Loading is spread over updates, so the loop drives them until the handle is positive.
        // The limit of ten keeps a failed load from hanging the test.
        for (int frame = 0; frame < 10 && assets().get_texture_handle("gfx.wall", 2) <= 0; ++frame)
            assets().update(0.1f);
        add("missing", asset_value<cQuenVarTexture>("gfx.none"));
        add("walls", asset_value<cQuenVarTexture>("gfx.wall"));
        add("chime", asset_value<cQuenVarSound>("sfx.none"));
        // Drops the commands journalled so far, so that the tests see only their own.
        commands();
    }
    // Makes an asset value that carries just an id. The id need not belong to a file, which is how
    // the missing assets are made.
    template <class T>
    tQuenVarPtr asset_value(const std::string& id) {
        auto value = std::make_shared<T>(*context, -1, VF_NONE, tQuenConstraints());
        value->set_value(id);
        return value;
    }
};

TEST_F(cContentCheckTest, RefusalsNameTheKindTheDetailAndThePosition) {
    // Positions count from 0, so in graphics.box(t, 5) the content is parameter 1. The detail is
    // the start of the description, not always the whole of it.
    struct tCase {
        const char* code;
        const char* kind;
        std::string detail;
        int position;
    };
    // Only a lower-case "r:" with something after it is read as a resource id. "r:" alone and
    // "R:x" are treated as ordinary strings, which drawing then refuses as colours and sound
    // refuses as String. Print with two coordinates moves its content from position 2 to 3.
    const std::vector<tCase> cases{
        {"graphics.box(t, 5);", "VisualContent_compatible", "Integer", 1},
        {"graphics.box(t, 2.5);", "VisualContent_compatible", "Real", 1},
        {"graphics.box(t, nil);", "VisualContent_compatible", "Nil", 1},
        {"graphics.box(t, chime);", "VisualContent_compatible", "Sound", 1},
        {"graphics.print(t, \"x\", 5);", "VisualContent_compatible", "Integer", 2},
        {"graphics.print(1, 2, \"x\", 5);", "VisualContent_compatible", "Integer", 3},
        {"graphics.box(t, \"r:\");", "VisualContent_compatible", "(String: ", 1},
        {"graphics.box(t, \"R:x\");", "VisualContent_compatible", "(String: ", 1},
        {"graphics.box(t, \"r:x\");", "VisualContent_compatible", "(ResourceId: r:x)", 1},
        {"graphics.set_font_texture(7);", "VisualContent_compatible", "Integer", 0},
        {"sound.play(\"beep\");", "SoundContent_compatible", "String", 0},
        {"sound.play(\"r:\");", "SoundContent_compatible", "String", 0},
        {"sound.play_loop(walls, 1);", "SoundContent_compatible", "Texture", 0},
        {"music.play(\"R:x\");", "MusicContent_compatible", "String", 0},
        {"music.play(chime);", "MusicContent_compatible", "Sound", 0},
    };
    for (const tCase& c : cases) {
        // Only this prefix is compared, because the message continues with text that depends on
        // the value, as after "(String: ".
        const std::string expected = "ERROR ExceptionInvalidFunctionParamType: Recieved cQuenVar type " + c.detail;
        const std::string error = run(c.code);
        EXPECT_EQ(error.substr(0, expected.size()), expected) << c.code;
        // The space after the position is part of the search, so that parameter 1 cannot match a
        // longer number such as 10.
        EXPECT_NE(error.find(std::string(" when type ") + c.kind + " was expected as parameter " +
                             std::to_string(c.position) + " "),
                  std::string::npos)
            << error;
        // Reading the commands also empties them for the next case.
        EXPECT_EQ(commands(), tLines{}) << c.code << ": nothing drawn or played";
    }
}

TEST_F(cContentCheckTest, EachAcceptedFormGivesItsTextureAndTint) {
    const std::string texture = std::to_string(assets().get_texture_handle("gfx.wall", 2));
    // Handle 0 is what the plain colour cases draw with, so the texture cases would prove nothing
    // if the wall had it too.
    ASSERT_NE(texture, "0");
    // Each expected text is a texture handle followed by red, green, blue and alpha. A colour
    // gives texture 0 with that tint, so c is "0 1 0 0 1"; a texture gives its own handle with a
    // white tint. A Texture value without a file is accepted and drawn with handle -1.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"graphics.box(t, c);", "0 1 0 0 1"},
        {"graphics.box(t, \"blue\");", "0 0 0 1 1"},
        {"graphics.box(t, \"BLUE\");", "0 0 0 1 1"},
        {"graphics.box(t, \"ff0000\");", "0 1 0 0 1"},
        {"graphics.box(t, \"r:gfx.wall\");", texture + " 1 1 1 1"},
        {"graphics.box(t, walls);", texture + " 1 1 1 1"},
        {"graphics.box(t, missing);", "-1 1 1 1 1"},
    };
    for (const auto& [code, drawn] : cases) {
        EXPECT_EQ(run(code), "Nil Nil") << code;
        // The spy knows the texture and the journal knows the tint, so both are read, and both are
        // emptied for the next case.
        const tLines seen = spied();
        const tLines lines = commands();
        ASSERT_EQ(seen.size(), 1u) << code;
        // The three commands are the push of the transform, the draw and the pop, which puts the
        // tint in lines[1].
        ASSERT_EQ(lines.size(), 3u) << code;
        // "draw_clip clip TEXTURE -1 plain" and "graphics.draw_clip 0 0 1 1 R G B A".
        const std::string clip = seen[0].substr(std::string("draw_clip clip ").size());
        const std::string tint = lines[1].substr(std::string("graphics.draw_clip 0 0 1 1 ").size());
        // The clip text up to its first space is the texture handle; joined with the tint it has
        // the form of the expected text.
        EXPECT_EQ(clip.substr(0, clip.find(' ')) + " " + tint, drawn) << code;
    }
}

TEST_F(cContentCheckTest, SoundsAndMusicReachTheAudioServiceWithTheirValues) {
    // The files hold only four characters each, so this test is about handles and arguments, not
    // about decoding.
    folder.write("sfx/bang.wav", "RIFF");
    folder.write("tune.ogg", "OggS");
    project->add_file(hobbin, folder.path() + "/sfx/bang.wav");
    project->add_file(hobbin, folder.path() + "/tune.ogg");
    add("bang", asset_value<cQuenVarSound>("sfx.bang"));
    add("tune", asset_value<cQuenVarMusic>("tune"));
    commands();
    const std::string s = std::to_string(assets().get_sound_handle("sfx.bang"));
    const std::string m = std::to_string(assets().get_music_handle("tune"));
    // Each case gives the code, the script's result and the one audio command. The command's last
    // number is the channel, which is also what the script gets back. The number before it is 0
    // for play and -1 for play_loop. For music the last two arguments are journalled in the
    // opposite order: 2.0, 10.0 becomes 10 2.
    const std::vector<std::tuple<const char*, const char*, std::string>> cases{
        {"return sound.play(bang);", "Integer 0", "audio.play_sound " + s + " 1 0 0 0 0"},
        {"return sound.play(bang, 1.0);", "Integer 1", "audio.play_sound " + s + " 1 0 0 0 1"},
        {"return sound.play_loop(bang);", "Integer 2", "audio.play_sound " + s + " 1 0 0 -1 2"},
        {"return sound.play(\"r:sfx.bang\", 2);", "Integer 3", "audio.play_sound " + s + " 2 0 0 0 3"},
        {"return sound.play_loop(bang, 0.5, -0.25);", "Integer 4", "audio.play_sound " + s + " 0.5 0 -0.25 -1 4"},
        // A missing sound still reaches the service, whose channel 0xFFFF is -1.
        {"return sound.play(\"r:sfx.none\");", "Integer -1", "audio.play_sound -1 1 0 0 0 -1"},
        {"return music.play(tune);", "Nil Nil", "audio.play_music " + m + " 1 0 0"},
        {"return music.play(\"r:tune\", 0.5, 2.0, 10.0);", "Nil Nil", "audio.play_music " + m + " 0.5 10 2"},
    };
    // The order of the cases matters: each sound that plays takes the next channel, 0 to 4, so
    // adding or moving one changes the numbers after it.
    for (const auto& [code, result, played] : cases) {
        EXPECT_EQ(run(code), result) << code;
        EXPECT_EQ(commands(), tLines{played}) << code;
    }
    // An argument of the wrong type is refused before the service is reached, even though the
    // sound itself is valid.
    EXPECT_NE(run("sound.play(bang, \"loud\");").find("type Real_compatible was expected as parameter 1"),
              std::string::npos);
    EXPECT_EQ(commands(), tLines{});
}

}  // namespace
}  // namespace Ivra::test
