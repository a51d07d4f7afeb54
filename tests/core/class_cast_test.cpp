#include "core/class_cast.h"

#include <gtest/gtest.h>

#include <thread>

namespace class_cast_test {

namespace {

struct TRoot {
    virtual ~TRoot() = default;
};
struct TMiddle : TRoot {};
struct TLeaf : TMiddle {};
struct TOther : TRoot {};

// The root is the second base: a cast down from it moves the pointer, which
// the remembered answer must do as the dynamic cast does.
struct TFirstBase {
    virtual ~TFirstBase() = default;
    int Padding = 0;
};
struct TTwoBases : TFirstBase, TMiddle {};

// Each step casts an object and expects what dynamic_cast gives; the steps
// run in order, so each meets the class the one before left remembered.
struct TStep {
    const char* Label;
    TRoot* Object;
};

TLeaf leaf;
TMiddle middle;
TOther other;
TTwoBases twoBases;

} // namespace

TEST(ClassCast, GivesWhatDynamicCastGivesAsTheClassesAlternate)
{
    const TStep steps[] = {
        {"leaf", &leaf},
        {"leaf again", &leaf},
        {"other after a leaf", &other},
        {"other again", &other},
        {"middle", &middle},
        {"two bases", &twoBases},
        {"two bases again", &twoBases},
        {"leaf after two bases", &leaf},
        {"none", nullptr},
    };
    for (const TStep& step : steps) {
        EXPECT_EQ(ClassCast<TMiddle>(step.Object), dynamic_cast<TMiddle*>(step.Object)) << step.Label;
        EXPECT_EQ(ClassCast<TLeaf>(step.Object), dynamic_cast<TLeaf*>(step.Object)) << step.Label;
        EXPECT_EQ(ClassCast<TTwoBases>(step.Object), dynamic_cast<TTwoBases*>(step.Object)) << step.Label;
        EXPECT_EQ(ClassCast<const TOther>(static_cast<const TRoot*>(step.Object)),
                  dynamic_cast<const TOther*>(step.Object))
            << step.Label;
    }
}

TEST(ClassCast, EachThreadRemembersItsOwnClass)
{
    // This thread last saw a middle, which is no leaf; the other thread's
    // leaves must not change that answer, nor this one theirs.
    EXPECT_EQ(ClassCast<TLeaf>(static_cast<TRoot*>(&middle)), nullptr);
    TLeaf* seen = nullptr;
    std::thread([&seen] { seen = ClassCast<TLeaf>(static_cast<TRoot*>(&leaf)); }).join();
    EXPECT_EQ(seen, &leaf);
    EXPECT_EQ(ClassCast<TLeaf>(static_cast<TRoot*>(&middle)), nullptr);
    EXPECT_EQ(ClassCast<TLeaf>(static_cast<TRoot*>(&leaf)), &leaf);
}

} // namespace class_cast_test
