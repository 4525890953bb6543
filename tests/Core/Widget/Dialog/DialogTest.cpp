/*
 * Tests the dialog effects table and the animated show and hide of dialogs. Each test writes
 * animation files into a scratch root and reads a DialogEffects element into the effects manager
 * singleton. It then adds a TestDialog to a FrameManager and steps time with Update. A dialog
 * bound in the Dialogs section gets an effects object whose state goes from Showing to Shown to
 * Hiding, while the dialog's log records OnShown, OnHidden and its own deletion. Dialogs with no
 * binding, or whose effects cannot be built, show and hide at once and have no effects object.
 */
#include "Core/Animation/AnimData.h"
#include "Core/Layer/Layer.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/FrameManager.h"

#include "Core/Animation/AnimTestUtil.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

// A dialog that, like the game's dialogs, takes no input until its show effect has ended and none once its
// hide has started; it writes down what it is told and counts the presses it gets.
class TestDialog : public widget::Dialog
{
public:
    // Starting disabled means presses are not delivered until OnShown enables the dialog. The 100
    // × 100 hit rect puts the points (50, 50) and (10, 10) used by the tests inside it.
    TestDialog(const std::string& name, Log* log) : mLog(log)
    {
        SetName(name);
        SetHitRect(math::Rect(0, 0, 100, 100));
        SetDisabled(true);
    }
    // A test that owns a dialog on the stack sets mLog to null first, so destroying that dialog
    // writes nothing.
    ~TestDialog() override
    {
        if (mLog)
            mLog->push_back("deleted");
    }
    // Runs when the show ends, either through the effect or at once when there is none. Enabling
    // the dialog here is what lets a press count once the state is Shown.
    VNResultEnum OnShown() override
    {
        mLog->push_back("shown");
        SetDisabled(false);
        return Dialog::OnShown();
    }
    VNResultEnum OnHidden() override
    {
        mLog->push_back("hidden");
        return Dialog::OnHidden();
    }
    // Disabling before the base call blocks presses from the moment a hide is asked for, even when
    // that hide waits for a running show to end.
    VNResultEnum Hide(bool deleteAfterHide) override
    {
        SetDisabled(true);
        return Dialog::Hide(deleteAfterHide);
    }
    VNResultEnum OnWidgetMouseDown(const math::Point3&, int32_t) override
    {
        ++presses;
        return VN_OK;
    }
    // Public so that a test can set it to null before a dialog on the stack goes out of scope.
    Log* mLog;
    int presses = 0;
};

// The data root with two fades (show 0.5 s from dissolve 1 to 0, hide 0.25 s back) and a broken animation of
// two records, and a fresh effects table read from the given DialogEffects element.
class DialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.Write("anim/show.anim",
                   animation::WriteAnimData("show", 0, 0.5f, {test::FadeRecord(test::Ramp(0, 1, 0.5f, 0))}));
        root.Write("anim/hide.anim", animation::WriteAnimData(
                                         "hide", 0, 0.25f, {test::FadeRecord(test::Ramp(0, 0, 0.25f, 1))}));
        // Both records use the same constant fade. It is the count of two records, not their
        // content, that the failing bindings depend on.
        const animation::LayerRecord r = test::FadeRecord(test::Constant(0));
        root.Write("anim/two.anim", animation::WriteAnimData("two", 0, 0.5f, {r, r}));
        // Deleting the singleton here means the Instance() call in LoadTable builds an empty
        // table, so no entry from an earlier test can satisfy a lookup.
        delete widget::DialogEffectsManager::Instance();
    }
    void TearDown() override { delete widget::DialogEffectsManager::Instance(); }

    // Goes from Game to DialogEffects and returns Load's result for the whole table, so callers
    // can assert VN_OK or VN_FAIL.
    VNResultEnum LoadTable(const std::string& xml)
    {
        tinyxml2::XMLDocument doc;
        EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        return widget::DialogEffectsManager::Instance()->Load(
            doc.FirstChildElement("Game")->FirstChildElement("DialogEffects"));
    }

    // For example, Table(kFade, "<Options effects="fade"/>") gives one Anim entry named fade and
    // one binding of Options to it.
    static std::string Table(const std::string& data, const std::string& dialogs)
    {
        return "<Game><DialogEffects><Data>" + data + "</Data><Dialogs>" + dialogs +
               "</Dialogs></DialogEffects></Game>";
    }

    static constexpr const char* kFade =
        R"(<Anim name="fade" show_anim_data="anim/show.anim" hide_anim_data="anim/hide.anim"/>)";

    // A path can be in the ResourceManager's AnimData map without being loaded, so the find and
    // IsLoaded must both hold.
    bool AnimLoaded(const std::wstring& path)
    {
        const auto& map = resource::ResourceManager::Instance()->GetMap<animation::AnimData>();
        const auto it = map.find(path);
        return it != map.end() && it->second.first->IsLoaded();
    }

    test::ScratchRoot root;
    // A fresh FrameManager for each test. A dialog added with AddModal stays listed in it until an
    // Update removes it.
    widget::FrameManager manager;
    Log log;
};

} // namespace

TEST_F(DialogFixture, TableEntriesAndBindings)
{
    ASSERT_EQ(LoadTable(Table(kFade, R"(<Options effects="fade"/><Box effects="none"/>)")), VN_OK);
    auto* effects = widget::DialogEffectsManager::Instance();
    auto* data = dynamic_cast<widget::DialogAnimEffectsData*>(effects->FindData("fade"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mShowPath, L"anim/show.anim");
    EXPECT_EQ(data->mHidePath, L"anim/hide.anim");
    EXPECT_FALSE(data->mPreload);
    ASSERT_NE(effects->FindBinding("Options"), nullptr);
    EXPECT_EQ(*effects->FindBinding("Options"), "fade");
    // Without "preload" nothing is loaded while the table is read.
    EXPECT_FALSE(AnimLoaded(L"anim/show.anim"));
    // Both containers are optional.
    EXPECT_EQ(LoadTable("<Game><DialogEffects/></Game>"), VN_OK);
}

TEST_F(DialogFixture, PreloadLoadsWhileReading)
{
    // The preload attribute counts by being present, even with an empty value, so both files are
    // loaded by the time Load returns.
    ASSERT_EQ(
        LoadTable(Table(
            R"(<Anim name="fade" show_anim_data="anim/show.anim" hide_anim_data="anim/hide.anim" preload=""/>)",
            "")),
        VN_OK);
    EXPECT_TRUE(AnimLoaded(L"anim/show.anim"));
    EXPECT_TRUE(AnimLoaded(L"anim/hide.anim"));
}

TEST_F(DialogFixture, BadTablesAreRefusedKeepingEarlierEntries)
{
    const struct
    {
        const char* what;
        std::string xml;
    } cases[] = {
        {"unknown type", Table(R"(<Slide name="s" show_anim_data="a" hide_anim_data="b"/>)", "")},
        {"entry without name", Table(R"(<Anim show_anim_data="a" hide_anim_data="b"/>)", "")},
        {"no show data", Table(R"(<Anim name="x" hide_anim_data="b"/>)", "")},
        {"no hide data", Table(R"(<Anim name="x" show_anim_data="a"/>)", "")},
        {"same entry name twice", Table(std::string(kFade) + kFade, "")},
        {"preloaded file missing",
         Table(
             R"(<Anim name="x" show_anim_data="anim/none.anim" hide_anim_data="anim/hide.anim" preload="1"/>)",
             "")},
        {"dialog without effects", Table(kFade, "<Options/>")},
        {"same dialog twice", Table(kFade, R"(<Options effects="fade"/><Options effects="fade"/>)")},
    };
    // Each case starts from an empty table. A bad entry or binding makes Load return VN_FAIL for
    // the whole table rather than skipping that entry.
    for (const auto& c : cases)
    {
        delete widget::DialogEffectsManager::Instance();
        EXPECT_EQ(LoadTable(c.xml), VN_FAIL) << c.what;
    }
    // The entry before the duplicate stays.
    EXPECT_NE(widget::DialogEffectsManager::Instance()->FindData("fade"), nullptr);
}

TEST_F(DialogFixture, ShowAndHideThroughTheEffectWithInputBlockedOnlyWhileItRuns)
{
    ASSERT_EQ(LoadTable(Table(kFade, R"(<Options effects="fade"/>)")), VN_OK);
    auto* dialog = new TestDialog("Options", &log);
    // AddModal with false starts the bound effect at once, and the effect is then reachable
    // through GetEffects.
    ASSERT_EQ(manager.AddModal(dialog, false), VN_OK);
    auto* effects = dynamic_cast<widget::DialogAnimEffects*>(dialog->GetEffects());
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->GetState(), widget::DialogAnimEffects::StateShowing);
    // The first pose is applied at once: dissolve 1, invisible.
    EXPECT_EQ(dialog->GetLayer()->GetAlpha(), 0.0f);
    ASSERT_EQ(manager.Update(0.0f), VN_OK); // the effects task joins the manager's children

    const math::Point2 inside(50, 50);
    // The dialog stays disabled during the show, so this press at its centre is not counted.
    ASSERT_EQ(manager.OnMouseDown(inside, 0), VN_OK);
    EXPECT_EQ(dialog->presses, 0);

    // Each 0.2 s step covers 0.4 of the 0.5 s ramp. At 0.2 s the dissolve is 0.6 and the alpha
    // 0.4; at 0.4 s the alpha is 0.8. The third step passes the end, so the alpha stops at 1 and
    // OnShown fires.
    const float expected[] = {0.4f, 0.8f, 1.0f};
    for (int step = 0; step < 3; ++step)
    {
        // OnShown must not fire before the ramp has ended.
        EXPECT_TRUE(log.empty()) << step;
        ASSERT_EQ(manager.Update(0.2f), VN_OK);
        EXPECT_NEAR(dialog->GetLayer()->GetAlpha(), expected[step], 1e-5f) << step;
    }
    EXPECT_EQ(log, (Log{"shown"}));
    EXPECT_EQ(effects->GetState(), widget::DialogAnimEffects::StateShown);
    ASSERT_EQ(manager.OnMouseDown(inside, 0), VN_OK);
    EXPECT_EQ(dialog->presses, 1);

    // Asks for deletion after the hide; TestDialog's override disables the dialog first.
    ASSERT_EQ(dialog->Hide(true), VN_OK);
    EXPECT_EQ(effects->GetState(), widget::DialogAnimEffects::StateHiding);
    ASSERT_EQ(manager.OnMouseDown(inside, 0), VN_OK);
    EXPECT_EQ(dialog->presses, 1);
    ASSERT_EQ(manager.Update(0.2f), VN_OK);
    // 0.2 s into the 0.25 s hide the dissolve is 0.8, so the alpha is 0.2.
    EXPECT_NEAR(dialog->GetLayer()->GetAlpha(), 0.2f, 1e-5f);
    // The dialog stays listed while its hide runs.
    EXPECT_TRUE(manager.IsListed(dialog));
    // The hide ends; the removal (with deletion) waits for the manager's next update and the task goes.
    ASSERT_EQ(manager.Update(0.2f), VN_OK);
    EXPECT_EQ(log, (Log{"shown", "hidden", "deleted"}));
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_TRUE(manager.HasNoChildren());
}

TEST_F(DialogFixture, HideDuringTheShowWaitsForItsEnd)
{
    ASSERT_EQ(LoadTable(Table(kFade, R"(<Options effects="fade"/>)")), VN_OK);
    auto* dialog = new TestDialog("Options", &log);
    ASSERT_EQ(manager.AddModal(dialog, false), VN_OK);
    auto* effects = dynamic_cast<widget::DialogAnimEffects*>(dialog->GetEffects());
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(manager.Update(0.0f), VN_OK);
    // After 0.3 s of the 0.5 s show, the show is still running when Hide is called.
    ASSERT_EQ(manager.Update(0.3f), VN_OK);
    // Hide(false) removes the dialog without deleting it, which is why the test deletes it at the
    // end.
    ASSERT_EQ(dialog->Hide(false), VN_OK);
    EXPECT_TRUE(effects->IsHidePending());
    EXPECT_EQ(effects->GetState(), widget::DialogAnimEffects::StateShowing);
    // The show ends in this frame and the hide starts right after OnShown, from the hide's first pose.
    ASSERT_EQ(manager.Update(0.3f), VN_OK);
    EXPECT_EQ(log, (Log{"shown"}));
    EXPECT_EQ(effects->GetState(), widget::DialogAnimEffects::StateHiding);
    EXPECT_EQ(dialog->GetLayer()->GetAlpha(), 1.0f);
    // 0.3 s is longer than the 0.25 s hide, so the hide ends in this update and the dialog is
    // removed.
    ASSERT_EQ(manager.Update(0.3f), VN_OK);
    EXPECT_EQ(log, (Log{"shown", "hidden"}));
    EXPECT_FALSE(manager.IsListed(dialog));
    delete dialog;
}

TEST_F(DialogFixture, UnboundAndUnnamedDialogsShowAndHideAtOnce)
{
    ASSERT_EQ(LoadTable(Table(kFade, R"(<Options effects="fade"/>)")), VN_OK);
    // An empty name and a name absent from Dialogs both leave the dialog with no effects object.
    for (const char* name : {"", "Other"})
    {
        log.clear();
        TestDialog dialog(name, &log);
        ASSERT_EQ(manager.AddModal(&dialog, false), VN_OK);
        // With no effects, OnShown runs inside AddModal itself.
        EXPECT_EQ(log, (Log{"shown"})) << name;
        EXPECT_EQ(dialog.GetEffects(), nullptr);
        // OnHidden runs inside Hide, but removal from the list waits for the next Update.
        ASSERT_EQ(dialog.Hide(false), VN_OK);
        EXPECT_EQ(log, (Log{"shown", "hidden"}));
        ASSERT_EQ(manager.Update(0.0f), VN_OK);
        EXPECT_FALSE(manager.IsListed(&dialog));
        // Clearing the log pointer keeps the destructor, which runs at the end of this iteration,
        // from writing anything.
        dialog.mLog = nullptr;
    }
}

TEST_F(DialogFixture, EffectsThatFailShowTheDialogWithoutThem)
{
    // A missing entry, a missing file and an animation of two records: each dialog still shows, takes input
    // and hides; nothing is left in the manager's task tree.
    ASSERT_EQ(LoadTable(Table(
                  std::string(kFade) +
                      R"(<Anim name="gone" show_anim_data="anim/none.anim" hide_anim_data="anim/hide.anim"/>)"
                      R"(<Anim name="two" show_anim_data="anim/two.anim" hide_anim_data="anim/hide.anim"/>)",
                  R"(<A effects="nothing"/><B effects="gone"/><C effects="two"/>)")),
              VN_OK);
    // A is bound to an entry the table lacks, B to an entry whose show file does not exist, and C
    // to the two-record animation. The table still loads because no entry asks for preload.
    for (const char* name : {"A", "B", "C"})
    {
        log.clear();
        auto* dialog = new TestDialog(name, &log);
        ASSERT_EQ(manager.AddModal(dialog, false), VN_OK) << name;
        EXPECT_EQ(log, (Log{"shown"})) << name;
        EXPECT_EQ(dialog->GetEffects(), nullptr);
        // Without effects, OnShown enables the dialog at once and it becomes the active frame, so
        // the press at (10, 10) counts.
        EXPECT_EQ(manager.GetActiveFrame(), dialog);
        ASSERT_EQ(manager.OnMouseDown(math::Point2(10, 10), 0), VN_OK);
        EXPECT_EQ(dialog->presses, 1) << name;
        ASSERT_EQ(dialog->Hide(true), VN_OK);
        // After this update the dialog is removed and deleted. A second update is needed before
        // the manager has no children.
        ASSERT_EQ(manager.Update(0.0f), VN_OK);
        EXPECT_EQ(log, (Log{"shown", "hidden", "deleted"})) << name;
        ASSERT_EQ(manager.Update(0.0f), VN_OK);
        EXPECT_TRUE(manager.HasNoChildren()) << name;
    }
}

// Read from a file, the table is named in every line about it; a dialog whose binding gives no effects is
// said once, however often it opens. Entities are not expanded: a table whose entities refer to each other in
// a loop binds its dialog to the reference as written, an entry no one has.
TEST_F(DialogFixture, LinesAboutTheTableNameItsFileAndEachDialogIsSaidOnce)
{
    // Clears the captured log text so the line counts below see only this test's output.
    basetest::LogCapture::Reset();
    // Options is bound to an entry the table lacks and Box to the two-record animation, so each
    // dialog hits a different failure message.
    const std::string looping =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Game [\n<!ENTITY a \"&b;\">\n"
        "<!ENTITY b \"&a;\">\n]>\n" +
        Table(std::string(kFade) +
                  R"(<Anim name="two" show_anim_data="anim/two.anim" hide_anim_data="anim/hide.anim"/>)",
              R"(<Options effects="&a;"/><Box effects="two"/>)");
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(looping.c_str()), tinyxml2::XML_SUCCESS);
    // Passing the file name makes every line about this table begin with it.
    ASSERT_EQ(widget::DialogEffectsManager::Instance()->Load(
                  doc.FirstChildElement("Game")->FirstChildElement("DialogEffects"), L"data/game.xml"),
              VN_OK);
    // Each dialog opens three times, yet each message must appear exactly once, so a dialog's
    // failed binding is reported only on its first opening.
    for (int opened = 0; opened < 3; ++opened)
    {
        for (const char* name : {"Options", "Box"})
        {
            log.clear();
            auto* dialog = new TestDialog(name, &log);
            ASSERT_EQ(manager.AddModal(dialog, false), VN_OK) << name;
            EXPECT_EQ(log, (Log{"shown"})) << name;
            ASSERT_EQ(dialog->Hide(true), VN_OK);
            // Two updates per opening, as in the failing-effects test, so each opening starts
            // after the previous dialog is gone.
            ASSERT_EQ(manager.Update(0.0f), VN_OK);
            ASSERT_EQ(manager.Update(0.0f), VN_OK);
        }
    }
    // Copied into the failure messages below so that a wrong count shows the whole captured log.
    const std::wstring& text = basetest::LogCapture::Text();
    EXPECT_EQ(
        basetest::LogCapture::CountLines(L"Dialog effects of 'data/game.xml': dialog 'Options' names the "
                                         L"effects '&a;', which it has no entry for.\n"),
        1)
        << std::string(text.begin(), text.end());
    EXPECT_EQ(basetest::LogCapture::CountLines(
                  L"Dialog effects of 'data/game.xml': dialog 'Box' cannot play its effects 'two'.\n"),
              1)
        << std::string(text.begin(), text.end());

    // A table refused when read names its file too.
    delete widget::DialogEffectsManager::Instance();
    tinyxml2::XMLDocument bad;
    // Spin is not a known entry type, so Load refuses the table at this entry.
    ASSERT_EQ(bad.Parse(Table(R"(<Spin name="s"/>)", "").c_str()), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(widget::DialogEffectsManager::Instance()->Load(
                  bad.FirstChildElement("Game")->FirstChildElement("DialogEffects"), L"data/game.xml"),
              VN_FAIL);
    EXPECT_EQ(
        basetest::LogCapture::CountLines(L"Dialog effects of 'data/game.xml': unknown effect type 'Spin'.\n"),
        1);
}

TEST_F(DialogFixture, DeletingADialogDuringItsEffectDetachesIt)
{
    ASSERT_EQ(LoadTable(Table(kFade, R"(<Options effects="fade"/>)")), VN_OK);
    auto* dialog = new TestDialog("Options", &log);
    ASSERT_EQ(manager.AddModal(dialog, false), VN_OK);
    widget::DialogEffects* effects = dialog->GetEffects();
    ASSERT_NE(effects, nullptr);
    // 0.1 s into the 0.5 s show, the effect is still running.
    ASSERT_EQ(manager.Update(0.1f), VN_OK);
    // Removes the dialog with deletion while its show runs. The effects object outlives the dialog
    // and must drop its pointer to it.
    ASSERT_EQ(manager.RemoveFrame(dialog, true, false), VN_OK);
    EXPECT_EQ(effects->GetDialog(), nullptr);
    // The next update ends the effect task, which now has no dialog, without calling OnShown. That
    // is why the log holds only the deletion.
    ASSERT_EQ(manager.Update(0.1f), VN_OK);
    EXPECT_TRUE(manager.HasNoChildren());
    EXPECT_EQ(log, (Log{"deleted"}));
}
