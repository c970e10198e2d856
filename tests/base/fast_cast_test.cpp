#include "base/fast_cast.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vl {

namespace {

// Single, multiple and virtual inheritance, a repeated base, and an unrelated class: every
// shape whose answer depends on the dynamic type and on the source subobject.
struct Node
{
    virtual ~Node() = default;
    int N = 0;
};
struct Mixin
{
    virtual ~Mixin() = default;
    int M = 0;
};
struct Leaf : Node
{
};
struct Both : Node, Mixin
{
};
struct Shared : virtual Node
{
};
struct Diamond : Shared, Mixin, virtual Node
{
};
struct Twice1 : Node
{
};
struct Twice2 : Node
{
};
struct Repeated : Twice1, Twice2, Mixin
{
};
struct Other
{
    virtual ~Other() = default;
};

template <class To, class From>
void ExpectSameAsDynamicCast(From* from)
{
    // Twice: the first answer comes from the runtime, the second from the table.
    EXPECT_EQ(FastCast<To>(from), dynamic_cast<To*>(from));
    EXPECT_EQ(FastCast<To>(from), dynamic_cast<To*>(from));
}

} // namespace

TEST(FastCast, AnswersAsDynamicCastForEveryShape)
{
    Leaf leaf;
    Both both;
    Diamond diamond;
    Repeated repeated;
    Other other;
    for (int round = 0; round < 2; ++round) {
        ExpectSameAsDynamicCast<Leaf>(static_cast<Node*>(&leaf));
        ExpectSameAsDynamicCast<Mixin>(static_cast<Node*>(&leaf));
        ExpectSameAsDynamicCast<Mixin>(static_cast<Node*>(&both)); // cross-cast
        ExpectSameAsDynamicCast<Both>(static_cast<Mixin*>(&both));
        ExpectSameAsDynamicCast<Node>(static_cast<Mixin*>(&both));
        ExpectSameAsDynamicCast<Diamond>(static_cast<Node*>(&diamond)); // through a virtual base
        ExpectSameAsDynamicCast<Mixin>(static_cast<Node*>(&diamond));
        ExpectSameAsDynamicCast<Shared>(static_cast<Mixin*>(&diamond));
        // Two Node subobjects: the answer depends on which one the pointer designates.
        Node* first = static_cast<Twice1*>(&repeated);
        Node* second = static_cast<Twice2*>(&repeated);
        ExpectSameAsDynamicCast<Twice1>(first);
        ExpectSameAsDynamicCast<Twice1>(second);
        ExpectSameAsDynamicCast<Twice2>(second);
        ExpectSameAsDynamicCast<Mixin>(first);
        ExpectSameAsDynamicCast<Node>(static_cast<Mixin*>(&repeated)); // ambiguous: null
        ExpectSameAsDynamicCast<Node>(&other);
        ExpectSameAsDynamicCast<const Leaf>(static_cast<const Node*>(&leaf));
    }
    EXPECT_EQ(FastCast<Leaf>(static_cast<Node*>(nullptr)), nullptr);
}

TEST(FastCast, ManyDynamicTypesOverflowIntoTheRuntime)
{
    // More dynamic types than the table holds: the later ones are answered by dynamic_cast.
    struct Base
    {
        virtual ~Base() = default;
    };
    struct Target
    {
        virtual ~Target() = default;
    };
    std::vector<std::unique_ptr<Base>> objects;
    auto add = [&]<int K>(std::integral_constant<int, K>) {
        struct Made : Base, Target
        {
        };
        struct NotMade : Base
        {
        };
        objects.push_back(std::make_unique<Made>());
        objects.push_back(std::make_unique<NotMade>());
    };
    [&]<int... K>(std::integer_sequence<int, K...>)
    {
        (add(std::integral_constant<int, K>()), ...);
    }
    (std::make_integer_sequence<int, 48>());
    for (int round = 0; round < 2; ++round)
        for (const auto& object : objects)
            EXPECT_EQ(FastCast<Target>(object.get()), dynamic_cast<Target*>(object.get()));
}

} // namespace vl
