#pragma once
// A racer's name tag: before the start its name, at the finish its position.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/sprite.h"

class Image;
class Text;

class Popup : public Component {
public:
    // Scene settings
    Ref<Text> Ranking;
    Color Col;

    void ShowPosition(int position);
    static std::string GetSuffix(int position);
    virtual void HidePlayerInfo() {}
};

class BotPopup : public Popup {
public:
    // Scene settings
    Ref<Text> BotName;
    Ref<Image> Arrow;
    Ref<Image> Flag;
    std::vector<Sprite> Flags;

    void HidePlayerInfo() override;
    void Start() override;
};

class PlayerPopup : public Popup {
public:
    // Scene settings
    Ref<Text> PlayerName;

    void HidePlayerInfo() override;
};
