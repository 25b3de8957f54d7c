/*
 * Feeds pointer and back-key input into the UI event system and checks which node gets which call,
 * and in what order. A press is given to the nearest handler at or above the node hit, and later
 * moves and the release of that pointer go to the handlers chosen then, wherever the pointer is by
 * now. PointerRecorder components append their calls to the fixture's shared event list, and Take
 * hands the list over and empties it, so each check covers the calls since the last one. Buttons
 * are tested through click counts, selection states and tint colours.
 */
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerBlocker.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using uitest::UIScene;

namespace {

using Events = std::vector<std::string>;

// Records every pointer event it receives as "name:event:pointer".
struct PointerRecorder : Component, IPointerDownHandler, IPointerUpHandler, IDragHandler, IPointerClickHandler {
    // Borrowed, not owned: all recorders of a test write to the same list, which is what makes the
    // order between different nodes visible.
    Events* out;
    explicit PointerRecorder(Events* events) : out(events) {}
    void Add(const char* what, const PointerEventData& d) {
        out->push_back(GetNode().Name() + ":" + what + ":" + std::to_string(d.pointerId));
    }
    void OnPointerDown(PointerEventData& d) override { Add("down", d); }
    void OnPointerUp(PointerEventData& d) override { Add("up", d); }
    void OnBeginDrag(PointerEventData& d) override { Add("begin", d); }
    void OnDrag(PointerEventData& d) override { Add("drag", d); }
    void OnEndDrag(PointerEventData& d) override { Add("end", d); }
    void OnPointerClick(PointerEventData& d) override { Add("click", d); }
};

struct UIEventSystemTest : ::testing::Test {
    UIScene ui;
    Events events;

    // Makes a box that records its events. Use a plain ui.Box where a node should take part in hit
    // testing without handling anything itself.
    Node* Target(const std::string& name, Node* parent, glm::vec2 centre, glm::vec2 size) {
        Node* n = ui.Box(name, parent, centre, size);
        n->AddComponent<PointerRecorder>(&events);
        return n;
    }
    // Leaves the list empty, so a test with several stages can check each one apart.
    Events Take() { return std::exchange(events, {}); }
};

TEST_F(UIEventSystemTest, TopmostRaycastTargetWins) {
    struct Case {
        const char* what;
        std::function<void(Node* back, Node* front, Node* frontChild, UIScene&)> setup;
        const char* expected; // name of the hit at (10, 10), "" for none
    };
    const Case cases[] = {
        {"later sibling above", [](Node*, Node*, Node*, UIScene&) {}, "FrontChild"},
        {"child inactive", [](Node*, Node*, Node* c, UIScene&) { c->SetActive(false); }, "Front"},
        {"front inactive", [](Node*, Node* f, Node*, UIScene&) { f->SetActive(false); }, "Back"},
        {"not raycast targets",
         [](Node*, Node* f, Node* c, UIScene&) {
             f->GetComponent<Image>()->raycastTarget = false;
             c->GetComponent<Image>()->raycastTarget = false;
         },
         "Back"},
        {"disabled graphics",
         [](Node*, Node* f, Node* c, UIScene&) {
             f->GetComponent<Image>()->SetEnabled(false);
             c->GetComponent<Image>()->SetEnabled(false);
         },
         "Back"},
        {"group without raycasts", [](Node*, Node* f, Node*, UIScene&) { f->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         "Back"},
        {"inner group ignores the outer one",
         [](Node*, Node* f, Node* c, UIScene&) {
             f->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             // The child's own group still blocks rays by default and cuts off the outer setting,
             // so only the front box itself is passed through.
             c->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         "FrontChild"},
        {"transparent image still hit",
         [](Node*, Node* f, Node* c, UIScene&) {
             c->SetActive(false);
             // Visibility through alpha plays no part in hit testing; an image with alpha 0 can
             // serve as an invisible touch area.
             f->GetComponent<Image>()->color.a = 0.0f;
         },
         "Front"},
        {"canvas with higher sorting order drawn later",
         [](Node*, Node*, Node*, UIScene& ui) {
             Node* top = ui.MakeCanvas("Top", 5);
             ui.Box("Overlay", top, {0, 0}, {100, 100});
             // This makes the two orders disagree, so the case passes only if the sorting order
             // counts for more than the order in the scene.
             ui.scene.Root(0)->SetAsLastSibling(); // scene order alone would put the first canvas last
         },
         "Overlay"},
        {"everything off",
         [](Node* b, Node* f, Node*, UIScene&) {
             b->SetActive(false);
             // The child needs no call of its own: it is inactive through its parent.
             f->SetActive(false);
         },
         ""},
    };
    for (const Case& c : cases) {
        // Each case gets its own scene, which hides the fixture's, so changes made by one setup
        // can't reach the next.
        UIScene ui;
        Node* back = ui.Box("Back", ui.canvasNode, {0, 0}, {200, 200});
        Node* front = ui.Box("Front", ui.canvasNode, {20, 20}, {100, 100});
        Node* child = ui.Box("FrontChild", front, {0, 0}, {60, 60});
        c.setup(back, front, child, ui);
        Node* hit = ui.events->Raycast(ui.Screen({10, 10}));
        EXPECT_EQ(hit ? hit->Name() : std::string(), c.expected) << c.what;
    }
}

TEST_F(UIEventSystemTest, HandlerIsFoundOnTheNearestAncestor) {
    Node* button = Target("Button", ui.canvasNode, {0, 0}, {200, 100});
    Node* label = ui.Box("Label", button, {0, 0}, {150, 50}, false);
    label->AddComponent<Text>()->text = "Play";
    ui.Down(0, {0, 0});
    // The label has no handler, so the press goes up to the button. The release is 5 units away,
    // which is too little to count as a drag, so the click still comes.
    ui.Up(0, {5, 0});
    EXPECT_EQ(Take(), (Events{"Button:down:0", "Button:up:0", "Button:click:0"}));

    // A blocker on the way up keeps the press and the click from the ancestor.
    label->AddComponent<Image>();
    // The search for a handler goes upwards from the node hit and stops here, so the ancestor gets
    // neither press nor click.
    label->AddComponent<PointerBlocker>();
    ui.Down(0, {0, 0});
    ui.Up(0, {0, 0});
    EXPECT_TRUE(Take().empty());
    // The label is 150 wide and reaches to x = 75, the button is 200 wide and reaches to x = 100,
    // so x = 90 hits only the button.
    ui.Down(0, {90, 0}); // outside the label: the button again
    ui.Up(0, {90, 0});
    EXPECT_EQ(Take(), (Events{"Button:down:0", "Button:up:0", "Button:click:0"}));
}

TEST_F(UIEventSystemTest, DragAndReleaseGoToThePressedTargetAfterItWasLeft) {
    Target("Pad", ui.canvasNode, {0, 0}, {100, 100});
    Target("Other", ui.canvasNode, {0, 300}, {100, 100});
    ui.Down(0, {0, 0});
    ui.Move(0, {5, 0}); // within the drag threshold
    // This single move passes the threshold and yields both begin and drag; the small move before
    // it yields nothing.
    ui.Move(0, {0, 300});
    ui.Move(0, {0, 320});
    ui.Up(0, {0, 320}); // released over another target: no click anywhere
    // On release the up call comes before the end of the drag, and both go to the pad, since the
    // target was fixed at the press.
    EXPECT_EQ(Take(), (Events{"Pad:down:0", "Pad:begin:0", "Pad:drag:0", "Pad:drag:0", "Pad:up:0", "Pad:end:0"}));
    // The data of a pointer stays available after its release, with the pressed flag cleared.
    const PointerEventData* d = ui.events->PointerData(0);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->pressed);
}

TEST_F(UIEventSystemTest, DragDataCarriesPositionDeltaAndPressPosition) {
    // Overrides only the drag call; begin and end fall back to the interface's own versions.
    struct DragProbe : Component, IDragHandler {
        // Copies, because the handler receives a reference to data that changes with each move.
        std::vector<PointerEventData> seen;
        void OnDrag(PointerEventData& d) override { seen.push_back(d); }
    };
    Node* pad = ui.Box("Pad", ui.canvasNode, {0, 0}, {400, 400});
    auto* probe = pad->AddComponent<DragProbe>();
    ui.events->PointerDown(3, {360, 640});
    ui.events->PointerMove(3, {380, 640});
    // The delta is measured from the previous move: (380, 600) - (380, 640) = (0, -40). Measured
    // from the press it would be (20, -40).
    ui.events->PointerMove(3, {380, 600});
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_EQ(probe->seen[1].pointerId, 3);
    EXPECT_EQ(probe->seen[1].position, glm::vec2(380, 600));
    EXPECT_EQ(probe->seen[1].delta, glm::vec2(0, -40));
    EXPECT_EQ(probe->seen[1].pressPosition, glm::vec2(360, 640));
    EXPECT_EQ(probe->seen[1].pointerDrag.Get(), pad);
}

TEST_F(UIEventSystemTest, ClickOnlyWhenReleasedOverTheSameButton) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> moves;
        glm::vec2 release;
        int clicksA, clicksB;
    };
    const Case cases[] = {
        {"released inside", {}, {10, 0}, 1, 0},
        {"released over another button", {{0, 300}}, {0, 300}, 0, 0},
        {"released over nothing", {{0, -400}}, {0, -400}, 0, 0},
        {"left and came back", {{0, 300}, {0, 10}}, {0, 10}, 1, 0},
    };
    for (const Case& c : cases) {
        UIScene ui;
        Node* a = ui.Box("A", ui.canvasNode, {0, 0}, {100, 100});
        Node* b = ui.Box("B", ui.canvasNode, {0, 300}, {100, 100});
        int clicksA = 0, clicksB = 0;
        a->AddComponent<Button>()->AddClickListener([&] { ++clicksA; });
        b->AddComponent<Button>()->AddClickListener([&] { ++clicksB; });
        ui.Down(0, {0, 0});
        for (glm::vec2 m : c.moves) ui.Move(0, m);
        ui.Up(0, c.release);
        EXPECT_EQ(clicksA, c.clicksA) << c.what;
        EXPECT_EQ(clicksB, c.clicksB) << c.what;
    }
}

TEST_F(UIEventSystemTest, ADragTakenByAnAncestorCancelsTheButtonPress) {
    Node* list = Target("List", ui.canvasNode, {0, 0}, {400, 400});
    Node* item = ui.Box("Item", list, {0, 0}, {100, 100});
    int clicks = 0;
    item->AddComponent<Button>()->AddClickListener([&] { ++clicks; });
    ui.Down(0, {0, 0});
    // The item has a button but no drag handler, so the drag goes to the list above it. That gives
    // up the button's press, and the release back over the item no longer clicks; this keeps
    // scrolling a list from triggering its entries.
    ui.Move(0, {0, 30});
    ui.Up(0, {0, 0});
    EXPECT_EQ(clicks, 0);
    // The list gets no down or up, because the button was the nearest press handler; press and
    // drag targets are looked up separately.
    EXPECT_EQ(Take(), (Events{"List:begin:0", "List:drag:0", "List:end:0"}));
}

TEST_F(UIEventSystemTest, TwoPointersAreTrackedApart) {
    Node* a = Target("A", ui.canvasNode, {-200, 0}, {100, 100});
    Target("B", ui.canvasNode, {200, 0}, {100, 100});
    ui.Down(0, {-200, 0});
    ui.Down(1, {200, 0});
    ui.Move(1, {200, 50});
    // Pointer 0 is released 10 units from its press while pointer 1 is dragging. It still clicks,
    // so one pointer's drag must not affect another's press.
    ui.Up(0, {-200, 10});
    ui.Move(1, {-200, 0}); // pointer 1 drags over A: still B's drag
    ui.Up(1, {-200, 0});   // released over A, pressed on B: no click
    EXPECT_EQ(Take(), (Events{"A:down:0", "B:down:1", "B:begin:1", "B:drag:1", "A:up:0", "A:click:0", "B:drag:1",
                              "B:up:1", "B:end:1"}));
    // A release of a pointer that never went down does nothing.
    ui.Down(0, {-200, 0});
    // Pointer 0 must stay down: an unknown id may not release the one that is pressed.
    ui.Up(5, {-200, 0});
    EXPECT_TRUE(ui.events->IsPointerDown(0));
    EXPECT_EQ(Take(), (Events{"A:down:0"}));
    (void)a;
}

TEST_F(UIEventSystemTest, TargetDestroyedWhilePressedIsSkipped) {
    Node* pad = Target("Pad", ui.canvasNode, {0, 0}, {100, 100});
    ui.Down(0, {0, 0});
    ui.scene.Destroy(pad);
    // Lets the scene run a frame between the destruction and the next input, while the pointer
    // still has the pad as its press target.
    ui.scene.Frame(0.016f);
    ui.Move(0, {0, 50});
    ui.Up(0, {0, 50});
    EXPECT_EQ(Take(), (Events{"Pad:down:0"}));
    // The release finds no target to notify but must still clear the pointer's own state, or it
    // would count as pressed for good.
    EXPECT_FALSE(ui.events->IsPointerDown(0));
}

TEST_F(UIEventSystemTest, CancelReleasesWithoutClicking) {
    Target("Pad", ui.canvasNode, {0, 0}, {100, 100});
    ui.Down(2, {0, 0});
    ui.events->CancelAllPointers();
    // The pointer is still over the pad, so a normal release would click. Cancelling sends the up
    // call, which lets the target undo its pressed state, and leaves the click out.
    EXPECT_EQ(Take(), (Events{"Pad:down:2", "Pad:up:2"}));
}

TEST_F(UIEventSystemTest, BackKeyListenersRunLastRegisteredFirst) {
    Events calls;
    // A listener returns true when it has used the key, which stops the search; false passes it on
    // to the one registered before.
    ui.events->AddBackKeyListener([&] { calls.push_back("first"); return true; });
    const int second = ui.events->AddBackKeyListener([&] { calls.push_back("second"); return false; });
    const int third = ui.events->AddBackKeyListener([&] { calls.push_back("third"); return true; });
    EXPECT_TRUE(ui.events->BackKey());
    EXPECT_EQ(calls, (Events{"third"}));
    ui.events->RemoveBackKeyListener(third);
    calls.clear();
    EXPECT_TRUE(ui.events->BackKey());
    // The second listener declines, so the first gets its turn and uses the key.
    EXPECT_EQ(calls, (Events{"second", "first"}));
    ui.events->RemoveBackKeyListener(second);
    // The id of the first listener was not kept; ids count up from 1, so this is the first one.
    ui.events->RemoveBackKeyListener(1);
    // With no listener left nothing uses the key, and the caller learns that from the result.
    EXPECT_FALSE(ui.events->BackKey());
}

TEST_F(UIEventSystemTest, ButtonStateColoursFollowThePointer) {
    Node* n = ui.Box("Btn", ui.canvasNode, {0, 0}, {100, 100});
    auto* button = n->AddComponent<Button>();
    Image* image = n->GetComponent<Image>();
    const ColorBlock& c = button->colors;
    EXPECT_EQ(image->TintColor(), c.normalColor);

    ui.Down(0, {0, 0});
    EXPECT_EQ(button->CurrentState(), SelectionState::Pressed);
    // The target colour changes at once, while the shown tint fades towards it over the following
    // frames.
    EXPECT_EQ(image->TargetTintColor(), c.pressedColor);
    // Half-way through the fade, on unscaled time even with the game paused.
    Time::SetTimeScale(0.0f);
    // Half of the fade time gives the average of the two colours. If the fade ran on scaled time,
    // the tint would still be the normal colour, since the scale is 0.
    ui.scene.Frame(c.fadeDuration * 0.5f);
    const glm::vec4 mid = (c.normalColor + c.pressedColor) * 0.5f;
    EXPECT_NEAR(image->TintColor().r, mid.r, 1e-3f);
    // Only half of the fade was left, so a full duration overshoots and the tint must stop exactly
    // at the pressed colour.
    ui.scene.Frame(c.fadeDuration);
    EXPECT_EQ(image->TintColor(), c.pressedColor);
    // The time scale is shared by the whole process, so it has to be put back for the tests that
    // follow.
    Time::SetTimeScale(1.0f);

    ui.Up(0, {0, 0});
    EXPECT_EQ(button->CurrentState(), SelectionState::Selected);
    // Pressing elsewhere drops the selection.
    ui.Down(0, {0, 500});
    EXPECT_EQ(button->CurrentState(), SelectionState::Normal);
    ui.Up(0, {0, 500});

    button->SetInteractable(false);
    EXPECT_EQ(button->CurrentState(), SelectionState::Disabled);
    EXPECT_EQ(image->TargetTintColor(), c.disabledColor);
    int clicks = 0;
    button->AddClickListener([&] { ++clicks; });
    ui.Down(0, {0, 0});
    ui.Up(0, {0, 0});
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    // The button itself is interactable again; now the group on its node is what blocks it, so
    // both conditions must hold for a click.
    n->AddComponent<CanvasGroup>()->interactable = false;
    ui.Down(0, {0, 0});
    ui.Up(0, {0, 0});
    EXPECT_EQ(clicks, 0);
}

} // namespace
