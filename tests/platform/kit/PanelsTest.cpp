#include "platform/kit/Panels.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// The real modal run, ended by a timer: afterwards no window may stay modal, or the others keep ignoring input.
TEST(Panels, AModalRunLeavesNoWindowBlocked)
{
    Panels::setHandler(nullptr);
    QWidget main;
    main.show();
    QWidget dialog;
    QTimer::singleShot(50, [] { Panels::handler().stopModal(); });
    Panels::handler().runModalForWindow(&dialog);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
    EXPECT_TRUE(dialog.isVisible()) << "ending the run doesn't hide the window; its owner does";
}
