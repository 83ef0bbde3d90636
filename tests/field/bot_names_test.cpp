// The bots' nickname table: its shape, its characters, its doubles, and the random pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "field/bot_names.h"
#include "platform/engine/random.h"

namespace {
// Checks the nickname table through BotNames::Names(), walked entry by entry, and through
// GetRandomName(), whose result is tied back to the table by address. The expected counts are
// exact, so adding, dropping or editing a nickname can require new numbers in several tests. The
// helpers work on the bytes of the UTF-8 text. Where the drawn name matters, a test seeds the
// shared Random generator first.
const std::string kTypographicApostrophe = "\xE2\x80\x99";  // U+2019

// Length in characters: UTF-8 continuation bytes do not start a character.
std::size_t CharacterCount(const std::string& text) {
    // The mask keeps the top two bits, and continuation bytes have 10 there. For E2 80 99 only E2
    // is counted, so three bytes make one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A byte of a multi-byte character falls in none of these ranges or marks, so the caller must cut
// such characters out first.
bool IsAllowedAscii(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string(" !',-.@").find(c) != std::string::npos;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Works only for a reference to an element of the table itself: subtracting pointers is defined
// within one array, so a copied string would give a meaningless index.
std::size_t IndexOf(const std::string& entry) { return static_cast<std::size_t>(&entry - BotNames::Names().data()); }
}  // namespace

TEST(BotNamesTest, EveryEntryIsATrimmedNicknameOfTwoToTwentyTwoCharacters) {
    const auto& names = BotNames::Names();
    ASSERT_EQ(names.size(), 2999u);
    std::vector<std::string> twoLetters, longest;
    for (const std::string& name : names) {
        const std::size_t length = CharacterCount(name);
        EXPECT_GE(length, 2u) << '"' << name << '"';
        EXPECT_LE(length, 22u) << '"' << name << '"';
        // An empty name has already failed the length check, which does not stop the test; front()
        // and back() on an empty string would be undefined.
        if (name.empty()) continue;
        EXPECT_NE(name.front(), ' ') << '"' << name << '"';
        EXPECT_NE(name.back(), ' ') << '"' << name << '"';
        if (length == 2) twoLetters.push_back(name);
        if (length == 22) longest.push_back(name);
    }
    EXPECT_EQ(twoLetters.size(), 5u);
    // The length counts characters but this looks at the first two bytes, so both characters must
    // be plain ASCII letters.
    for (const std::string& name : twoLetters) EXPECT_TRUE(IsLetter(name[0]) && IsLetter(name[1])) << name;
    // Comparing the whole list also proves that the longest nickname stands in the table just
    // once.
    EXPECT_EQ(longest, std::vector<std::string>{"Black Hole Necromancer"});
}

TEST(BotNamesTest, CharactersAreLettersDigitsSpacesAFewMarksAndOneTypographicApostrophe) {
    int withSpace = 0, withDigit = 0, withTypographic = 0;
    for (const std::string& name : BotNames::Names()) {
        std::string rest = name;
        if (const auto at = rest.find(kTypographicApostrophe); at != std::string::npos) {
            ++withTypographic;
            // Used as an apostrophe: right after a letter, and only once.
            EXPECT_TRUE(at > 0 && IsLetter(rest[at - 1])) << name;
            // Cut out before the byte check below, which would reject its three bytes. A second
            // apostrophe would survive the cut and be found by the next line.
            rest.erase(at, kTypographicApostrophe.size());
            EXPECT_EQ(rest.find(kTypographicApostrophe), std::string::npos) << name;
        }
        for (char c : rest) EXPECT_TRUE(IsAllowedAscii(c)) << '"' << name << "\" holds byte " << int(c);
        // The bool adds 0 or 1, so a name with several spaces still counts once.
        withSpace += name.find(' ') != std::string::npos;
        withDigit += std::any_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    EXPECT_EQ(withSpace, 653);
    EXPECT_EQ(withDigit, 34);
    EXPECT_EQ(withTypographic, 1);
}

TEST(BotNamesTest, HoldsTheHandPickedNicknames) {
    const auto& names = BotNames::Names();
    for (const char* expected : {"Hightower", "57 Pixels", "Pepper Legs", "K-9", "Kingfisher", "Black Hole Necromancer"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

TEST(BotNamesTest, SomeTextsStandTwiceAndNoneMoreOften) {
    std::map<std::string, int> copies;
    for (const std::string& name : BotNames::Names()) ++copies[name];
    int twice = 0;
    for (const auto& [name, count] : copies) {
        EXPECT_LE(count, 2) << name;
        twice += count == 2;
    }
    // The numbers fit together: 2915 different texts plus 84 second copies make the 2999 entries.
    EXPECT_EQ(copies.size(), 2915u);
    EXPECT_EQ(twice, 84);
}

TEST(BotNamesTest, TableIsBuiltOnceAndKeptInPlace) {
    const auto* first = &BotNames::Names();
    const std::string* entry = &BotNames::Names()[1234];
    const std::string copy = *entry;
    // A draw in between shows that picking a name neither rebuilds the table nor moves or changes
    // its entries.
    BotNames::GetRandomName();
    EXPECT_EQ(&BotNames::Names(), first);
    EXPECT_EQ(&BotNames::Names()[1234], entry);
    EXPECT_EQ(*entry, copy);
}

TEST(BotNamesTest, RandomNameIsTheTableEntryAtTheDrawnIndex) {
    // The same seed gives the same index, and the name returned is that very entry, not a copy.
    for (std::uint64_t seed : {1u, 7u, 42u, 2024u}) {
        Random::InitState(seed);
        const int index = Random::Range(0, 2999);
        // Seeding again rewinds the generator, so GetRandomName must make the same draw as the
        // Range call above. An extra draw before its pick would shift the index.
        Random::InitState(seed);
        EXPECT_EQ(&BotNames::GetRandomName(), &BotNames::Names()[static_cast<std::size_t>(index)]) << seed;
    }
}

TEST(BotNamesTest, RandomNamesComeFromTheTableAndReachBothEnds) {
    Random::InitState(99);
    std::set<std::size_t> drawn;
    // About 20 draws for each entry, so a fair pick misses a given one with a chance of roughly
    // e^-20. The fixed seed keeps the outcome repeatable.
    for (int i = 0; i < 60000; ++i) {
        const std::size_t index = IndexOf(BotNames::GetRandomName());
        ASSERT_LT(index, BotNames::Count);
        drawn.insert(index);
    }
    EXPECT_TRUE(drawn.count(0)) << "the first entry was never drawn";
    EXPECT_TRUE(drawn.count(BotNames::Count - 1)) << "the last entry was never drawn";
    EXPECT_GT(drawn.size(), 2990u);  // a fair pick over 60000 draws misses hardly any entry
}
