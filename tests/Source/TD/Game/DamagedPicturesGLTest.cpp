// Pictures of the demo data that cannot be shown, played on the GL back end (where pictures are decoded on
// worker threads): PNGs whose chunks are whole and pass their checksums but whose compressed pixels are
// damaged, and one of 16384 x 16384 pixels, beyond what the renderer takes. Each is refused at its load as
// the same picture missing is. The log has the same lines in the same order (the picture's, with the reason
// when it is too large, and its owner's: the font, the sprite sheet), and the screen shows the same frame:
// nothing where the picture would be, never a black box. The frames are kept as damaged_*.png in the test's
// build folder.
#include "Core/Base/MemoryStream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/Image/ImageTestUtil.h"
#include "Core/Render/ImageLoader.h"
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
    // Owner lines that must show, in both runs.
    std::vector<std::wstring> logged;
    // A data file edited for the case (both runs), and the edit.
    const char* edited = nullptr;
    std::function<std::string(const std::string&)> edit;
    bool inLevel = false;
    // The picture's bytes instead of its damaged copy.
    std::function<std::string()> replacement = nullptr;
};

struct GameRun
{
    std::wstring log;
    Picture picture;
};

// Starts the game (to the main menu, or into the first level) and keeps the log and the frame.
GameRun play(bool inLevel)
{
    GameRun run;
    GameHarness harness(GameHarness::Backend::GL);
    LogCapture::Reset();
    if (!harness.start(inLevel ? GameHarness::Opening::FirstLevel : GameHarness::Opening::Splash))
        return run;
    if (inLevel)
        harness.step(60);
    else
        toMainMenu(harness);
    run.picture = tdtest::takePicture(harness);
    run.log = LogCapture::Text();
    return run;
}

TEST(DamagedPicturesGL, AreRefusedAtLoadAsIfMissing)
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
         {L"Font 'td/data/fonts/main_42_3' cannot be loaded"},
         nullptr,
         nullptr,
         false,
         nullptr},
        {"tower atlas", "td/towers/dart/dart_1_atlas.png", {}, nullptr, nullptr, true, nullptr},
        {"sprite sheet picture",
         "td/towers/dart/dart_1_atlas.png",
         {L"Sprite sheet picture 'td/towers/dart/dart_1_atlas' cannot be loaded"},
         "td/towers_sheet.csv",
         asSinglePicture,
         true,
         nullptr},
        {"sprite sheet picture of 16384 x 16384 pixels",
         "td/towers/dart/dart_1_atlas.png",
         {L"Sprite sheet picture 'td/towers/dart/dart_1_atlas' cannot be loaded",
          L"Image 'td/towers/dart/dart_1_atlas' cannot be loaded: 16384 x 16384 pixels is beyond the "
          L"renderer's "
          L"limit"},
         "td/towers_sheet.csv",
         asSinglePicture,
         true,
         []
         {
             const std::vector<uint8_t> png = render::test::MakeBlankPNG(16384, 16384);
             return std::string(png.begin(), png.end());
         }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        const fs::path picture = root / damage.picture;
        const std::string sound = readFile(picture);
        const std::string damaged = damage.replacement ? damage.replacement() : damagedPixels(sound);
        if (!damage.replacement)
        {
            // The fixture is what it claims: the loader refuses it, though its chunks are intact.
            base::MemoryStream stream(reinterpret_cast<const uint8_t*>(damaged.data()),
                                      static_cast<unsigned>(damaged.size()));
            render::ImageDataPng png;
            EXPECT_NE(png.Load(&stream, L".png"), VN_OK);
            EXPECT_TRUE(png.IsDamaged());
        }
        const fs::path edited = damage.edited ? root / damage.edited : fs::path();
        const std::string editedSound = damage.edited ? readFile(edited) : std::string();
        if (damage.edited)
            writeFile(edited, damage.edit(editedSound));

        writeFile(picture, damaged);
        const GameRun withDamage = play(damage.inLevel);
        fs::remove(picture);
        const GameRun missing = play(damage.inLevel);
        writeFile(picture, sound);
        if (damage.edited)
            writeFile(edited, editedSound);
        ASSERT_GT(missing.picture.width, 0) << "the game did not start";
        const std::string slug = std::string("damaged_") + std::to_string(&damage - damages.data());
        withDamage.picture.save(std::string(CORV_SHOT_DIR) + "/" + slug + ".png");
        missing.picture.save(std::string(CORV_SHOT_DIR) + "/" + slug + "_missing.png");

        // Lines name the picture (an atlas once for each frame cut from it), and both runs log the same
        // lines.
        const std::wstring name = base::ToWide(damage.picture, base::kEncodingUtf8);
        const std::wstring file = name.substr(name.rfind(L'/') + 1, name.size() - name.rfind(L'/') - 5);
        const std::vector<std::wstring> lines = pictureLines(withDamage.log);
        EXPECT_EQ(lines, pictureLines(missing.log)) << withDamage.log;
        int naming = 0;
        for (const std::wstring& line : lines)
            naming += line.find(L"Image '") != std::wstring::npos && line.find(file) != std::wstring::npos;
        EXPECT_GE(naming, 1) << withDamage.log;
        for (const std::wstring& owner : damage.logged)
            EXPECT_NE(withDamage.log.find(owner), std::wstring::npos) << withDamage.log;
        EXPECT_LT(tdtest::differingShare(withDamage.picture, missing.picture), 0.002) << slug;
    }
}

} // namespace
