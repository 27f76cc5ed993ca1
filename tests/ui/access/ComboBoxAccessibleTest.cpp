/*
 * Checks what a screen reader is told about a combo box once SkinAccessibility is installed. The
 * fixture shows a labelled box in a window, and each test changes the box and then reads it back
 * through the accessible interface that access() finds. The tests cover the name and value, the
 * list and the actions that open and close it, and the line edit of an editable box.
 */
#include "tests/support/PrintTo.h"
#include "ui/access/SkinAccessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The tests pick items by position: 0 is "Off" and 2 is "2 s".
const QStringList Items = {"Off", "0.5 s", "2 s"};

class ComboBoxAccessibleTest : public ::testing::Test
{
public:
    // Declared before the box and the label because it is their parent: it must exist when they
    // are made, and it deletes them.
    QWidget window;
    QComboBox* box = new QComboBox(&window);
    QLabel* label = new QLabel("Fade out", &window);

    void SetUp() override
    {
        // Installed before any test asks for the box's interface, since Qt keeps the interface it
        // first makes for an object.
        SkinAccessibility::install();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(label);
        layout->addWidget(box);
        box->addItems(Items);
        window.show();
    }

    QAccessibleInterface* access() const { return QAccessible::queryAccessibleInterface(box); }
};

// A screen reader says what the box is for, and then what is chosen, which it also finds as the box's text; a
// box with no name at all keeps Qt's way of being called by its item.
TEST_F(ComboBoxAccessibleTest, NameIsWhatTheBoxIsForAndValueIsTheChosenItem)
{
    struct Case {
        const char* what;
        std::function<void(ComboBoxAccessibleTest&)> name;
        QString nameAtTwoSeconds;
        QString nameAtOff;
    };
    const Case cases[] = {
        {"its accessible name", [](ComboBoxAccessibleTest& t) { t.box->setAccessibleName("Fade in"); }, "Fade in",
         "Fade in"},
        {"its label", [](ComboBoxAccessibleTest& t) { t.label->setBuddy(t.box); }, "Fade out", "Fade out"},
        {"neither: its item", [](ComboBoxAccessibleTest&) {}, "2 s", "Off"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // All cases share one box, so both sources of a name are cleared first; otherwise "Fade
        // in" from the first case would still name the box in the second.
        box->setAccessibleName({});
        label->setBuddy(nullptr);
        k.name(*this);
        // The choice goes from "2 s" to "Off" within a case: a name borrowed from the item must
        // follow it, while one from the accessible name or the label must stay.
        box->setCurrentIndex(2);
        QAccessibleInterface* combo = access();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->role(), QAccessible::ComboBox);
        EXPECT_EQ(combo->text(QAccessible::Name), k.nameAtTwoSeconds);
        EXPECT_EQ(combo->text(QAccessible::Value), "2 s");
        ASSERT_NE(combo->textInterface(), nullptr);
        EXPECT_EQ(combo->textInterface()->text(0, combo->textInterface()->characterCount()), "2 s");
        box->setCurrentIndex(0);
        EXPECT_EQ(combo->text(QAccessible::Name), k.nameAtOff);
        EXPECT_EQ(combo->text(QAccessible::Value), "Off");
        // Here an end of -1 must read to the end of the text, as the full character count did
        // above.
        EXPECT_EQ(combo->textInterface()->text(0, -1), "Off");
    }
}

// The items stay reachable: the list is the box's one child, with an entry for each item, and the box's
// action opens and closes it.
TEST_F(ComboBoxAccessibleTest, ItsListHoldsEveryItemAndItsActionOpensIt)
{
    box->setAccessibleName("Fade in");
    QAccessibleInterface* combo = access();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->childCount(), 1);
    QAccessibleInterface* list = combo->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->object(), box->view());
    EXPECT_EQ(combo->indexOfChild(list), 0);
    // One past the last child must answer null, not some other interface.
    EXPECT_EQ(combo->child(1), nullptr);
    ASSERT_EQ(list->childCount(), Items.size());
    for (int i = 0; i < list->childCount(); ++i)
        EXPECT_EQ(list->child(i)->text(QAccessible::Name), Items[i]);

    QAccessibleActionInterface* actions = combo->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // The state is read before and after each action, so it has to follow the list and not just
    // start out right.
    EXPECT_TRUE(combo->state().expandable);
    EXPECT_TRUE(combo->state().collapsed);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(box->view()->isVisible());
    EXPECT_TRUE(combo->state().expanded);
    // Pressing an open box closes it, so the two actions together make a full round.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_FALSE(combo->state().expanded);
}

// An editable box's value is what is typed, and its line edit, a second child, holds the text.
TEST_F(ComboBoxAccessibleTest, EditableBoxReadsItsTextAndOffersItsLineEdit)
{
    box->setEditable(true);
    box->setAccessibleName("Fade in");
    // "1.5 s" is not among the items, so a value taken from the chosen item would fail here.
    box->lineEdit()->setText("1.5 s");
    QAccessibleInterface* combo = access();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->text(QAccessible::Name), "Fade in");
    EXPECT_EQ(combo->text(QAccessible::Value), "1.5 s");
    EXPECT_TRUE(combo->state().editable);
    // The editable box offers no text interface of its own; the text is reached through its second
    // child.
    EXPECT_EQ(combo->textInterface(), nullptr);
    ASSERT_EQ(combo->childCount(), 2);
    QAccessibleInterface* field = combo->child(1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->object(), box->lineEdit());
    EXPECT_EQ(combo->indexOfChild(field), 1);
    // childAt takes screen coordinates, so the line edit's centre is mapped to global ones.
    const QPoint inside = box->lineEdit()->mapToGlobal(box->lineEdit()->rect().center());
    EXPECT_EQ(combo->childAt(inside.x(), inside.y()), field);
}

} // namespace
