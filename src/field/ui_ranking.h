#pragma once
// Ranks the field by how far along the track each wheel is when the player reaches the goal.
#include <optional>

#include "core/singleton_base_class.h"
#include "platform/engine/event.h"
#include "racer/player.h"

class Text;

class UIRanking : public SingletonBaseClass<UIRanking> {
public:
    // Scene settings
    Ref<GameObject> RankingPanel;
    Ref<GameObject> RankingText;
    Ref<Text> PlayerBlue;
    Ref<Text> PlayerRed;
    Ref<Text> PlayerOrange;
    Ref<Text> PlayerYellow;
    Ref<Text> PlayerGreen;
    Ref<Text> PlayerPurple;

    std::optional<PositionsMap> SetRanking(bool showRanking);
    // Raised with the rows top to bottom whenever the ranking is shown (the headless trace).
    static inline Event<const std::vector<std::string>&> RankingShown;
};
