// The developer panel: tuning reset, build flags, sliders by name, level buttons, frame rate.
#include "content/game_assets.h"
#include "devtools/debug_manager.h"
#include "devtools/debug_slider.h"
#include "devtools/fps_display.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "racer/debug_variables_so.h"
#include "support/game_fixture.h"

using DeveloperPanelTest = GameTest;

TEST_F(DeveloperPanelTest, ReleaseBuildStillResetsTuningButHidesThePanelButton) {
    Boot();
    DebugVariablesSO& t = *GameAssets::Get().Tuning();
    // Current values are zero until they are copied from the defaults, so equality shows that the
    // reset ran in a release build too.
    EXPECT_EQ(t.DEBUG_MaxSpeed(), t.DEBUG_MaxSpeedDefault);
    EXPECT_EQ(t.DEBUG_LR(), t.DEBUG_LRDefault);
    EXPECT_FALSE(Visible("DebugButton"));
    EXPECT_FALSE(Visible("DebugPanel"));
}

TEST_F(DeveloperPanelTest, SlidersWriteByNameWithTwoDecimalsAndSurviveALevelLoad) {
    Application::SetDevelopmentBuild(true);
    LogCapture log;
    Boot();
    EXPECT_TRUE(log.Contains("CAUTION /!\\ THIS IS A DEVELOPMENT BUILD !"));
    Tap("DebugButton");
    Frames(1);  // the panel's controls start once it is first shown
    ASSERT_TRUE(Visible("DebugPanel"));
    GameObject* row = GameObject::Find("Slider_DEBUG_MaxSpeedBot");
    ASSERT_NE(row, nullptr);
    auto* slider = row->GetComponent<DebugSlider>();
    // The slider takes its first text from the tuning in force, which at this point is the
    // authored default.
    EXPECT_EQ(slider->Value->text, DebugSlider::Format(GameAssets::Get().Tuning()->DEBUG_MaxSpeedBotDefault));
    // Setting the value updates both the text and the tuning entry at once, with no frame in
    // between.
    slider->Slide->SetValue(12);
    EXPECT_EQ(slider->Value->text, "12.00");
    EXPECT_EQ(GameAssets::Get().Tuning()->DEBUG_MaxSpeedBot(), 12);
    // 0.125 is exact in binary and lies halfway between two results; it goes to the even digit and
    // prints as 0.12.
    const std::pair<float, const char*> formats[] = {{0.5f, "0.50"}, {12, "12.00"}, {0.125f, "0.12"}, {3.14159f, "3.14"}};
    for (auto [v, text] : formats) EXPECT_EQ(DebugSlider::Format(v), text);

    Tap("LoadLevel_3");
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 3);
    EXPECT_TRUE(Visible("DebugPanel")) << "a level button leaves the panel open";
    EXPECT_EQ(GameAssets::Get().Tuning()->DEBUG_MaxSpeedBot(), 12) << "the written value stays in force";
}

TEST_F(DeveloperPanelTest, OneLevelButtonPerLevelSceneInOrderAfterTheHolder) {
    Application::SetDevelopmentBuild(true);
    Boot();
    Tap("DebugButton");
    Frames(1);
    GameObject* holder = GameObject::Find("LevelButtons");
    ASSERT_NE(holder, nullptr);
    Transform& list = *holder->transform().Parent();
    const int first = holder->transform().GetSiblingIndex();
    const int scenes = SceneManager::SceneCountInBuildSettings();
    // Starts at 1 because scene 0 gets no button. The copies follow the holder among its siblings,
    // so scene i is found i places after it.
    for (int i = 1; i < scenes; ++i) {
        GameObject& copy = list.GetChild(first + i).gameObject();
        // The copy wraps the button, which in turn holds the label as its first child.
        GameObject& button = copy.transform().GetChild(0).gameObject();
        EXPECT_EQ(button.name, "LoadLevel_" + std::to_string(i));
        EXPECT_EQ(button.transform().GetChild(0).gameObject().GetComponent<Text>()->text, "LOAD LEVEL " + std::to_string(i));
    }
    auto* debug = GameObject::Find("DebugManager")->GetComponent<DebugManager>();
    debug->ShowHideDebugPanel();
    debug->LoadLevel(2);
    EXPECT_FALSE(debug->DebugPanel->ActiveSelf()) << "the panel's own LoadLevel closes it";
}

TEST_F(DeveloperPanelTest, FrameRateTextShowsTheOnceSmoothedFirstFrameThenRefreshes) {
    EXPECT_EQ(FPSDisplay::Format(16.666f, 60.0f), "FPS: 60 fps (16.7 ms)");
    auto& obj = GameObject::Create("Fps");
    auto& text = obj.AddComponent<Text>();
    auto& fps = obj.AddComponent<FPSDisplay>();
    fps.textui = text;
    Frames(1);  // Start: the first text, smoothed once from 0, shows ten times the true rate
    // One smoothing step takes a tenth of the 16.7 ms frame, 1.67 ms, which reads as 600 fps.
    EXPECT_EQ(text.text, "FPS: 600 fps (1.7 ms)");
    const std::string first = text.text;
    // Five frames last about 0.08 seconds, less than the time between two refreshes.
    Frames(5);
    EXPECT_EQ(text.text, first) << "the text changes only at the refreshes";
    RunFor(0.25f);
    EXPECT_NE(text.text, first);

    // Hidden and shown again (as the panel does): the refreshes go on, one routine at a time.
    obj.SetActive(false);
    Frames(3);
    // Emptied while hidden, so any text found after showing it must come from a new refresh.
    text.text.clear();
    obj.SetActive(true);
    EXPECT_FALSE(text.text.empty()) << "refreshed at once when shown";
    const std::string shown = text.text;
    // Three frames of 0.05 seconds make 0.15, still short of the next refresh. The smoothed rate
    // has changed by then, so an extra refresh from a leftover routine would alter the text.
    for (int i = 0; i < 3; ++i) Frames(1, 0.05f);  // a slower frame changes the smoothed rate
    EXPECT_EQ(text.text, shown) << "no second routine refreshes in between";
    RunFor(0.25f, 0.05f);
    EXPECT_NE(text.text, shown) << "still refreshing after being shown again";
}
