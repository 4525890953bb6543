// Pictures of the demo data that cannot be shown, played on the GL back end (where pictures are decoded on
// worker threads): PNGs whose chunks are whole and pass their checksums but whose compressed pixels are
// damaged, and one of 16384 x 16384 pixels, beyond what the renderer takes. The screen shows the same frame
// as with the picture missing (a font's page, without which the game refuses to start, as with a transparent
// page): nothing where the picture would be, never a black box. The log names the
// picture once, though a level is started three times. A damaged PNG is found out by its decode, which runs
// on a worker after the load: its line comes once the texture is filled (the test plays on until no decode
// is pending), and the other lines are the missing picture's. The picture too large is refused from its
// header at its load: the same lines in the same order as when it is missing (the picture's, with the
// reason, and its owner's). The frames are kept as damaged_*.png in the test's build folder.
#include "Core/Base/MemoryStream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/Image/ImageTestUtil.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/TextureFills.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Harness/TDPicture.h"
#include "Source/TD/Map/TDMap.h"
#include "Source/TD/TDTestUtil.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using tdtest::GameHarness;
using tdtest::LogCapture;
using tdtest::Picture;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

uint32_t bigEndian(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
           static_cast<uint8_t>(bytes[at + 3]);
}

// The PNG with 16 bytes in the middle of its first IDAT chunk's compressed data overwritten, and that chunk's
// checksum made right again: every chunk intact, the pixels undecodable.
std::string damagedPixels(std::string png)
{
    for (size_t at = 8; at + 12 <= png.size();)
    {
        const uint32_t length = bigEndian(png, at);
        if (png.compare(at + 4, 4, "IDAT") == 0 && length > 64)
        {
            for (size_t i = at + 8 + length / 2; i < at + 8 + length / 2 + 16; ++i)
                png[i] = static_cast<char>(0xFF);
            const uint32_t crc = static_cast<uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), static_cast<uInt>(length + 4)));
            for (int i = 0; i < 4; ++i)
                png[at + 8 + length + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
            return png;
        }
        at += 12 + static_cast<size_t>(length);
    }
    ADD_FAILURE() << "no IDAT chunk of more than 64 bytes";
    return png;
}

// The lines of the log that tell of a picture, a font or a sprite sheet, in order; a picture's reason for its
// refusal is left out.
std::vector<std::wstring> pictureLines(const std::wstring& log)
{
    std::vector<std::wstring> lines;
    std::wistringstream in(log);
    for (std::wstring line; std::getline(in, line);)
    {
        if (line.find(L"Image '") != std::wstring::npos || line.find(L"Font '") != std::wstring::npos ||
            line.find(L"Sprite sheet") != std::wstring::npos ||
            line.find(L"the font cannot") != std::wstring::npos)
        {
            const size_t reason = line.find(L"' cannot be loaded: ");
            if (line.rfind(L"Image '", 0) == 0 && reason != std::wstring::npos)
                line = line.substr(0, reason) + L"' cannot be loaded.";
            lines.push_back(line);
        }
    }
    return lines;
}

void toMainMenu(GameHarness& harness)
{
    harness.step(5);
    harness.click(300.0f, 300.0f);
    harness.click(300.0f, 300.0f);
    for (int frame = 0; frame < 120 && harness.map()->mState != kStateMainMenu; ++frame)
        harness.step();
    ASSERT_EQ(harness.map()->mState, kStateMainMenu);
    harness.step(90);
}

struct Damage
{
    const char* name;
    const char* picture; // under the data root
    // Lines that must show in the damaged run.
    std::vector<std::wstring> logged;
    // A data file edited for the case (both runs), and the edit.
    const char* edited = nullptr;
    std::function<std::string(const std::string&)> edit;
    bool inLevel = false;
    // The picture's bytes instead of its damaged copy.
    std::function<std::string()> replacement = nullptr;
    // Refused at its load, so that its owner learns of it there and says so as for the missing picture.
    bool refusedAtLoad = false;
    // Missing, it would keep the game from starting (a font's page): the damaged picture is compared with a
    // transparent one of its size instead, which draws nothing as well.
    bool neededToStart = false;
};

// A PNG of the picture's size whose every pixel is transparent.
std::string transparentLike(const std::string& png)
{
    const std::vector<uint8_t> blank = render::test::MakeBlankPNG(bigEndian(png, 16), bigEndian(png, 20));
    return std::string(blank.begin(), blank.end());
}

struct GameRun
{
    std::wstring log;
    Picture picture;
    // Decodes still queued or running when the log was taken.
    size_t pending = 0;
};

// A picture that fails its decode is named when its texture is filled, after a present that follows the
// worker's decode: plays on until every decode is through.
void settle(GameHarness& harness)
{
    for (int frame = 0; frame < 600 && render::TextureFills::Instance().GetPendingCount() > 0; ++frame)
        harness.step();
}

// Starts the game (to the main menu, or into the first level, then the second and the first again) and
// keeps the log and the frame.
GameRun play(bool inLevel)
{
    GameRun run;
    GameHarness harness(GameHarness::Backend::GL);
    LogCapture::Reset();
    if (!harness.start(inLevel ? GameHarness::Opening::FirstLevel : GameHarness::Opening::Splash))
        return run;
    if (inLevel)
    {
        harness.step(60);
        // Each level start loads its pictures afresh.
        for (const int level : {1, 0})
        {
            settle(harness);
            harness.loadLevel(kModeNormal, 0, level);
            harness.step(60);
        }
    }
    else
        toMainMenu(harness);
    settle(harness);
    run.pending = render::TextureFills::Instance().GetPendingCount();
    run.picture = tdtest::takePicture(harness);
    run.log = LogCapture::Text();
    return run;
}

TEST(DamagedPicturesGL, ShowAsIfMissingAndAreNamedInTheLog)
{
    const fs::path& root = tdtest::demoDataRoot();
    ASSERT_FALSE(root.empty());
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display with OpenGL 4.5 (run under xvfb-run)";
    // The dart tower drawn from a single picture instead of its layered sheet.
    const auto asSinglePicture = [](const std::string& text)
    {
        const std::string dart = "10000;Dart tower;-1;1;0;0;dart_1;;";
        const size_t at = text.find(dart);
        if (at == std::string::npos)
        {
            ADD_FAILURE() << "the towers sheet lacks " << dart;
            return text;
        }
        return text.substr(0, at) + "10000;Dart tower;-1;1;0;0;;towers/dart/dart_1_atlas;" +
               text.substr(at + dart.size());
    };
    const std::vector<Damage> damages = {
        {"menu title", "td/main_menu/title.png", {}, nullptr, nullptr, false, nullptr},
        {"font page",
         "td/data/fonts/main_42_3_0.png",
         {L"Image 'td/data/fonts/main_42_3_0.png' cannot be loaded"},
         nullptr,
         nullptr,
         false,
         nullptr,
         false,
         true},
        {"tower atlas", "td/towers/dart/dart_1_atlas.png", {}, nullptr, nullptr, true, nullptr},
        {"sprite sheet picture",
         "td/towers/dart/dart_1_atlas.png",
         // Named as the atlas of the tower's frames or as the sheet's picture, whichever came first.
         {L"Image 'td/towers/dart/dart_1_atlas"},
         "td/towers_sheet.csv",
         asSinglePicture,
         true,
         nullptr},
        {"sprite sheet picture of 16384 x 16384 pixels",
         "td/towers/dart/dart_1_atlas.png",
         {L"' cannot be loaded: 16384 x 16384 pixels is beyond the renderer's limit"},
         "td/towers_sheet.csv",
         asSinglePicture,
         true,
         []
         {
             const std::vector<uint8_t> png = render::test::MakeBlankPNG(16384, 16384);
             return std::string(png.begin(), png.end());
         },
         true},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        const fs::path picture = root / damage.picture;
        const std::string sound = readFile(picture);
        const std::string damaged = damage.replacement ? damage.replacement() : damagedPixels(sound);
        if (!damage.replacement)
        {
            // The fixture is what it claims: its chunks are intact, so the plain-PNG decoder takes it, and
            // its pixels cannot be decoded.
            base::MemoryStream stream(reinterpret_cast<const uint8_t*>(damaged.data()),
                                      static_cast<unsigned>(damaged.size()));
            render::ImageDataPng png;
            ASSERT_EQ(png.Load(&stream, L".png"), VN_OK);
            std::vector<uint8_t> pixels(static_cast<size_t>(png.GetDataSize()));
            render::HitMask mask;
            mask.Resize(static_cast<uint32_t>(png.GetWidth() * png.GetHeight()), false);
            EXPECT_NE(png.CopyPixels(static_cast<uint32_t>(png.GetWidth()) * 4u, pixels.data(), &mask),
                      VN_OK);
        }
        const fs::path edited = damage.edited ? root / damage.edited : fs::path();
        const std::string editedSound = damage.edited ? readFile(edited) : std::string();
        if (damage.edited)
            writeFile(edited, damage.edit(editedSound));

        writeFile(picture, damaged);
        const GameRun withDamage = play(damage.inLevel);
        if (damage.neededToStart)
            writeFile(picture, transparentLike(sound));
        else
            fs::remove(picture);
        const GameRun missing = play(damage.inLevel);
        writeFile(picture, sound);
        if (damage.edited)
            writeFile(edited, editedSound);
        ASSERT_GT(missing.picture.width, 0) << "the game did not start";
        EXPECT_EQ(withDamage.pending, 0u) << "decodes still pending";
        const std::string slug = std::string("damaged_") + std::to_string(&damage - damages.data());
        withDamage.picture.save(std::string(CORV_SHOT_DIR) + "/" + slug + ".png");
        missing.picture.save(std::string(CORV_SHOT_DIR) + "/" + slug + "_missing.png");

        // Lines name the picture, once, however many level starts asked for it (an atlas too, whatever the
        // frames cut from it). Refused at its load, both runs log the same lines; failed in its decode, every
        // other line is one of the missing picture's.
        const std::wstring name = base::ToWide(damage.picture, base::kEncodingUtf8);
        const std::wstring file = name.substr(name.rfind(L'/') + 1, name.size() - name.rfind(L'/') - 5);
        const std::vector<std::wstring> lines = pictureLines(withDamage.log);
        const std::vector<std::wstring> missingLines = pictureLines(missing.log);
        if (damage.refusedAtLoad)
            EXPECT_EQ(lines, missingLines) << withDamage.log;
        const std::set<std::wstring> known(missingLines.begin(), missingLines.end());
        int naming = 0;
        for (const std::wstring& line : lines)
        {
            if (line.find(L"Image '") != std::wstring::npos && line.find(file) != std::wstring::npos)
                ++naming;
            else
                EXPECT_TRUE(known.count(line)) << "not logged for the missing picture: " << line;
        }
        EXPECT_EQ(naming, 1) << withDamage.log;
        for (const std::wstring& owner : damage.logged)
            EXPECT_NE(withDamage.log.find(owner), std::wstring::npos) << withDamage.log;
        EXPECT_LT(tdtest::differingShare(withDamage.picture, missing.picture), 0.002) << slug;
    }
}

} // namespace
