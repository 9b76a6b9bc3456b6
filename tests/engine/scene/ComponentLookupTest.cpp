// Looking components up by class: exact classes, bases, siblings and types
// without a table, asked repeatedly and in different orders (the answers
// are remembered per type, so a wrong memory would show on the second ask).
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeInfo.h"

namespace sky {
namespace {

class Shape : public Component {
public:
    static void Describe(TypeInfo<Shape>&) {}
};
class Square : public Shape {
public:
    static void Describe(TypeInfo<Square>&) {}
};
class Circle : public Shape {
public:
    static void Describe(TypeInfo<Circle>&) {}
};
// A second base, so the cast must move the pointer.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
class TaggedCircle : public Tagged, public Circle {
public:
    static void Describe(TypeInfo<TaggedCircle>&) {}
};
class Untabled : public Square {};  // no SKY_COMPONENT: no type table

SKY_COMPONENT(Shape)
SKY_COMPONENT(Square)
SKY_COMPONENT(Circle)
SKY_COMPONENT(TaggedCircle)

TEST(ComponentLookup, AnswersByClassStayRightWhenAskedAgain) {
    GameObject square("S"), circle("C"), tagged("T"), untabled("U"), shape("P");
    square.AddComponent<Square>();
    circle.AddComponent<Circle>();
    tagged.AddComponent<TaggedCircle>();
    untabled.AddComponent<Untabled>();
    shape.AddComponent<Shape>();

    struct Case {
        GameObject* object;
        bool shape, square, circle, taggedCircle;
    } cases[] = {
        {&square, true, true, false, false}, {&circle, true, false, true, false},
        {&tagged, true, false, true, true},  {&untabled, true, true, false, false},
        {&shape, true, false, false, false},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.object->name() + " round " + std::to_string(round));
            Component* only = c.object->components().front().get();
            EXPECT_EQ(c.object->GetComponent<Shape>() != nullptr, c.shape);
            EXPECT_EQ(c.object->GetComponent<Square>() != nullptr, c.square);
            EXPECT_EQ(c.object->GetComponent<Circle>() != nullptr, c.circle);
            EXPECT_EQ(c.object->GetComponent<TaggedCircle>() != nullptr, c.taggedCircle);
            EXPECT_EQ(c.object->GetComponent<Component>(), only);
            // The same object as the cast gives, whatever the layout.
            EXPECT_EQ(c.object->GetComponent<Circle>(), dynamic_cast<Circle*>(only));
            EXPECT_EQ(static_cast<const Component*>(only)->as<const Shape>(),
                      dynamic_cast<const Shape*>(only));
        }
    }
    EXPECT_EQ(tagged.GetComponent<TaggedCircle>()->tag, 7);
}

TEST(ComponentLookup, DestroyedComponentsAreSkippedAndListsKeepOrder) {
    GameObject o("O");
    auto* first = o.AddComponent<Circle>();
    auto* second = o.AddComponent<Square>();
    auto* third = o.AddComponent<TaggedCircle>();
    EXPECT_EQ(o.GetComponents<Shape>(), (std::vector<Shape*>{first, second, third}));
    EXPECT_EQ(o.GetComponents<Circle>(), (std::vector<Circle*>{first, third}));
    Destroy(first);
    EXPECT_EQ(o.GetComponent<Circle>(), third);
    EXPECT_EQ(o.GetComponent<Shape>(), second);
}

}  // namespace
}  // namespace sky
