/*
 * Fills in a racer's tag: a bot draws a random name and flag at Start, the finishing position is
 * written on request, and each subclass hides its own name parts.
 */
#include "field/popup.h"

#include "field/bot_names.h"
#include "platform/engine/random.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void Popup::ShowPosition(int position) {
    Ranking->gameObject().SetActive(true);
    Ranking->text = std::to_string(position) + GetSuffix(position);
    Ranking->color = Col;
}

std::string Popup::GetSuffix(int position) {
    switch (position) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

void BotPopup::Start() {
    BotName->text = BotNames::GetRandomName();
    // Needs at least one flag, and relies on the integer Range leaving out its upper end: 6 flags
    // give 0 to 5.
    Flag->sprite = Flags[static_cast<size_t>(Random::Range(0, static_cast<int>(Flags.size())))];
    Arrow->color = Col;
    BotName->color = Col;
}

// Arrow is left showing; only the flag and the name go.
void BotPopup::HidePlayerInfo() {
    Flag->gameObject().SetActive(false);
    BotName->gameObject().SetActive(false);
}

void PlayerPopup::HidePlayerInfo() { PlayerName->gameObject().SetActive(false); }
