// The menu screens and windows: main menu "td/main_menu", in-game menu "td/data/ingame", the modal message,
// dialog and name input "td/data/mm", the profiles screen "td/data/profiles", the unlock message
// "td/data/message" and the level result window "td/ui_levelresult". Captions are written by the game over
// empty button faces; a child button group "button/<art>_<name>" holds its "pos" and "label" places and
// shares the faces "button/<art>_normal" and "button/<art>_over".
#include <string>

#include "tools/demodata/Art.h"
#include "tools/demodata/Content.h"
#include "tools/demodata/UiKit.h"
#include "tools/demodata/UnlockIcons.h"

namespace demodata
{
namespace
{

using namespace ui;

// Full-screen pictures are as wide as the widest logical screen, centred on the 1024-wide layout.
constexpr int kWideX = -171, kWideW = 1366;

// The two faces of an art token, placed at the first button that uses them.
void Faces(Folder& f, const std::string& art, int x, int y, int w, int h, Rgba fill)
{
    f.Add("button/" + art + "_normal", x, y, ButtonFace(w, h, fill, Face::Normal));
    f.Add("button/" + art + "_over", x, y, ButtonFace(w, h, fill, Face::Over));
}

// A child button group: its rectangle and, unless it shows no caption, the place of the caption on the face.
void Group(Folder& f, const std::string& group, int x, int y, int w, int h, bool label = true)
{
    f.Mark("button/" + group + "/pos", x, y, w, h);
    if (label)
        f.Mark("button/" + group + "/label", x, y, w, h - 6);
}

void MainMenu(Output& out)
{
    Folder f(out, "td/main_menu");
    f.Add("background", kWideX, 0,
          Backdrop(kWideW, 768, 7, RgbaOf(0x0B1433), RgbaOf(0x3B4F7A), RgbaOf(0x13233A)));
    // The game's logo, with the glints of the menu on its crown and its lower edge.
    Canvas title(520, 150);
    title.Draw(Ribbon(520, 118), 0, 22);
    DrawTower(title, 260, 34, 44, 34, kGold);
    Caption(title, "CORVANTIS", "DejaVuSerif-Bold.ttf", 56, 260, 82, palette::kText, 4);
    f.Add("title", 252, 6, title);
    // The band along the bottom edge opens the profiles; the greeting is written on it. It is two lines of
    // the window font high, so that a greeting with the longest name breaks after the welcome, and the
    // text's place keeps clear of the person badge at its left end.
    constexpr int kBandX = 112, kBandY = 662, kBandW = 800, kBandH = 102;
    Canvas band(kBandW, kBandH);
    FillRoundGradient(band, 0, 0, kBandW, kBandH, 28, RgbaOf(0x1B2A41, 220), RgbaOf(0x0B1020, 230));
    band.StrokeRoundRect(2, 2, kBandW - 4.0f, kBandH - 4.0f, 26, 2, kGold);
    band.FillCircle(32, kBandH / 2.0f, 19, palette::kButton);
    DrawGlyph(band, Glyph::Person, 32, kBandH / 2.0f, 26, palette::kText);
    f.Add("profile_band", kBandX, kBandY, band);
    // The menu answers the band's lower part by itself; a button over the whole band makes the upper part,
    // greeting and badge, answer as well. Its face is the band's own outline, which it covers exactly until
    // the pointer makes it grow.
    Canvas outline(kBandW, kBandH);
    outline.StrokeRoundRect(2, 2, kBandW - 4.0f, kBandH - 4.0f, 26, 2, kGold);
    f.Add("button/band_normal", kBandX, kBandY, outline);
    f.Add("button/band_over", kBandX, kBandY, outline);
    Group(f, "band_profile", kBandX, kBandY, kBandW, kBandH, false);
    // Language flags: the menu shows the one of the game's language.
    Canvas en(60, 40), ru(60, 40);
    en.FillRoundRect(0, 0, 60, 40, 6, RgbaOf(0x1F3A93));
    Line(en, 3, 3, 57, 37, 7, palette::kText);
    Line(en, 57, 3, 3, 37, 7, palette::kText);
    Line(en, 3, 3, 57, 37, 3, kRed);
    Line(en, 57, 3, 3, 37, 3, kRed);
    en.FillRect(24, 0, 12, 40, palette::kText);
    en.FillRect(0, 14, 60, 12, palette::kText);
    en.FillRect(27, 0, 6, 40, kRed);
    en.FillRect(0, 17, 60, 6, kRed);
    en.StrokeRoundRect(1, 1, 58, 38, 5, 2, kInk);
    ru.FillRoundRect(0, 0, 60, 40, 6, palette::kText);
    ru.FillRect(1, 13, 58, 14, RgbaOf(0x0039A6));
    ru.FillRect(1, 27, 58, 12, RgbaOf(0xD52B1E));
    ru.StrokeRoundRect(1, 1, 58, 38, 5, 2, kInk);
    f.Add("en", 948, 14, en);
    f.Add("ru", 948, 14, ru);

    Faces(f, "b2", 332, 244, 360, 112, kGreen);
    Faces(f, "b1", 362, 378, 300, 76, palette::kButton);
    Group(f, "b2_play", 332, 244, 360, 112);
    Group(f, "b1_shop", 362, 378, 300, 76);
    Group(f, "b1_options", 362, 466, 300, 76);
    Group(f, "b1_cloze", 362, 554, 300, 76);
    f.Mark("text/greet", 172, kBandY + 6, 680, kBandH - 12);
    f.Finish();
}

void IngameMenu(Output& out)
{
    Folder f(out, "td/data/ingame");
    f.Add("shade", kWideX, 0, Shade(kWideW, 768, 150));
    // The labels are written in the 80-pixel title font: the buttons leave room around the widest of them.
    // The panel hangs below the HUD's counters so that its medallion, centred on the panel's head, leaves
    // them in view.
    constexpr int kTop = 122, kRow = 94, kButtonH = 88;
    f.Add("panel", 262, kTop, Panel(500, 630));
    // The medallion on the panel's head is drawn by the menu above its buttons.
    Canvas medal(112, 112);
    medal.FillCircle(56, 58, 52, palette::kShadow);
    medal.FillCircle(56, 55, 50, kGoldDark);
    FillRoundGradient(medal, 10, 9, 92, 92, 46, kGold, kGoldDark);
    medal.StrokeCircle(56, 55, 40, 3, RgbaOf(0xFFF1C1));
    DrawGlyphShadowed(medal, Glyph::Pause, 56, 55, 56, palette::kText);
    f.Add("main_menu_ico", 456, kTop - 55, medal);
    Faces(f, "b1", 302, kTop + 142, 420, kButtonH, palette::kButton);
    f.Add("button/b3_normal", 700, kTop + 14, IconButton(52, kRed, Glyph::Close, Face::Normal));
    f.Add("button/b3_over", 700, kTop + 14, IconButton(52, kRed, Glyph::Close, Face::Over));
    const char* names[] = {"b1_resume", "b1_restart", "b1_levels", "b1_mmenu", "b1_options"};
    for (int i = 0; i < 5; ++i)
        Group(f, names[i], 302, kTop + 142 + kRow * i, 420, kButtonH);
    Group(f, "b3_close", 700, kTop + 14, 52, 52, false);
    f.Mark("text/caption", 302, kTop + 54, 420, 84);
    f.Finish();
}

// One layout for the message, the two-button dialog and the name input: the OK group lies 120 left of the
// middle so that a message, which moves it 120 to the right, shows it centred. The message box of the game's
// widget dialogs shows only the panel "back" with its message and buttons, where it places them itself; the
// windows with a title draw every picture of the layout, so the taller panel "sheet" covers "back" whole and
// holds their title, message, name field and buttons.
void ModalWindows(Output& out)
{
    Folder f(out, "td/data/mm");
    f.Add("back", 132, 300, Panel(760, 290));
    // Past "back" on every side but the top, so that neither its frame nor its shadow shows under it.
    f.Add("sheet", 124, 214, Panel(776, 384));
    // The field holds sixteen of the widest letter and the cursor bar in the board's 42-pixel font.
    Canvas input(700, 64);
    input.Draw(Well(700, 64), 0, 0);
    input.StrokeRoundRect(3, 3, 694, 58, 20, 2, kGold);
    f.Add("input", 162, 364, input);
    // The message box centres its buttons 240 apart and writes their captions in the 80-pixel title font.
    Faces(f, "b1", 275, 478, 234, 84, palette::kButton);
    Group(f, "b1_cancel", 515, 478, 234, 84);
    // The message box draws the OK label's picture behind each of its buttons: a soft shadow under the face.
    f.Mark("button/b1_ok/pos", 275, 478, 234, 84);
    Canvas shadow(234, 78);
    shadow.FillRoundRect(4, 10, 226, 68, 26, RgbaOf(0x000000, 70));
    f.Add("button/b1_ok/label", 275, 478, shadow);
    // Texts keep clear of the panels' frames. The message holds three lines, one of them the longest name a
    // player may type.
    f.Mark("text/caption", 202, 230, 620, 84);
    f.Mark("text/message", 172, 316, 680, 156);
    f.Finish();
}

void Profiles(Output& out)
{
    Folder f(out, "td/data/profiles");
    f.Add("background", kWideX, 0,
          Backdrop(kWideW, 768, 11, RgbaOf(0x101a3a), RgbaOf(0x465a86), RgbaOf(0x1a2b40)));
    // The rows hold the longest name a player may type, which the marker of the current player shows in the
    // 42-pixel font, clear of its check mark; the other rows show it in the 32-pixel font.
    constexpr int kRowX = 132, kRowW = 760, kRowY = 158, kRowStep = 62, kRowH = 54, kMarkInset = 50;
    f.Add("panel", 112, 24, Panel(800, 712));
    Canvas rows(kRowW, 5 * kRowStep);
    for (int k = 0; k < 5; ++k)
    {
        rows.Draw(Well(kRowW, kRowH), 0, kRowStep * k);
        rows.FillCircle(30, kRowStep * k + 27.0f, 16, RgbaOf(0x2B4162));
        DrawGlyph(rows, Glyph::Person, 30, kRowStep * k + 27.0f, 20, RgbaOf(0x98C1D9, 200));
    }
    f.Add("rows", kRowX, kRowY, rows);
    // Buttons wide enough for their captions in the 42-pixel font, hover zoom included.
    constexpr int kButtonW = 220, kButtonH = 68;
    const int column[3] = {152, 402, 652};
    Faces(f, "b1", column[0], 560, kButtonW, kButtonH, palette::kButton);
    Faces(f, "b6", column[2], 560, kButtonW, kButtonH, kRed);
    // The marker of the current player covers its row and shows the name larger.
    Canvas mark(kRowW, kRowH);
    FillRoundGradient(mark, 0, 0, kRowW, kRowH, 18, RgbaOf(0x2A9D8F), RgbaOf(0x1D6B61));
    mark.StrokeRoundRect(2, 2, kRowW - 4.0f, kRowH - 4.0f, 16, 3, kGold);
    mark.FillCircle(30, 27, 16, kGold);
    DrawGlyph(mark, Glyph::Check, 30, 27, 20, kInk);
    f.Add("button/b5_normal", kRowX, kRowY, mark);
    f.Add("button/b5_over", kRowX, kRowY, mark);
    Group(f, "b1_create", column[0], 560, kButtonW, kButtonH);
    Group(f, "b1_rename", column[1], 560, kButtonW, kButtonH);
    Group(f, "b6_delete", column[2], 560, kButtonW, kButtonH);
    Group(f, "b1_back", column[0], 646, kButtonW, kButtonH);
    Group(f, "b1_confirm", column[2], 646, kButtonW, kButtonH);
    for (int k = 1; k <= 5; ++k)
    {
        const std::string group = "button/b5_p" + std::to_string(k);
        const int y = kRowY + kRowStep * (k - 1);
        f.Mark(group + "/pos", kRowX, y, kRowW, kRowH);
        f.Mark(group + "/label", kRowX + kMarkInset, y, kRowW - 2 * kMarkInset, kRowH - 6);
    }
    // Row k of the list is the (k + 2)-th text place in name order: "caption" and "list" come first.
    f.Mark("text/caption", 162, 44, 700, 90);
    f.Mark("text/list", kRowX, kRowY, kRowW, 302);
    for (int k = 1; k <= 5; ++k)
        f.Mark("text/profile" + std::to_string(k), kRowX + 56, kRowY + kRowStep * (k - 1), kRowW - 112, kRowH);
    f.Mark("text/select", 152, 478, 720, 70);
    f.Finish();
}

// The unlock message: one icon per id at the same place, the caption on the ribbon, the text under the
// icon and the OK button with its caption place on top of it.
void UnlockMessage(Output& out)
{
    Folder f(out, "td/data/message");
    f.Add("back", 252, 140, Panel(520, 500));
    f.Add("ribbon", 282, 154, Ribbon(460, 96));
    Canvas halo(200, 200);
    for (int r = 96; r > 0; r -= 2)
        halo.FillCircle(100, 100, static_cast<float>(r), RgbaOf(0xFFE8A3, static_cast<std::uint8_t>(6)));
    f.Add("halo", 412, 224, halo);
    // Every announced id has its picture, so each level's news opens the message.
    for (int id : MessageIconIds())
        f.Add("icons/id" + std::to_string(id), 432, 244, UnlockIcon(id, 160));
    f.Add("button/ok", 412, 556, ButtonFace(200, 72, kGreen, Face::Normal));
    f.Mark("text/caption", 292, 156, 440, 62);
    f.Mark("text/message", 277, 410, 470, 140);
    f.Mark("text/button", 412, 556, 200, 66);
    f.Finish();
}

// The result panel is wide enough for the longest level title of any mode ("<episode> (hardcore) 3 - 4") on
// one line in the window font.
constexpr int kResultX = 132, kResultW = 760, kResultInner = (kResultW - 580) / 2;
// Tall enough for a line under the gems (the episode bonus, when a result pays it) above the buttons.
constexpr int kResultH = 664, kResultButtonY = 656;

Canvas ResultBack(bool win)
{
    Rgba top = win ? RgbaOf(0x2F6F73) : RgbaOf(0x6B2A2A);
    Rgba bottom = win ? RgbaOf(0x14283A) : RgbaOf(0x2A1418);
    Canvas c = Panel(kResultW, kResultH, top, bottom);
    const int o = kResultInner;
    c.Draw(Ribbon(520, 104, win ? kGold : RgbaOf(0xB0B7C3)), o + 30, 8);
    // Empty star sockets; the earned stars are drawn over them.
    for (int i = 0; i < 3; ++i)
        c.FillStar(o + 190 + 100.0f * i, 206, 40, 17, 5, RgbaOf(0x0B1020, 150));
    // Score rows on a darker inset.
    c.Draw(Faded(Well(460, 174), 0.8f), o + 60, 308);
    Line(c, o + 80.0f, 436, o + 500.0f, 436, 2, WithAlpha(kGold, 160));
    return c;
}

Canvas DifficultyPlaque(bool win)
{
    Canvas c(240, 46);
    FillRoundGradient(c, 0, 0, 240, 46, 20, win ? RgbaOf(0x3D5A80) : RgbaOf(0x5A3D3D), kInk);
    c.StrokeRoundRect(2, 2, 236, 42, 18, 2, win ? kGold : RgbaOf(0xB0B7C3));
    return c;
}

Canvas Label(bool win)
{
    Canvas c(160, 60);
    if (win)
    {
        c.FillStar(80, 32, 28, 12, 5, kGold);
        Arc(c, 80, 30, 26, 5, 20, 160, RgbaOf(0x6A994E));
    }
    else
    {
        Line(c, 40, 12, 120, 50, 8, RgbaOf(0xB0B7C3));
        Line(c, 40, 50, 120, 12, 8, RgbaOf(0xB0B7C3));
    }
    return c;
}

void LevelResult(Output& out)
{
    Folder f(out, "td/ui_levelresult");
    f.Add("back_lose", kResultX, 74, ResultBack(false));
    f.Add("back_win", kResultX, 74, ResultBack(true));
    f.Add("victory_label", 432, 56, Label(true));
    f.Add("defeat_label", 432, 56, Label(false));
    f.Add("diffictly_lose", 392, 330, DifficultyPlaque(false));
    f.Add("diffictly", 392, 330, DifficultyPlaque(true));
    for (int i = 0; i < 3; ++i)
    {
        Canvas star(96, 96);
        star.FillStar(48, 51, 45, 19, 5, kGoldDark);
        star.FillStar(48, 49, 41, 17, 5, palette::kStar);
        star.FillStar(44, 43, 16, 7, 5, RgbaOf(0xFFF1C1, 160));
        f.Add("star" + std::to_string(i), 364 + 100 * i, 232, star);
    }
    f.Add("button/close", kResultX + kResultW - 72, 80, IconButton(56, kRed, Glyph::Close, Face::Normal));
    f.Add("button/menu", 362, kResultButtonY, IconButton(68, palette::kButton, Glyph::Grid, Face::Normal));
    f.Add("button/restart", 478, kResultButtonY,
          IconButton(68, palette::kButton, Glyph::Restart, Face::Normal));
    f.Add("button/done", 594, kResultButtonY - 6, IconButton(80, kGreen, Glyph::Right, Face::Normal));
    f.Mark("text/levelResult", 282, 82, 460, 70);
    f.Mark("text/levelName", kResultX + 30, 186, kResultW - 60, 44);
    f.Mark("text/gameName", 392, 330, 240, 46);
    const char* rows[] = {"killScore", "goldBonus", "lifeBonus", "totalScore"};
    for (int i = 0; i < 4; ++i)
        f.Mark(std::string("text/") + rows[i], 282, 384 + 42 * i, 460, 42);
    f.Mark("text/gems", 262, 566, 250, 44);
    f.Mark("text/bestScore", 512, 566, 250, 44);
    f.Mark("text/episodeBonus", 147, 610, 480, 40);
    f.Finish();
}

} // namespace

void WriteMenuLayouts(Output& out)
{
    MainMenu(out);
    IngameMenu(out);
    ModalWindows(out);
    Profiles(out);
    UnlockMessage(out);
    LevelResult(out);
}

} // namespace demodata
