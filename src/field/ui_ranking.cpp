/*
 * Shows or hides the ranking table and, when showing it, reads each wheel's x, sorts the racers by
 * it and rewrites their labels as numbered rows, farthest first. The same order fills the returned
 * map and the list sent to RankingShown. Hiding returns no map and raises no event.
 */
#include "field/ui_ranking.h"

#include <algorithm>

#include "core/tags.h"
#include "field/popup.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"

std::optional<PositionsMap> UIRanking::SetRanking(bool showRanking) {
    GameObject& rows = PlayerBlue->transform().Parent()->gameObject();
    rows.SetActive(showRanking);
    if (!showRanking) {
        RankingPanel->SetActive(false);
        RankingText->SetActive(false);
        return std::nullopt;
    }
    RankingPanel->SetActive(true);
    RankingText->SetActive(true);

    struct Row {
        const char* wheel;
        Text* label;
        Rigidbody* body = nullptr;
        float x = 0;
    };
    // The player's row must stay first: index 0 is the one labelled YOU and left out of the bot
    // name lookup.
    Row racers[] = {{names::WheelBlue, PlayerBlue.Get()},     {names::WheelRed, PlayerRed.Get()},
                    {names::WheelOrange, PlayerOrange.Get()}, {names::WheelYellow, PlayerYellow.Get()},
                    {names::WheelPurple, PlayerPurple.Get()}, {names::WheelGreen, PlayerGreen.Get()}};
    for (Row& r : racers) {
        GameObject* wheel = GameObject::Find(r.wheel);
        r.body = wheel->GetComponent<Rigidbody>();
        if (&r != &racers[0]) {
            Player* bot = wheel->transform().Parent()->gameObject().GetComponent<Player>();
            // Rewritten on each showing, because the rank is later put in front of whatever text
            // is there.
            r.label->text = bot->NamePopup->GetComponent<BotPopup>()->BotName->text;
        }
        r.x = r.body->transform().Position().x;
    }
    racers[0].label->text = "YOU";

    // Equal x keep the lookup order in both the rows and the map, so the two always agree.
    std::vector<Row*> order;
    for (Row& r : racers) order.push_back(&r);
    // Ascending, then walked backwards: x of 40, 55 and 30 rank second, first and third. On a tie
    // the racer later in the table ranks higher.
    std::stable_sort(order.begin(), order.end(), [](Row* a, Row* b) { return a->x < b->x; });
    std::vector<std::string> shown;
    int rank = 1;
    for (auto it = order.rbegin(); it != order.rend(); ++it, ++rank) {
        Text& label = *(*it)->label;
        // Moving each row last in turn leaves the siblings in rank order.
        label.transform().SetAsLastSibling();
        label.fontSize = 45;
        label.text = std::to_string(rank) + ". " + label.text;
        shown.push_back(label.text);
    }
    PositionsMap positions;
    for (Row* r : order) positions.emplace(r->x, Ref<Rigidbody>(r->body));
    RankingShown.Invoke(shown);
    return positions;
}
