// The board context menu's "Select: <name>" item as it is prepared when the
// menu opens.

#include "tests/app/fresh_form_fixture.h"

#include "model/document.h"
#include "model/element.h"

#include <QAction>
#include <QMenu>

namespace {

// A fixture and test for the board context menu's select item, driven by emitting aboutToShow. The
// caption takes the name of the element at Controller->ContextObject, or the selected element's
// name when that one is unnamed or the index is -1. The text follows LanguageState, and the item
// is disabled without a name. Pad adds named round pads that all share one spot.
class ContextMenuTest : public FreshFormTest {
protected:
    TObjekt* Pad(const char* name)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad({10000, -10000}, LayerC1, 8000, 4000, 1);
        e->SetName(name);
        return e;
    }
};

TEST_F(ContextMenuTest, SelectOffersTheNameUnderTheClickOrOfTheSelection)
{
    ASSERT_TRUE(StartForm());
    // Element 0 has no name, so index 0 behaves like a click on nothing named.
    Pad("");
    TObjekt* r1 = Pad("R1");
    TObjekt* c3 = Pad("C3");
    TObjekt* r1b = Pad("R1");
    auto* menu = form_->findChild<QMenu*>(QStringLiteral("PopupMenu"));
    auto* item = form_->findChild<QAction*>(QStringLiteral("MarkiereNamen1"));
    ASSERT_TRUE(menu && item);
    ASSERT_TRUE(menu->actions().contains(item));
    struct Case {
        int contextObject;
        TObjekt* selected;
        std::uint8_t language;
        const char* caption;
        bool enabled;
    } cases[] = {
        {2, nullptr, 1, "Select: C3", true},
        {0, r1, 0, "Select: R1", true},     // no name under the click: the selection's
        {-1, c3, 2, "Sélectionnez: C3", true},
        {-1, nullptr, 1, "Select: ", false},
        {0, nullptr, 0, "Select: ", false},
    };
    for (const Case& c : cases) {
        // Exactly the case's element is selected; every other element is cleared.
        for (TObjekt* e : *ObjectList)
            e->Selected = e == c.selected ? 1 : 0;
        LanguageState = c.language;
        form_->Controller->ContextObject = c.contextObject;
        emit menu->aboutToShow();
        EXPECT_EQ(item->text(), QString::fromUtf8(c.caption)) << c.contextObject;
        EXPECT_EQ(item->isEnabled(), c.enabled) << c.contextObject;
    }
    // The item selects exactly the elements of that name.
    form_->Controller->ContextObject = 1;
    // With C3 selected but R1 under the click, the clicked name wins: triggering selects both R1
    // pads and clears C3.
    c3->Selected = 1;
    emit menu->aboutToShow();
    item->trigger();
    EXPECT_TRUE(r1->Selected && r1b->Selected);
    EXPECT_FALSE(c3->Selected);
    EXPECT_FALSE((*ObjectList)[0]->Selected);
}

}  // namespace
